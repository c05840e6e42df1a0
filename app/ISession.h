#pragma once

// What the frame runs: exactly one session at a time (the title, a local match, a replay's
// playback, a net match). The frame ticks it, hands it the Space and Escape key-downs, and
// moves to the next one through CMainFrame::SwitchScreen when it says so. A new kind of screen
// is one more class of this interface and a way into it from the frame.
//
//   frame → session->Tick()     every frame-timer tick, what the frame does next
//         → session->OnKeyDown  Space and Escape
//         → session->Quit()     the window closes or the player leaves it
//         → session->End()      the frame moves on to another session
//         → session->Begin()    the frame moved to it

// The two key-downs the frame is told of (the game reads the other keys from the keyboard
// state).
constexpr int VK_SPACE = 0x20;
constexpr int VK_ESCAPE = 0x1B;
// Enter: chooses on the screens over a match (its results, the arcade's), as Space does.
constexpr int VK_RETURN = 0x0D;

// What the frame does after a session's tick or key.
enum SessionNext {
    SESSION_GOES_ON,      // the session runs on
    SESSION_TO_MATCH,     // the title is over: the local match follows, with what it left waiting
    SESSION_TO_TITLE,     // back to the title, with a fresh match behind it
    SESSION_REMATCH,      // a match with a length is over and its players want another at once
    SESSION_WATCH_REPLAY, // ... or to watch the match just recorded
};

class ISession {
public:
    virtual ~ISession() = default;

    // The frame has moved to it. Anything a session needs to start with (a replay, a
    // connection) it is given before.
    virtual void Begin() {}
    virtual SessionNext Tick() = 0;
    // A Space or Escape key-down. False: the key means what it means on the title and in a
    // local match (Space starts, Escape pauses).
    virtual bool OnKeyDown(int key, SessionNext* next) {
        (void)key;
        (void)next;
        return false;
    }
    // The window closes, or the player leaves it: true when the frame goes back to the title.
    virtual bool Quit() { return false; }
    // The frame leaves it for another: what it must keep is written, what it holds is let go.
    virtual void End() {}
    // Whether it goes on while another window has the keyboard or a menu is open (the frame
    // timer then keeps running).
    virtual bool RunsUnattended() const { return false; }
};

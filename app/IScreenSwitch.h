#pragma once

// What a command class outside the frame (the net commands, the match commands) asks of the
// frame, which alone owns the sessions and moves between them.

class ISession;

class IScreenSwitch {
public:
    virtual ~IScreenSwitch() = default;

    // The session that runs now.
    virtual const ISession* Running() const = 0;
    // The frame leaves the session that runs for next (CMainFrame::SwitchScreen).
    virtual void SwitchScreen(ISession* next) = 0;
    // The player leaves a playback or a net match: back to the title.
    virtual void QuitSession() = 0;
    // The frame timer runs again (after a dialog or a message box).
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    // The game goes on un-paused: the Escape pause is off and the frame timer runs.
    virtual void Resume() = 0;
    // The Escape pause is on.
    virtual bool Paused() const = 0;
};

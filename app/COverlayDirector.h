#pragma once

#include "app/OverlayModel.h"
#include "host/input/Joystick.h"

#include <cstdint>

class CMainFrame;

// The pause menu's commands, from the keys (arrows, Enter, Space) or the joystick.
constexpr int MENU_NONE = 0;
constexpr int MENU_UP = 1;
constexpr int MENU_DOWN = 2;
constexpr int MENU_LEFT = 3;
constexpr int MENU_RIGHT = 4;
constexpr int MENU_CHOOSE = 5;

// Decides what the window shows over the game's picture (OverlayModel) and runs the pause
// menu. It follows the frame once a tick for what needs time (how long a round has run, how
// long a net match has been quiet); everything else comes from the frame as it stands.
//
//   pause     the Escape pause of a local match or of the title, while no tick runs: "PAUSE"
//             and the menu (resume, restart the match, the CPU's strength when a CPU plays,
//             back to the title; on the title only resume and the strength)
//   labels    "1P", "2P" or "CPU Lv n" over each field for LABEL_TICKS at the start of each
//             round of a local match, and all along while the CPU plays both sides
//   playback  the time played and the length, the speed, the pause mark
//   net       the round trip and "待機中" until the other side is there or while it is quiet
class COverlayDirector {
public:
    // Three seconds of ticks.
    static constexpr int LABEL_TICKS = 300;
    // A quarter of a second without a confirmed frame: the other side has gone quiet.
    static constexpr int NET_QUIET_TICKS = 25;

    // Once a tick, after the frame's tick.
    void Follow(const CMainFrame& frame);
    // What shows now. ticking: the frame timer runs (nothing is paused while it does).
    OverlayModel Model(const CMainFrame& frame, bool ticking) const;

    // The menu starts again from its first item (Escape has just paused), and what the
    // joystick holds now (the ship's way, say) chooses nothing until it is let go.
    void ResetMenu() {
        m_selected = 0;
        m_joystickHeld = JOYSTICK_UNKNOWN;
    }
    // A command for the menu while Model shows it; false when none is shown (the key is then
    // the game's as always). The chosen item runs through the frame's operations: resume,
    // RestartMatch, LeaveMatch, SetCpuStrength (left and right step the strength, Enter and
    // Space step it up, round from the strongest to the weakest).
    bool Command(CMainFrame& frame, bool ticking, int command);
    // The joystick while the menu shows (the game does not read it then): a command when a
    // direction is pushed or a button pressed, MENU_NONE while it is held or let go; the
    // first reading after ResetMenu only says what is held.
    int JoystickCommand(const host::JoystickReading& reading);

private:
    // Ticks left for the round's labels; whether a local round is on, and its frame count.
    int m_labelTicks = 0;
    bool m_inRound = false;
    int m_roundFrames = 0;
    // The net match's last confirmed frame and the ticks since it moved.
    std::uint32_t m_netConfirmed = 0;
    int m_netQuietTicks = 0;
    // The playback's frames at the last tick, and the frames its last tick that ran played.
    static constexpr int JOYSTICK_UNKNOWN = -1;
    int m_selected = 0;
    int m_joystickHeld = JOYSTICK_UNKNOWN;
};

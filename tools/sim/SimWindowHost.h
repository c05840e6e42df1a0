#pragma once

#include "app/IWindowHost.h"
#include "host/clock/Clock.h"
#include "platform/SettingsFormat.h"

#include <cstdint>
#include <memory>

class CMainFrame;
class VirtualClock;

namespace host {
class ScriptedJoystick;
}

// The window of the headless driver: it records whether the frame timer runs, paints at once
// when asked to, and answers every dialog the way a player closing it would (Cancel). The
// screen is the 256-colour one the game was made for.
class SimWindowHost : public IWindowHost {
public:
    void StartFrameTimer() override { m_timerRunning = true; }
    void StopFrameTimer() override { m_timerRunning = false; }
    void RepaintNow() override;
    // Every paint is done at once here, so nothing is ever left invalid to paint.
    void UpdateWindowNow() override {}
    int ScreenBitsPerPixel() override { return 8; }
    bool ShowColourWarning(bool* dontShowAgain) override;
    bool ShowSoundDialog(bool*, bool*) override { return false; }
    bool ShowKeyDialog(int, KeyBindings*, bool) override { return false; }
    void ShowAbout() override {}
    void OpenHelp() override {}

    // The game's frame in this window as the program's start builds it, for the offline run
    // and the net peer alike: the game's pictures, sounds and songs registered, clock (and
    // joystick, when a script steers one) standing for the host's, settings (a replay's 22
    // values) instead of "Zanbit.ini"'s when given, a client area of 480 x 320 and the window
    // active. ReleaseHost gives the host its own clock and joystick back.
    std::unique_ptr<CMainFrame> StartFrame(VirtualClock* clock, host::ScriptedJoystick* joystick,
                                           const std::int32_t (*settings)[SETTINGS_COUNT]);
    static void ReleaseHost();

    CMainFrame* m_frame = nullptr;
    bool m_timerRunning = false;
};

// Game time in ticks of 10 ms; time() reads the whole seconds of it.
class VirtualClock : public host::IClock {
public:
    std::int64_t Now() override { return m_tick * 10 / 1000; }
    std::int64_t m_tick = 0;
};

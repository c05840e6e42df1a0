#pragma once

#include "app/IWindowHost.h"
#include "host/clock/Clock.h"

#include <cstdint>

class CMainFrame;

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

    CMainFrame* m_frame = nullptr;
    bool m_timerRunning = false;
};

// Game time in ticks of 10 ms; time() reads the whole seconds of it.
class VirtualClock : public host::IClock {
public:
    std::int64_t Now() override { return m_tick * 10 / 1000; }
    std::int64_t m_tick = 0;
};

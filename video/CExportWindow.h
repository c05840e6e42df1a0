#pragma once

#include "app/IWindowHost.h"
#include "host/clock/Clock.h"

#include <cstdint>

class CMainFrame;

// Where the frame plays while a replay is exported: no window at all. It keeps the frame
// timer's state, paints at once when asked, answers every dialog as a player closing it would,
// and is the game's clock, in ticks of 10 ms, so a replay looks the same whenever it is
// exported.
class CExportWindow : public IWindowHost, public host::IClock {
public:
    void StartFrameTimer() override { m_timerRunning = true; }
    void StopFrameTimer() override { m_timerRunning = false; }
    void RepaintNow() override;
    void UpdateWindowNow() override {}
    int ScreenBitsPerPixel() override { return 8; }
    bool ShowColourWarning(bool* dontShowAgain) override;
    bool ShowSoundDialog(bool*, bool*) override { return false; }
    bool ShowKeyDialog(int, KeyBindings*, bool) override { return false; }
    void ShowAbout() override {}
    void OpenHelp() override {}

    std::int64_t Now() override { return m_tick * 10 / 1000; }

    CMainFrame* m_frame = nullptr;
    bool m_timerRunning = false;
    std::int64_t m_tick = 0;
};

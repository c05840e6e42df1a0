/*
 * Builds the game's frame on a substituted clock and joystick, and remembers it so that a repaint
 * request paints at once instead of waiting for a paint message.
 */
#include "tools/sim/SimWindowHost.h"

#include "app/CMainFrame.h"
#include "host/input/Joystick.h"
#include "host/input/ScriptedJoystick.h"
#include "host/resources/ResourceTable.h"

namespace {

constexpr int CLIENT_WIDTH = 480;
constexpr int CLIENT_HEIGHT = 320;

} // namespace

void SimWindowHost::RepaintNow() {
    if (m_frame) {
        m_frame->OnPaint();
    }
}

bool SimWindowHost::ShowColourWarning(bool* dontShowAgain) {
    // Never asked on an 8-bit screen; should it be, the run goes on and nothing is saved.
    *dontShowAgain = false;
    return false;
}

std::unique_ptr<CMainFrame>
SimWindowHost::StartFrame(VirtualClock* clock, host::ScriptedJoystick* joystick,
                          const std::int32_t (*settings)[SETTINGS_COUNT]) {
    RegisterEmbeddedResources();
    host::SetClock(clock);
    if (joystick) {
        host::SetJoystick(joystick);
    }
    auto frame = std::make_unique<CMainFrame>(this);
    // Borrowed: the caller owns the frame. Setting it before OnCreate lets a repaint asked for
    // during creation find it; no repaint may come after the frame is destroyed.
    m_frame = frame.get();
    if (settings) {
        frame->ApplySettings(*settings);
    }
    frame->OnCreate(CLIENT_WIDTH, CLIENT_HEIGHT);
    frame->OnActivate(true);
    return frame;
}

void SimWindowHost::ReleaseHost() {
    host::SetJoystick(nullptr);
    host::SetClock(nullptr);
}

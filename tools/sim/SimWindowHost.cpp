#include "tools/sim/SimWindowHost.h"

#include "app/CMainFrame.h"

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

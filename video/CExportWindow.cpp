#include "video/CExportWindow.h"

#include "app/CMainFrame.h"

void CExportWindow::RepaintNow() {
    if (m_frame) {
        m_frame->OnPaint();
    }
}

bool CExportWindow::ShowColourWarning(bool* dontShowAgain) {
    // The screen is the 8-bit one the game was made for, so this is never asked.
    *dontShowAgain = false;
    return false;
}

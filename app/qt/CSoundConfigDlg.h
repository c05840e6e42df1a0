/*
 * Carries two on/off settings into a dialog and back out; the caller reads them from the public
 * ints after the dialog is accepted.
 */
#pragma once

#include "app/qt/CGameDialog.h"

class QCheckBox;

// Dialog 104: sound effects and music on or off.
class CSoundConfigDlg : public CGameDialog {
    Q_OBJECT
public:
    CSoundConfigDlg(int effectsOn, int musicOn, QWidget* parent = nullptr);

    int m_effectsOn;
    int m_musicOn;

protected:
    void OnPaint() override;
    void accept() override;

private:
    QCheckBox* m_effectsBox = nullptr;
    QCheckBox* m_musicBox = nullptr;
};

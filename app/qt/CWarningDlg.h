#pragma once

#include "app/qt/CGameDialog.h"

class QCheckBox;

// Dialog 105: the colour-depth warning shown at start-up. OK is its quit button, Cancel goes
// on; with either, a ticked box means the warning is not to be shown again.
class CWarningDlg : public CGameDialog {
    Q_OBJECT
public:
    explicit CWarningDlg(QWidget* parent = nullptr);

    int m_dontShowAgain = 0;

protected:
    void accept() override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void TakeTick();
    QCheckBox* m_dontShowBox = nullptr;
};

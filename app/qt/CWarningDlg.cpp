#include "app/qt/CWarningDlg.h"

#include <QCheckBox>

CWarningDlg::CWarningDlg(QWidget* parent) : CGameDialog(186, 105, tr("警告"), parent) {
    // A caption without a system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_dontShowBox = AddCheckBox(1030, tr("次回からこのメッセージを表示しない"), 30, 65, 120, 10);
    AddButton(1, tr("終了"), 95, 85, 50, 14, true);
    AddButton(2, tr("続行"), 35, 85, 50, 14, false);
    AddText(tr("Zanbitは、256色ﾓｰﾄﾞに最適化されています。\n"
               "それ以外のモードでも動作しますが、実行速度が遅い場合は、256色でﾌﾟﾚｰし"
               "てください。"),
            15, 15, 160, 35);
}

void CWarningDlg::TakeTick() {
    if (m_dontShowBox->isChecked()) {
        m_dontShowAgain = 1;
    }
}

void CWarningDlg::accept() {
    TakeTick();
    CGameDialog::accept();
}

void CWarningDlg::reject() {
    TakeTick();
    CGameDialog::reject();
}

void CWarningDlg::showEvent(QShowEvent* event) {
    CGameDialog::showEvent(event);
    // Shown before the game's window exists: bring it to the front of the desktop.
    raise();
    activateWindow();
}

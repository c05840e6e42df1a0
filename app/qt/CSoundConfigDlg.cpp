/*
 * Shows the effects and music settings as two check boxes. OnPaint copies the stored values into
 * the boxes, and nothing is copied back until accept.
 */
#include "app/qt/CSoundConfigDlg.h"

#include "platform/GameIds.h"

#include <QCheckBox>

CSoundConfigDlg::CSoundConfigDlg(int effectsOn, int musicOn, QWidget* parent)
    : CGameDialog(179, 93, tr("サウンドの設定"), parent), m_effectsOn(effectsOn),
      m_musicOn(musicOn) {
    m_effectsBox = AddCheckBox(1030, tr("効果音(DirectSound)を再生する"), 50, 20, 115, 10);
    m_musicBox = AddCheckBox(1033, tr("音楽(MIDI)を演奏する"), 50, 50, 120, 10);
    AddIcon(ICON_SPEAKER, 10, 25, 20, 20);
    AddButton(1, tr("ＯＫ"), 70, 75, 50, 14, true);
    AddButton(2, tr("ｷｬﾝｾﾙ"), 125, 75, 50, 14, false);
}

void CSoundConfigDlg::OnPaint() {
    // Any nonzero value counts as on, while accept stores exactly 0 or 1.
    m_effectsBox->setChecked(m_effectsOn != 0);
    m_musicBox->setChecked(m_musicOn != 0);
}

void CSoundConfigDlg::accept() {
    m_effectsOn = m_effectsBox->isChecked() ? 1 : 0;
    m_musicOn = m_musicBox->isChecked() ? 1 : 0;
    CGameDialog::accept();
}

/*
 * Two sliders edit volumes that the caller reads back from the dialog's public members. Those
 * start as the values passed in and change only in accept(), so moving a slider by itself updates
 * its percent text and nothing else.
 */
#include "app/qt/CVolumeDlg.h"

#include "platform/GameIds.h"

#include <QLabel>
#include <QSlider>

namespace {

QString PercentText(int value) {
    return QStringLiteral("%1%").arg(value);
}

} // namespace

CVolumeDlg::CVolumeDlg(int effectsVolume, int musicVolume, QWidget* parent)
    : CGameDialog(179, 93, tr("音量の設定"), parent), m_effectsVolume(effectsVolume),
      m_musicVolume(musicVolume) {
    AddText(tr("効果音の音量"), 50, 8, 100, 8);
    m_effectsSlider = AddVolumeSlider(ID_EFFECTS_SLIDER, ID_EFFECTS_TEXT, effectsVolume, 18);
    AddText(tr("音楽の音量"), 50, 38, 100, 8);
    m_musicSlider = AddVolumeSlider(ID_MUSIC_SLIDER, ID_MUSIC_TEXT, musicVolume, 48);
    AddIcon(ICON_SPEAKER, 10, 25, 20, 20);
    AddButton(1, tr("ＯＫ"), 70, 75, 50, 14, true);
    AddButton(2, tr("ｷｬﾝｾﾙ"), 125, 75, 50, 14, false);
}

QSlider* CVolumeDlg::AddVolumeSlider(int id, int textId, int value, int y) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    // The range is set first, so the slider clamps the value: 130 becomes 100, and the label built
    // from slider->value() starts at 100%, not 130%.
    slider->setValue(value);
    Place(slider, id, 50, y, 95, 12);
    QLabel* text = AddText(PercentText(slider->value()), 148, y + 2, 28, 8);
    text->setObjectName(QString::number(textId));
    connect(slider, &QSlider::valueChanged, text,
            [text](int now) { text->setText(PercentText(now)); });
    return slider;
}

void CVolumeDlg::accept() {
    // Copied before the base class ends the dialog.
    m_effectsVolume = m_effectsSlider->value();
    m_musicVolume = m_musicSlider->value();
    CGameDialog::accept();
}

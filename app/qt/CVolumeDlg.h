#pragma once

#include "app/qt/CGameDialog.h"

class QLabel;
class QSlider;

// The volumes of sound effects and music, each 0 to 100 percent, laid out like the sound
// dialog beside it.
class CVolumeDlg : public CGameDialog {
    Q_OBJECT
public:
    // Control ids: the two sliders and the percent texts beside them.
    static constexpr int ID_EFFECTS_SLIDER = 1040;
    static constexpr int ID_MUSIC_SLIDER = 1041;
    static constexpr int ID_EFFECTS_TEXT = 1042;
    static constexpr int ID_MUSIC_TEXT = 1043;

    CVolumeDlg(int effectsVolume, int musicVolume, QWidget* parent = nullptr);

    int m_effectsVolume;
    int m_musicVolume;

protected:
    void accept() override;

private:
    QSlider* AddVolumeSlider(int id, int textId, int value, int y);

    QSlider* m_effectsSlider = nullptr;
    QSlider* m_musicSlider = nullptr;
};

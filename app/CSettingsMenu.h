#pragma once

// The commands that change a setting ("ﾚﾍﾞﾙ", the sound, the keys, the volumes, who plays and
// how strong, the match length, the view, the language) and the start's colour-depth
// warning: each puts the setting in force at once and saves its file ("Zanbit.ini" or
// "ZanbitEx.ini"); a dialog's command lets the frame timer run again. The frame hands them on.

#include <cstdint>

class CBattle;
class CCpuInputSource;
class CDeviceInput;
class CGameSettings;
class CInputDevices;
class CMatchRecording;
class CMidiPlayer;
class CSoundEffect;
class IWindowHost;

class CSettingsMenu {
public:
    struct Parts {
        CGameSettings* settings;
        IWindowHost* host;
        CBattle* battle;
        CDeviceInput* devices;
        CCpuInputSource* cpu;
        CMatchRecording* recording;
        CMidiPlayer* music;
        CSoundEffect* sounds; // SOUND_SLOT_COUNT of them
        const CInputDevices* input;
    };
    explicit CSettingsMenu(const Parts& parts)
        : m_settings(parts.settings), m_host(parts.host), m_battle(parts.battle),
          m_devices(parts.devices), m_cpu(parts.cpu), m_recording(parts.recording),
          m_music(parts.music), m_sounds(parts.sounds), m_input(parts.input) {}

    // At the start: a screen of more than 256 colours is warned of (the box may end the
    // process with status 0).
    void CheckColourDepth();
    void OnGameLevel(unsigned id);
    bool IsLevelChecked(int level) const;
    void OnSoundSettings();
    void OnInputSettings(unsigned id);
    void OnVolumeSettings();
    void OnGameMode(unsigned id);
    bool IsModeChecked(int mode) const;
    void OnCpuLevel(unsigned id);
    bool IsCpuLevelChecked(int level) const;
    bool IsCpuLevel1Checked(int level) const;
    void OnMatchLength(unsigned id);
    void OnViewOption(unsigned id);
    void SetFullscreenSetting(bool on, bool save);
    void SetLanguageSetting(int language);
    // The CPU sides as the mode and strengths say, from the next match frame on (while they
    // are held, the settings change and the sides stay).
    void ApplyCpuMode();
    // The arcade sets the CPU sides of its ladder itself: the mode's are held until it ends.
    void HoldCpuSides(bool held) { m_cpuSidesHeld = held; }
    // The volumes, handed to the sound system.
    void ApplyVolumes();

private:
    CGameSettings* m_settings;
    IWindowHost* m_host;
    CBattle* m_battle;
    CDeviceInput* m_devices;
    CCpuInputSource* m_cpu;
    CMatchRecording* m_recording;
    CMidiPlayer* m_music;
    CSoundEffect* m_sounds;
    const CInputDevices* m_input;
    bool m_cpuSidesHeld = false;
};

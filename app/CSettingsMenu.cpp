/*
 * Turns menu commands and dialog answers into stored settings and hands them to the running parts
 * that depend on them. Handlers that take a command id drop one outside their range before
 * anything is touched. Values in m_ext are written with SaveExt, while the sound, key and
 * colour-warning ones go through Save. A change of mode or CPU strength closes the current
 * recording before the new value is stored, and ApplyCpuMode then works out both sides from the
 * stored values.
 */
#include "app/CSettingsMenu.h"

#include "app/CDeviceInput.h"
#include "app/CGameSettings.h"
#include "app/CMatchRecording.h"
#include "app/IWindowHost.h"
#include "app/MenuCommands.h"
#include "arcade/CMatchScore.h"
#include "cpu/CCpuInputSource.h"
#include "cpu/CpuLevel.h"
#include "host/audio/AudioSystem.h"
#include "host/system/ProcessExit.h"
#include "match/CBattle.h"
#include "platform/CInputDevices.h"
#include "platform/CMidiPlayer.h"
#include "platform/CSoundEffect.h"

// The ids run in a row from easy to hard and the stored level counts from 1, so ID_GAME_LEVEL_EASY
// gives 1 and the id after it 2.
void CSettingsMenu::OnGameLevel(unsigned id) {
    if (id < ID_GAME_LEVEL_EASY || id > ID_GAME_LEVEL_HARD) {
        return;
    }
    m_settings->m_gameLevel = static_cast<std::int32_t>(id - (ID_GAME_LEVEL_EASY - 1));
    m_battle->SetLevel(m_settings->m_gameLevel);
    m_devices->NoteLevel(m_settings->LevelForInput());
    m_host->StartFrameTimer();
}

bool CSettingsMenu::IsLevelChecked(int level) const {
    return m_settings->m_gameLevel == level;
}

// The settings store 1 for on and 2 for off, and a value other than 1 is shown as off. A refused
// dialog leaves the settings, the music and the effect slots as they were.
void CSettingsMenu::OnSoundSettings() {
    bool effectsOn = m_settings->m_sound == 1;
    bool musicOn = m_settings->m_music == 1;
    if (!m_host->ShowSoundDialog(&effectsOn, &musicOn)) {
        return;
    }
    m_settings->m_sound = effectsOn ? 1 : 2;
    m_settings->m_music = musicOn ? 1 : 2;
    m_music->SetEnabled(musicOn);
    for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
        m_sounds[i].SetEnabled(effectsOn);
    }
    m_settings->Save();
}

void CSettingsMenu::OnInputSettings(unsigned id) {
    if (id != ID_INPUT_PLAYER1 && id != ID_INPUT_PLAYER2) {
        return;
    }
    const int player = id == ID_INPUT_PLAYER1 ? 1 : 2;
    // The dialog edits a copy, so cancelling it leaves the stored keys alone. Players count from 1
    // here but key sets from 0: player 2 edits Keys(1).
    KeyBindings bindings = m_settings->Keys(player - 1);
    if (m_host->ShowKeyDialog(player, &bindings, m_input->m_hasJoystick)) {
        m_settings->SetKeys(player - 1, bindings);
        m_settings->Save();
    }
    m_host->StartFrameTimer();
}

void CSettingsMenu::OnVolumeSettings() {
    ExtSettings& ext = m_settings->m_ext;
    int effects = ext.m_effectsVolume;
    int music = ext.m_musicVolume;
    if (m_host->ShowVolumeDialog(&effects, &music)) {
        ext.m_effectsVolume = effects;
        ext.m_musicVolume = music;
        // Clamped before use, so that the sound system and the saved file both get the limited
        // values.
        ext.Clamp();
        ApplyVolumes();
        m_settings->SaveExt();
    }
    m_host->StartFrameTimer();
}

void CSettingsMenu::OnGameMode(unsigned id) {
    if (id < ID_MODE_TWO_PLAYERS || id > ID_MODE_CPU_WATCH) {
        return;
    }
    const std::int32_t mode = static_cast<std::int32_t>(id - ID_MODE_TWO_PLAYERS);
    // Choosing the mode already in force must not cut the recording in two. The write has to come
    // before m_mode changes, while the settings still describe the match recorded so far.
    if (mode != m_settings->m_ext.m_mode) {
        // Who plays changes: the match so far is a replay of its own, the rest the next one.
        m_recording->WriteNow();
    }
    m_settings->m_ext.m_mode = mode;
    ApplyCpuMode();
    m_settings->SaveExt();
    m_host->StartFrameTimer();
}

bool CSettingsMenu::IsModeChecked(int mode) const {
    return m_settings->m_ext.m_mode == mode;
}

void CSettingsMenu::OnCpuLevel(unsigned id) {
    // Player 2's strength, or player 1's in the watch mode.
    const bool first = id >= ID_CPU_LEVEL1_1 && id <= ID_CPU_LEVEL1_1 + CPU_LEVEL_MAX - 1;
    // Two separate id ranges share this handler, and an id in neither is dropped.
    if (!first && (id < ID_CPU_LEVEL_1 || id > ID_CPU_LEVEL_1 + CPU_LEVEL_MAX - 1)) {
        return;
    }
    // Each range starts at strength 1: the third id of either range gives 2 + 1 = 3.
    const std::int32_t level =
        static_cast<std::int32_t>(id - (first ? ID_CPU_LEVEL1_1 : ID_CPU_LEVEL_1) + 1);
    ExtSettings& ext = m_settings->m_ext;
    std::int32_t* field = first ? &ext.m_cpuLevel1 : &ext.m_cpuLevel;
    if (level != *field && m_cpu->Any()) {
        // A CPU's strength is part of what a replay says of its match: so is the change.
        m_recording->WriteNow();
    }
    *field = level;
    ApplyCpuMode();
    m_settings->SaveExt();
    m_host->StartFrameTimer();
}

bool CSettingsMenu::IsCpuLevelChecked(int level) const {
    return m_settings->m_ext.m_cpuLevel == level;
}

bool CSettingsMenu::IsCpuLevel1Checked(int level) const {
    return m_settings->m_ext.m_cpuLevel1 == level;
}

void CSettingsMenu::OnMatchLength(unsigned id) {
    if (id < ID_MATCH_LENGTH_FIRST || id >= ID_MATCH_LENGTH_FIRST + MATCH_LENGTH_CHOICES) {
        return;
    }
    // The length is kept per mode, so this changes the field of the current mode alone. The range
    // check above keeps the index inside MATCH_LENGTHS.
    ExtSettings& ext = m_settings->m_ext;
    *ext.MatchLengthField(ext.m_mode) = MATCH_LENGTHS[id - ID_MATCH_LENGTH_FIRST];
    m_settings->SaveExt();
    m_host->StartFrameTimer();
}

// Callers store the new mode or strength first, since both sides are derived from m_ext here. The
// clamp runs even while the sides are held, so what is saved afterwards is limited too.
void CSettingsMenu::ApplyCpuMode() {
    ExtSettings& ext = m_settings->m_ext;
    ext.Clamp();
    if (m_cpuSidesHeld) {
        return;
    }
    const int level = ext.m_cpuLevel;
    const bool watch = ext.m_mode == MODE_CPU_WATCH;
    const bool versus = ext.m_mode == MODE_VERSUS_CPU;
    // Player 2 is the CPU against a person; in the watch mode both are, each at its own
    // strength.
    m_cpu->SetSide(0, watch ? ext.m_cpuLevel1 : -1, 1);
    // A side given -1 has no CPU. With m_cpuLevel1 at 2 and m_cpuLevel at 4, the watch mode sets 2
    // and 4, the versus mode -1 and 4, and other modes -1 for both.
    m_cpu->SetSide(1, watch || versus ? level : -1, 2);
}

void CSettingsMenu::ApplyVolumes() {
    host::AudioSystem::SetVolumes(m_settings->m_ext.m_effectsVolume,
                                  m_settings->m_ext.m_musicVolume);
}

void CSettingsMenu::OnViewOption(unsigned id) {
    if (id != ID_VIEW_KEEP_ASPECT && id != ID_VIEW_WHOLE_MULTIPLES) {
        return;
    }
    ExtSettings& ext = m_settings->m_ext;
    std::int32_t& option = id == ID_VIEW_KEEP_ASPECT ? ext.m_keepAspect : ext.m_integerScale;
    // Picking the item flips it: 0 becomes 1, and any other value becomes 0.
    option = option != 0 ? 0 : 1;
    m_settings->SaveExt();
}

// With save false the change stays in memory, to reach the file with whichever SaveExt comes next.
void CSettingsMenu::SetFullscreenSetting(bool on, bool save) {
    if (m_settings->m_ext.m_fullscreen == (on ? 1 : 0)) {
        return;
    }
    m_settings->m_ext.m_fullscreen = on ? 1 : 0;
    if (save) {
        m_settings->SaveExt();
    }
}

void CSettingsMenu::SetLanguageSetting(int language) {
    ExtSettings& ext = m_settings->m_ext;
    if (ext.m_language == language) {
        return;
    }
    ext.m_language = language;
    ext.Clamp();
    m_settings->SaveExt();
}

void CSettingsMenu::CheckColourDepth() {
    // Eight bits per pixel are the 256 colours that need no warning.
    if (m_host->ScreenBitsPerPixel() == 8 || m_settings->m_hideColourWarning != 0) {
        return;
    }
    bool dontShowAgain = false;
    const bool quit = m_host->ShowColourWarning(&dontShowAgain);
    // The box counts with either button.
    if (dontShowAgain) {
        m_settings->m_hideColourWarning = 1;
        // Saved before the exit below, which would otherwise lose the choice.
        m_settings->Save();
    }
    if (quit) {
        host::ExitProcess(0);
    }
}

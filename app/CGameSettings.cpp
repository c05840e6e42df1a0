#include "app/CGameSettings.h"

#include "host/system/FileAccess.h"
#include "host/ui/MessageBox.h"
#include "match/CBattle.h"

#include <string>

namespace {

// The file's order of one player's block, against the fields of KeyBindings.
std::int32_t* BindingInFileOrder(KeyBindings& keys, int index) {
    std::int32_t* const fields[SETTINGS_PER_PLAYER] = {
        &keys.m_keyUp,       &keys.m_keyLeft,   &keys.m_keyRight,  &keys.m_keyDown,
        &keys.m_keyActivate, &keys.m_keyAttack, &keys.m_keyDefend, &keys.m_useJoystick};
    return fields[index];
}

// The keys index the 256-byte key state: a code outside it cannot be a key, so it is taken
// as unassigned (and written back so).
std::int32_t UsableKey(std::int32_t code) {
    return code >= 0 && code <= 255 ? code : 0;
}

void SayNotSaved(const std::string& reason) {
    // The player must not believe the setting was kept; it stays in force for this run.
    host::GetMessageBox().Show(
        "設定を保存できませんでした。\n" + reason + "\n変更した設定はゲームを終えるまで有効です。",
        "Zanbit", host::MessageBoxButtons::Ok, host::MessageBoxIcon::Exclamation);
}

} // namespace

void CGameSettings::Load() {
    // A save killed half-way leaves its temporary file; the file itself is whole.
    host::RemoveLeftoverTemporary(SETTINGS_FILE_NAME);
    std::int32_t values[SETTINGS_COUNT];
    SettingsFile::Load(SETTINGS_FILE_NAME, values);
    Apply(values);
    host::RemoveLeftoverTemporary(EXT_SETTINGS_FILE_NAME);
    m_ext.Load(EXT_SETTINGS_FILE_NAME);
}

void CGameSettings::Apply(const std::int32_t (&values)[SETTINGS_COUNT]) {
    m_screenMode = values[SETTING_SCREEN_MODE];
    m_unused = values[SETTING_UNUSED];
    m_sound = values[SETTING_SOUND];
    m_music = values[SETTING_MUSIC];
    for (int p = 0; p < PLAYERS; ++p) {
        const int first = p == 0 ? SETTING_PLAYER1_KEYS : SETTING_PLAYER2_KEYS;
        for (int k = 0; k < SETTINGS_PER_PLAYER; ++k) {
            const std::int32_t value = values[first + k];
            // The last of the block is the joystick flag, used as read.
            *BindingInFileOrder(m_keys[p], k) =
                k == SETTINGS_PER_PLAYER - 1 ? value : UsableKey(value);
        }
    }
    m_gameLevel = values[SETTING_LEVEL];
    m_hideColourWarning = values[SETTING_HIDE_WARNING];
}

void CGameSettings::Current(std::int32_t (&values)[SETTINGS_COUNT]) const {
    values[SETTING_SCREEN_MODE] = m_screenMode;
    values[SETTING_UNUSED] = m_unused;
    values[SETTING_SOUND] = m_sound;
    values[SETTING_MUSIC] = m_music;
    for (int p = 0; p < PLAYERS; ++p) {
        const int first = p == 0 ? SETTING_PLAYER1_KEYS : SETTING_PLAYER2_KEYS;
        KeyBindings keys = m_keys[p];
        for (int k = 0; k < SETTINGS_PER_PLAYER; ++k) {
            values[first + k] = *BindingInFileOrder(keys, k);
        }
    }
    values[SETTING_LEVEL] = m_gameLevel;
    values[SETTING_HIDE_WARNING] = m_hideColourWarning;
}

std::int32_t CGameSettings::Value(int index) const {
    std::int32_t values[SETTINGS_COUNT];
    Current(values);
    return values[index];
}

bool CGameSettings::Save() {
    std::int32_t values[SETTINGS_COUNT];
    Current(values);
    std::string reason;
    if (SettingsFile::Save(SETTINGS_FILE_NAME, values, &reason)) {
        return true;
    }
    SayNotSaved(reason);
    return false;
}

bool CGameSettings::SaveExt() {
    std::string reason;
    if (m_ext.Save(EXT_SETTINGS_FILE_NAME, &reason)) {
        return true;
    }
    SayNotSaved(reason);
    return false;
}

void CGameSettings::SetKeys(int player, KeyBindings bindings) {
    for (int k = 0; k < SETTINGS_PER_PLAYER - 1; ++k) {
        std::int32_t* key = BindingInFileOrder(bindings, k);
        *key = UsableKey(*key);
    }
    m_keys[player] = bindings;
    // Only one player steers with the joystick.
    if (bindings.m_useJoystick != 0) {
        m_keys[1 - player].m_useJoystick = 0;
    }
}

std::uint8_t CGameSettings::LevelForInput() const {
    return m_gameLevel >= 1 && m_gameLevel <= 3 ? static_cast<std::uint8_t>(m_gameLevel) : 0;
}

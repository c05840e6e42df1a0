#pragma once

#include "app/ExtSettings.h"
#include "app/SettingsFile.h"
#include "match/KeyBindings.h"

#include <cstdint>

// The game's settings as it holds them: the 22 values of "Zanbit.ini" (the players' keys are
// the battle's own, and are read and written in place) and "ZanbitEx.ini". Both are read
// from the current directory, and saved each on its own; a save that fails is said in a
// message box, and the setting stays in force for this run.
class CGameSettings {
public:
    // keys: the two players' keys, which the settings read and write.
    explicit CGameSettings(KeyBindings* keys) : m_keys(keys) {}

    // Both files, removing what a save cut short left beside them.
    void Load();
    bool Save();
    bool SaveExt();
    // The 22 values as the game would read them from "Zanbit.ini" (a replay's, say).
    void Apply(const std::int32_t (&values)[SETTINGS_COUNT]);
    // The 22 values in the file's order, as the game holds them now.
    void Current(std::int32_t (&values)[SETTINGS_COUNT]) const;
    // One of them (SETTING_*).
    std::int32_t Value(int index) const;
    // A player's keys (0 or 1) as a dialog gave them: a code that cannot be a key is none,
    // and only one player steers with the joystick.
    void SetKeys(int player, KeyBindings bindings);
    const KeyBindings& Keys(int player) const { return m_keys[player]; }

    // The game level the match frames carry (1 to 3; 0 for a hand-edited level outside them,
    // which the game applies as it stands).
    std::uint8_t LevelForInput() const;

    std::int32_t m_screenMode = 0;
    std::int32_t m_unused = 0;
    std::int32_t m_sound = 0;
    std::int32_t m_music = 0;
    std::int32_t m_gameLevel = 0;
    std::int32_t m_hideColourWarning = 0;
    ExtSettings m_ext;

private:
    KeyBindings* m_keys;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// "Zanbit.ini": 22 lines, one decimal value each; the meaning of a value is its line.
constexpr int SETTINGS_COUNT = 22;
constexpr const char* SETTINGS_FILE_NAME = "Zanbit.ini";
// 22 short lines take a few hundred bytes; a file is read no further than this, whatever it
// holds beyond.
constexpr std::size_t SETTINGS_MAX_BYTES = 64 * 1024;

// Line indices (0-based).
constexpr int SETTING_SCREEN_MODE = 0;
constexpr int SETTING_UNUSED = 1;
constexpr int SETTING_SOUND = 2;
constexpr int SETTING_MUSIC = 3;
// Each player's block: up, left, right, down, activation, attack, defence, joystick.
constexpr int SETTING_PLAYER1_KEYS = 4;
constexpr int SETTING_PLAYER2_KEYS = 12;
constexpr int SETTINGS_PER_PLAYER = 8;
constexpr int SETTING_LEVEL = 20;
constexpr int SETTING_HIDE_WARNING = 21;

// What a new installation starts with, in file order; a missing file reads as these. The
// resource generator writes the same file for the play folder (a test holds the two together).
constexpr std::int32_t DEFAULT_SETTINGS[SETTINGS_COUNT] = {
    0,   0,   1,   1,                  // window 960x640, unused, sound on, music on
    17,  30,  32,  31,  46, 47, 48, 0, // player 1: W A D S, C V B, no joystick
    200, 203, 205, 208, 51, 52, 53, 0, // player 2: arrows up left right down, , . /
    2,   1,                            // level normal, warning silenced
};

// The settings file on disk. Reading never fails and never waits: a missing file, one that
// cannot be read (a directory, a named pipe, ...) and an empty one give the defaults, a short
// file leaves its missing lines at 0; all but the missing file say so in one line on standard
// error. Writing goes to a new file beside the old one that is then renamed over it, so the old
// file stays whole until the new one is.
class SettingsFile {
public:
    // The C library's atoi: leading white space, an optional sign, the digits that follow;
    // no digits give 0. Values beyond 32 bits stop at the nearest end of the range.
    static std::int32_t ParseValue(const char* line);

    // Fills values from the file. False when there was no file to read (values = defaults).
    static bool Load(const char* path, std::int32_t (&values)[SETTINGS_COUNT]);

    // Writes the 22 values as "%d\n" lines. False, with the reason on standard error and in
    // reason, when the file could not be written; the file on disk is then the one that was there.
    static bool Save(const char* path, const std::int32_t (&values)[SETTINGS_COUNT],
                     std::string* reason = nullptr);
};

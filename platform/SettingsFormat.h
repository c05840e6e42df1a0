#pragma once

#include <cstdint>

// The player's settings: 22 values, the meaning of a value is its place. The settings file
// (app/SettingsFile) holds them one a line; a replay carries them as the match was set up.
constexpr int SETTINGS_COUNT = 22;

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

#pragma once

// The window's menu commands, by the ids the window hands the frame (menu 128's own, and
// those the game added beside it).

constexpr unsigned ID_GAME_LEVEL_EASY = 32780;
constexpr unsigned ID_GAME_LEVEL_NORMAL = 32781;
constexpr unsigned ID_GAME_LEVEL_HARD = 32782;
constexpr unsigned ID_SOUND_SETTINGS = 32774;
constexpr unsigned ID_INPUT_PLAYER1 = 32776;
constexpr unsigned ID_INPUT_PLAYER2 = 32777;
constexpr unsigned ID_HELP_CONTENTS = 32771;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;

// The commands of the "ﾓｰﾄﾞ(&M)" menu, which the game added beside menu 128.
constexpr unsigned ID_MODE_VOLUME = 33001;
// "表示(&V)": the whole screen (F11, Alt+Enter), the playfields' proportions, whole multiples.
constexpr unsigned ID_VIEW_FULLSCREEN = 33010;
constexpr unsigned ID_VIEW_KEEP_ASPECT = 33011;
constexpr unsigned ID_VIEW_WHOLE_MULTIPLES = 33012;
constexpr unsigned ID_MODE_REPLAY = 33002;

constexpr unsigned ID_MODE_TWO_PLAYERS = 33020;
constexpr unsigned ID_MODE_VERSUS_CPU = 33021;
constexpr unsigned ID_MODE_CPU_WATCH = 33022;
constexpr unsigned ID_CPU_LEVEL_1 = 33030; // + level - 1, room for ten levels
// Player 1's strength in the watch mode: + level - 1, room for ten levels.
constexpr unsigned ID_CPU_LEVEL1_1 = 33080;
constexpr unsigned ID_MODE_NET_HOST = 33040;
constexpr unsigned ID_MODE_NET_JOIN = 33041;
constexpr unsigned ID_MODE_NET_WATCH = 33042;
// "試合の長さ(&L)": + the length's place in MATCH_LENGTHS (arcade/CMatchScore.h).
constexpr unsigned ID_MATCH_LENGTH_FIRST = 33050;
// "言語 / Language": the window's texts in Japanese or English.
constexpr unsigned ID_LANGUAGE_JAPANESE = 33070;
constexpr unsigned ID_LANGUAGE_ENGLISH = 33071;
constexpr unsigned ID_MODE_ARCADE = 33060;

#pragma once

// What the window draws over the game's picture in one paint: plain values, chosen by
// COverlayDirector from the frame's state and drawn by the window (app/qt/CGameView through
// COverlayPainter). Nothing here is drawn into the playfields, so recordings, golden runs and
// the game's own pictures never see it.

#include <cstdint>

// The pause menu's items, in the order they are listed.
constexpr int PAUSE_RESUME = 0;
constexpr int PAUSE_RESTART = 1;
constexpr int PAUSE_CPU_LEVEL = 2;
constexpr int PAUSE_TITLE = 3;
constexpr int PAUSE_ITEMS_MAX = 4;

// Who flies a side, shown over its field.
constexpr int LABEL_NONE = 0;
constexpr int LABEL_PLAYER1 = 1; // "1P"
constexpr int LABEL_PLAYER2 = 2; // "2P"
constexpr int LABEL_CPU = 3;     // "CPU Lv" and the strength

// How a net match reaches the other side.
constexpr int NET_ROUTE_NONE = 0;
constexpr int NET_ROUTE_DIRECT = 1; // "直接": straight to the other side's address
constexpr int NET_ROUTE_RELAY = 2;  // "中継": through a relay

struct OverlayLabel {
    int kind = LABEL_NONE;
    int cpuLevel = 0; // for LABEL_CPU
};

struct OverlayPause {
    bool shown = false; // "PAUSE" and the menu
    int itemCount = 0;
    int items[PAUSE_ITEMS_MAX] = {};
    int selected = 0; // index into items
    int cpuLevel = 0; // the strength the PAUSE_CPU_LEVEL item shows
};

struct OverlayPlayback {
    bool shown = false;
    std::uint32_t played = 0; // frames, 100 a second
    std::uint32_t length = 0;
    int speed = 1; // frames played every `slow` ticks: x2 is 2 and 1, 1/4 is 1 and 4
    int slow = 1;
    bool paused = false;
};

struct OverlayNet {
    bool shown = false;
    int roundTripMs = -1; // -1 while not measured
    bool waiting = false; // "待機中": the other side is not there yet, or has gone quiet
    int route = NET_ROUTE_NONE;
    int delay = -1;              // the input delay both sides play, frames; -1 until agreed
    std::uint64_t rollbacks = 0; // so far in the match
    int silentSeconds = 0;       // while waiting in the match: how long nothing came
};

// A match with a length is over: who won, by how much, how long it took, and the choice of
// what follows (RESULTS_* of arcade/CMatchResults.h).
struct OverlayResults {
    bool shown = false;
    int winner = 0; // 0 player 1, 1 player 2
    int wins[2] = {};
    std::uint32_t frames = 0;    // 100 a second
    int cpuLevels[2] = {-1, -1}; // -1: a person
    int itemCount = 0;
    int items[3] = {};
    int selected = 0;
};

// What the arcade shows (the ladder of arcade/CArcadeLadder.h).
constexpr int ARCADE_SCREEN_NONE = 0;
constexpr int ARCADE_SCREEN_MATCH = 1; // a match is on: the opponent, or the challenger
constexpr int ARCADE_SCREEN_LOST = 2;  // continue or give up
constexpr int ARCADE_SCREEN_FINAL = 3; // the ladder's end, beaten or given up

struct OverlayArcade {
    int screen = ARCADE_SCREEN_NONE;
    int stage = 0; // 0 to 4
    int stages = 0;
    const char* name = "";
    int strength = 0;
    bool challenge = false; // "乱入": a second player's match
    bool finished = false;  // every opponent beaten (the final screen)
    int continues = 0;
    int roundsLost = 0;
    std::uint32_t frames = 0;
    int gameLevel = 0;
    bool bestSet = false;
    int bestContinues = 0;
    std::uint32_t bestFrames = 0;
    bool newRecord = false;
    int itemCount = 0;
    int items[2] = {}; // ARCADE_CONTINUE, ARCADE_GIVE_UP, ARCADE_TITLE (app/CArcadeSession.h)
    int selected = 0;
};

struct OverlayModel {
    OverlayPause pause;
    OverlayLabel labels[2]; // player 1's field, then player 2's
    OverlayPlayback playback;
    OverlayNet net;
    OverlayResults results;
    OverlayArcade arcade;

    bool Empty() const {
        return !pause.shown && labels[0].kind == LABEL_NONE && labels[1].kind == LABEL_NONE &&
               !playback.shown && !net.shown && !results.shown &&
               arcade.screen == ARCADE_SCREEN_NONE;
    }
};

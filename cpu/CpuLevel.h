#pragma once

// What sets the CPU player's strengths apart. Level 0 is the random mover, a yardstick for the
// ladder: it moves at random and never fires or uses its gauge.

constexpr int CPU_LEVEL_RANDOM_MOVER = 0;
constexpr int CPU_LEVEL_MIN = 1;
constexpr int CPU_LEVEL_MAX = 5;

// How the CPU keeps out of harm's way.
constexpr int DODGE_NONE = 0;      // it does not look at what comes at it
constexpr int DODGE_NEAREST = 1;   // it steps aside from the first thing that would hit it
constexpr int DODGE_LOOKAHEAD = 2; // it plays out its ways of moving over the next frames

// How it spends the special gauge.
constexpr int GAUGE_RANDOM = 0;    // now and then, whatever the band
constexpr int GAUGE_THRESHOLD = 1; // as soon as the gauge passes a mark of its own
constexpr int GAUGE_CHOOSE = 2;    // the band that suits the opponent, at a good moment

struct CpuLevel {
    int reactionFrames;  // frames a new object is on screen before the CPU notices it
    int dodge;           // DODGE_*
    int horizon;         // frames it looks ahead when dodging
    int margin;          // pixels of room it wants between its ship and a threat
    int aimError;        // pixels it may be off when it lines up under a target
    int hesitatePercent; // chance in a frame that it keeps doing what it did
    int overshootFrames; // at most this many frames it runs past where it meant to stop
    int triggerPercent;  // chance in a frame that it fires when it could
    int gauge;           // GAUGE_*
    int shield;          // 1: it shields when a hit is sure
    int seesReversal;    // 1: it notices reversed controls and steers against them
};

// Index 0 is the random mover, 1 to 5 the strengths.
constexpr CpuLevel CPU_LEVELS[CPU_LEVEL_MAX + 1] = {
    {0, DODGE_NONE, 0, 0, 0, 0, 0, 0, GAUGE_RANDOM, 0, 0},
    {30, DODGE_NONE, 0, 0, 24, 30, 12, 40, GAUGE_RANDOM, 0, 0},
    {20, DODGE_NEAREST, 6, 0, 16, 18, 8, 60, GAUGE_RANDOM, 0, 0},
    {12, DODGE_NEAREST, 10, 2, 10, 10, 5, 80, GAUGE_THRESHOLD, 0, 0},
    {6, DODGE_LOOKAHEAD, 14, 3, 5, 5, 3, 95, GAUGE_THRESHOLD, 1, 1},
    {2, DODGE_LOOKAHEAD, 24, 4, 2, 0, 1, 100, GAUGE_CHOOSE, 1, 1},
};

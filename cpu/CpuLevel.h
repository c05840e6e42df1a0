#pragma once

// What sets the CPU player's strengths apart: a model of a person at the keys. Level 0 is the
// random mover, a yardstick for the ladder: it moves at random and never fires or uses its
// gauge. The beginner is another yardstick, a new player's way of playing (below); the menu
// offers levels 1 to 5 only.

constexpr int CPU_LEVEL_RANDOM_MOVER = 0;
constexpr int CPU_LEVEL_MIN = 1;
constexpr int CPU_LEVEL_MAX = 5;
// Holds the vulcan, sweeps the whole width left and right and sends a special attack once the
// gauge passes 50; it never dodges and never shields.
constexpr int CPU_LEVEL_BEGINNER = CPU_LEVEL_MAX + 1;

// A hand holds any key it presses for at least this many frames (50 ms), at every strength.
constexpr int CPU_MIN_PRESS_FRAMES = 5;

// How the CPU keeps out of harm's way.
constexpr int DODGE_NONE = 0;      // it does not look at what comes at it
constexpr int DODGE_NEAREST = 1;   // it steps aside from the first thing that would hit it
constexpr int DODGE_LOOKAHEAD = 2; // it plays out its ways of moving over the next frames

// How it spends the special gauge.
constexpr int GAUGE_RARE = 0;      // seldom, at a mark of its own, whatever band that is
constexpr int GAUGE_SAVE = 1;      // mostly early, now and then saving for a stronger band
constexpr int GAUGE_THRESHOLD = 2; // at a mark of its own, sooner against a damaged opponent
constexpr int GAUGE_CHOOSE = 3;    // the band that suits the opponent, at a good moment

struct CpuLevel {
    int reactionFrames;  // a new object is on screen at least this long before it is noticed
    int reactionSpread;  // ... and up to this many frames more, drawn for each object
    int watch;           // threats it keeps an eye on at once (the nearest ones)
    int dodge;           // DODGE_*
    int horizon;         // frames it looks ahead when dodging
    int margin;          // pixels of room it wants between its ship and a threat
    int planFrames;      // frames it keeps a way of moving before weighing it again
    int slipPercent;     // chance that a new plan is a slip (kept too long or a wrong way)
    int pressurePercent; // ... and this much more for each watched threat close to the ship
    int aimError;        // pixels it may be off when it lines up under a target
    int goalSlack;       // nearer its goal than this (pixels) it does not bother to move
    int triggerPercent;  // chance in a frame that it starts firing when it could
    int gauge;           // GAUGE_*
    int attackGapFrames; // at least this long between two special attacks
    int shieldPercent;   // chance that it raises the shield against a hit it cannot dodge
    int shieldLead;      // it raises it 1 to this many frames before the hit
    int seesReversal;    // 1: it notices reversed controls and steers against them
};

// Index 0 is the random mover, 1 to 5 the strengths, 6 the beginner. The reactions are 30-40
// frames (300-400 ms) at level 1 down to 15-20 (150-200 ms) at level 5.
constexpr CpuLevel CPU_LEVELS[CPU_LEVEL_BEGINNER + 1] = {
    {0, 0, 0, DODGE_NONE, 0, 0, 15, 0, 0, 0, 0, 0, GAUGE_RARE, 0, 0, 0, 0},
    {30, 10, 1, DODGE_NEAREST, 16, 0, 30, 30, 15, 24, 28, 40, GAUGE_RARE, 2400, 0, 0, 0},
    {25, 10, 2, DODGE_NEAREST, 16, 0, 24, 20, 8, 16, 22, 60, GAUGE_SAVE, 1200, 0, 0, 0},
    {21, 8, 3, DODGE_NEAREST, 18, 2, 18, 14, 6, 10, 16, 80, GAUGE_THRESHOLD, 600, 50, 2, 0},
    {18, 6, 5, DODGE_LOOKAHEAD, 16, 3, 14, 10, 5, 6, 12, 95, GAUGE_THRESHOLD, 300, 60, 3, 1},
    {15, 3, 10, DODGE_LOOKAHEAD, 24, 4, 10, 2, 2, 3, 10, 100, GAUGE_CHOOSE, 0, 100, 4, 1},
    {0, 0, 0, DODGE_NONE, 0, 0, 5, 0, 0, 0, 0, 100, GAUGE_RARE, 0, 0, 0, 0},
};

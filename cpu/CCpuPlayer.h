#pragma once

#include "cpu/CCpuRandom.h"
#include "cpu/CpuLevel.h"
#include "enemies/CBulletPool.h"
#include "enemies/CEnemyManager.h"
#include "match/FrameInput.h"

#include <cstdint>

class CBattle;

// A computer player for one side of the match. Once per match frame, before the frame runs, it
// looks at the match as a player sees it on the screen (ships, enemies, bullets, explosions,
// gauges and where each of them moved since the last frame) and decides which of its side's
// seven keys it holds. It never reads the game's generator and never runs the game forward:
// when it looks ahead it moves what it sees on its own, in straight lines, with nothing new
// appearing.
//
// It plays like a person at the keys (cpu/CpuLevel.h): each new object is noticed only after a
// reaction time of its own, a few threats are watched at once (the nearest), a way of moving
// is kept for a while and weighed again when it ends or when something newly noticed is in its
// way, plans slip more often the more threats are close, and every key pressed is held for at
// least CPU_MIN_PRESS_FRAMES frames.
//
//   CCpuPlayer cpu;
//   cpu.Start(side, level, seed);           // side 0 or 1, level 0 to 5, its own seed
//   PlayerInput keys = cpu.Decide(battle);   // every match frame
class CCpuPlayer {
public:
    // What it takes into account: one box (or point, for a bullet) and its movement per frame.
    struct Thing {
        int x, y, w, h; // a bullet has w = h = 0: the game tests its corner point
        int vx, vy;
        int what; // THING_*
    };
    static constexpr int THING_BULLET = 0;
    static constexpr int THING_ENEMY = 1;
    static constexpr int THING_BLAST = 2;
    static constexpr int MAX_THINGS = MAX_BULLETS + MAX_ENEMIES;

    // A new match (or a new side or seed): forgets what it saw.
    void Start(int side, int level, std::uint32_t seed);
    // Another strength from the next decision on; what it saw is kept.
    void SetLevel(int level);
    int Level() const { return m_level; }
    int Side() const { return m_side; }

    PlayerInput Decide(const CBattle& battle);

    // What the last decision saw (for tests and the benchmark).
    int Things() const { return m_thingCount; }
    int Watched() const { return m_watchCount; }

private:
    struct Seen {
        int x = 0, y = 0;
        int kind = -1;  // bullet kind or enemy type; -1 for an empty slot
        int age = 0;    // frames it has been on screen
        int notice = 0; // age at which it is noticed
        int vx = 0, vy = 0;
    };
    struct ShipModel {
        int x, y, vx, vy;
        bool drift;      // the game's hard level: the ship keeps its velocity
        int knockFrames; // frames it still flies knocked back (no hit counts then)
        int knockDx;
        int knockTimer;
    };

    void Observe(const CBattle& battle);
    void Track(Seen& seen, bool active, int kind, int x, int y);
    void Goal(const CBattle& battle, int* gx, int* gy);
    int SteerAxis(int pos, int vel, int goal, bool drift) const;
    static void StepShip(ShipModel& ship, int dx, int dy);
    // Frame (1-based) of the first hit on a ship that moves by the plan, 0 for none.
    // With only >= 0 just that thing counts; which gets the thing that hit, end the ship after
    // the horizon.
    // Threats are looked at among the first m_watchCount things only.
    int FirstHit(const ShipModel& start, int dx, int dy, int holdFrames, int horizon, int only,
                 int* which, ShipModel* end) const;
    bool Hits(const Thing& t, int k, int sx, int sy) const;
    // A new plan: its way of moving (*dx, *dy, coming in as the way to the goal) and how many
    // frames it is kept. True when something it watches was in the way.
    bool Dodge(const ShipModel& ship, int gx, int gy, int* dx, int* dy, int* frames) const;
    void Plan(const CBattle& battle, const ShipModel& ship, int gx, int gy);
    void WatchNearest(int sx, int sy);
    ShipModel OwnShip(const CBattle& battle) const;
    PlayerInput RandomMover();
    std::uint8_t Beginner(const CBattle& battle);
    bool WantAttack(const CBattle& battle, bool* drainOne);
    int NextGaugeMark(int opponentDamage);
    // The keys as a hand presses them: a key held fewer than CPU_MIN_PRESS_FRAMES frames stays
    // down, and keys that would make another action with a held one wait.
    std::uint8_t Hand(std::uint8_t wanted);

    int m_side = 0;
    int m_level = 3;
    CpuLevel m_traits = CPU_LEVELS[3];
    CCpuRandom m_random;

    Seen m_bullets[MAX_BULLETS];
    Seen m_enemies[MAX_ENEMIES];
    Thing m_things[MAX_THINGS];
    int m_thingCount = 0;
    int m_watchCount = 0;
    int m_closeThreats = 0;   // watched threats near the ship: the pressure it is under
    bool m_newNotice = false; // something was noticed in this decision

    int m_lastDx = 0, m_lastDy = 0;
    std::uint8_t m_lastKeys = 0;
    int m_heldFrames[8] = {};
    int m_planDx = 0, m_planDy = 0;
    int m_planLeft = 0;
    bool m_shielding = false;
    int m_shieldLead = 1;
    int m_attackGap = 0;
    int m_sweep = 1;
    int m_stuckFrames = 0;
    int m_aimOffset = 0;
    bool m_hasTarget = false;
    int m_targetX = 0, m_targetY = 0;
    int m_wanderFrames = 0;
    int m_gaugeMark = 30;
    int m_lastX = 0, m_lastY = 0;
    int m_pressedDx = 0, m_pressedDy = 0;
    bool m_reversed = false;
    bool m_seenShip = false;
};

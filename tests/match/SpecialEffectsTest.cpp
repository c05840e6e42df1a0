// The seven timed effects frame by frame, driven straight through the weapon of player 1 in a
// bound match: its bullets go to player 2's pool and its pictures to player 2's playfield.
#include "MatchWorld.h"

#include "host/video/Blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace match_test;

namespace {

struct Shot {
    int x, y, dx, dy, kind;
    bool operator==(const Shot& o) const {
        return x == o.x && y == o.y && dx == o.dx && dy == o.dy && kind == o.kind;
    }
};

std::ostream& operator<<(std::ostream& os, const Shot& s) {
    return os << "(" << s.x << "," << s.y << " dir " << s.dx << "," << s.dy << " kind " << s.kind
              << ")";
}

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Start();
        world.Quiet();
    }

    CSpecialWeapon& Weapon() { return world.battle->m_specials[0]; }
    CBulletPool& Pool() { return world.battle->m_bullets[1]; }
    CPlayerShip& Opponent() { return world.battle->m_ships[1]; }

    std::vector<Shot> ActiveShots() {
        std::vector<Shot> shots;
        for (int i = 0; i < MAX_BULLETS; ++i) {
            if (Pool().m_active[i]) {
                shots.push_back({Pool().m_pos[i].x, Pool().m_pos[i].y, Pool().m_dir[i].x,
                                 Pool().m_dir[i].y, Pool().m_kind[i]});
            }
        }
        return shots;
    }

    // One frame of the effect into an empty pool: the bullets it fired, in slot order, which
    // is the order of firing. The overlay requested is left for the caller to look at.
    std::vector<Shot> FiredInFrame() {
        Pool().Reset();
        Weapon().Update();
        return ActiveShots();
    }

    // One frame as the match runs it: the effect, then the pool moves its bullets.
    void FrameWithPool() {
        Weapon().Update();
        Pool().Update();
    }

    void FillPool(int count) {
        for (int i = 0; i < count; ++i) {
            Pool().Fire(100, 100, 0, 0, 5); // kind 5 never moves
        }
    }

    MatchWorld world;
};

// Aimed drop and crossfire drop --------------------------------------------------------------

TEST_F(EffectTest, AimedDropFlashesInItsSixthFrameThenElevenShotsDownTheOpponentsColumn) {
    Weapon().StartAimedDrop();
    std::vector<int> flashFrames;
    std::vector<int> shotFrames;
    for (int frame = 1; frame <= 140; ++frame) {
        Opponent().m_posX = 16 + (frame * 7) % 170; // the column changes every frame
        const std::vector<Shot> shots = FiredInFrame();
        if (Weapon().m_overlay == OVERLAY_FLASH) {
            flashFrames.push_back(frame);
        }
        Weapon().DrawEffects();
        if (!shots.empty()) {
            shotFrames.push_back(frame);
            ASSERT_EQ(shots.size(), 1u);
            EXPECT_EQ(shots[0], (Shot{Opponent().m_posX + 10, 0, 0, 1, 2})) << "frame " << frame;
        }
    }
    EXPECT_EQ(flashFrames, std::vector<int>{6});
    std::vector<int> expected;
    for (int k = 1; k <= 11; ++k) {
        expected.push_back(6 + 11 * k);
    }
    EXPECT_EQ(shotFrames, expected);
    EXPECT_EQ(shotFrames.back() - flashFrames[0], 121);
    EXPECT_EQ(Weapon().m_activeEffect, EFFECT_NONE);
    EXPECT_EQ(Weapon().m_effectPhase, 0);
    EXPECT_EQ(Weapon().m_effectTimer, 0);
}

TEST_F(EffectTest, CrossfireDropAddsTwoRisingShotsFromRandomColumnsToEveryDrop) {
    Weapon().StartCrossfireDrop();
    int steps = 0;
    for (int frame = 1; frame <= 140; ++frame) {
        std::uint32_t s = world.Battle().m_rand.State();
        const std::vector<Shot> shots = FiredInFrame();
        if (frame == 6) {
            EXPECT_EQ(Weapon().m_overlay, OVERLAY_FLASH);
        }
        Weapon().DrawEffects();
        if (shots.empty()) {
            EXPECT_EQ(world.Battle().m_rand.State(), s) << "no draw in a frame without shots";
            continue;
        }
        ++steps;
        EXPECT_EQ(frame, 6 + 11 * steps);
        const int x1 = DrawFrom(s) % 219;
        const int x2 = DrawFrom(s) % 219;
        ASSERT_EQ(shots.size(), 3u);
        EXPECT_EQ(shots[0], (Shot{Opponent().m_posX + 10, 0, 0, 1, 2}));
        EXPECT_EQ(shots[1], (Shot{x1, 289, 0, -1, 6}));
        EXPECT_EQ(shots[2], (Shot{x2, 289, 0, -1, 6}));
        EXPECT_EQ(world.Battle().m_rand.State(), s) << "two draws per step";
    }
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(Weapon().m_activeEffect, EFFECT_NONE);
}

TEST_F(EffectTest, FlashCoversTheOpponentsFieldButItsLastColumnAndRow) {
    CSurface& field = world.playfields[1];
    host::ColorFill(*field.Surface(), 9);
    Weapon().m_overlay = OVERLAY_FLASH;
    Weapon().DrawEffects();
    EXPECT_TRUE(world.AreaHolds(1, {0, 0, 239, 319}, FLASH_YELLOW));
    EXPECT_TRUE(world.AreaHolds(1, {239, 0, 240, 320}, 9));
    EXPECT_TRUE(world.AreaHolds(1, {0, 319, 240, 320}, 9));
    EXPECT_EQ(Weapon().m_overlay, OVERLAY_NONE);
    // The own playfield is untouched by the own weapon.
    EXPECT_FALSE(world.AreaHolds(0, {0, 0, 239, 300}, FLASH_YELLOW));
}

// Four-side volley ----------------------------------------------------------------------------

struct VolleyCase {
    int opponentX, opponentY;
    // Lean of each of the ten bullets: x = 45, 60, ..., 180 and y = 80, 95, ..., 215.
    int leanX[10];
    int leanY[10];
};

class VolleyTest : public EffectTest, public ::testing::WithParamInterface<VolleyCase> {};

TEST_P(VolleyTest, TwoFlashesThenFourVolleysLeaningTowardTheOpponent) {
    const VolleyCase& c = GetParam();
    Opponent().m_posX = c.opponentX;
    Opponent().m_posY = c.opponentY;
    Weapon().StartFourSideVolley();
    std::vector<int> flashFrames;
    std::vector<std::pair<int, std::vector<Shot>>> volleys;
    for (int frame = 1; frame <= 100 && (frame == 1 || Weapon().m_activeEffect); ++frame) {
        const std::vector<Shot> shots = FiredInFrame();
        if (Weapon().m_overlay == OVERLAY_FLASH) {
            flashFrames.push_back(frame);
        }
        Weapon().DrawEffects();
        if (!shots.empty()) {
            volleys.push_back({frame, shots});
        }
    }
    EXPECT_EQ(flashFrames, (std::vector<int>{6, 22}));
    ASSERT_EQ(volleys.size(), 4u);
    EXPECT_EQ(volleys[0].first, 38);
    EXPECT_EQ(volleys[1].first, 54);
    EXPECT_EQ(volleys[2].first, 70);
    EXPECT_EQ(volleys[3].first, 86);
    for (int i = 0; i < 10; ++i) {
        const int x = 45 + 15 * i;
        const int y = 80 + 15 * i;
        EXPECT_EQ(volleys[0].second[i], (Shot{x, 0, c.leanX[i], 1, 3})) << i;
        EXPECT_EQ(volleys[1].second[i], (Shot{x, 290, c.leanX[i], -1, 3})) << i;
        EXPECT_EQ(volleys[2].second[i], (Shot{234, y, -1, c.leanY[i], 3})) << i;
        EXPECT_EQ(volleys[3].second[i], (Shot{0, y, 1, c.leanY[i], 3})) << i;
    }
    EXPECT_EQ(Weapon().m_activeEffect, EFFECT_NONE);
}

INSTANTIATE_TEST_SUITE_P(
    Leans, VolleyTest,
    ::testing::Values(
        // x 90 is opponent x + 10, x 105 lies between x and x + 33: both fly straight.
        VolleyCase{
            80, 120, {1, 1, 1, 0, 0, -1, -1, -1, -1, -1}, {1, 1, 1, 0, 0, -1, -1, -1, -1, -1}},
        // Opponent x + 10 is 45 exactly; 60 is still level with the ship, 75 is past it.
        VolleyCase{35,
                   16,
                   {0, 0, -1, -1, -1, -1, -1, -1, -1, -1},
                   {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        // Far right and low: everything leans right and down, the last two level.
        VolleyCase{150, 190, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}}));

// Splitting shot ------------------------------------------------------------------------------

TEST_F(EffectTest, SplittingShotSplitsInMidFieldAndAgainWhenOneNearsASide) {
    Weapon().StartSplittingShot();
    FrameWithPool();
    ASSERT_EQ(ActiveShots().size(), 1u);
    EXPECT_EQ(ActiveShots()[0], (Shot{120, 3, 0, 1, 4}));

    // It falls 3 a frame; the frame after it is seen below 155 it splits where it is.
    int frame = 1;
    while (Weapon().m_effectPhase < 3 && frame < 100) {
        ++frame;
        Weapon().Update();
        if (Weapon().m_effectPhase == 3) {
            break;
        }
        Pool().Update();
    }
    EXPECT_EQ(frame, 54);
    const std::vector<Shot> split = ActiveShots();
    ASSERT_EQ(split.size(), 4u);
    EXPECT_EQ(split[0], (Shot{120, 159, -1, -1, 4}));
    EXPECT_EQ(split[1], (Shot{120, 159, 1, -1, 4}));
    EXPECT_EQ(split[2], (Shot{120, 159, -1, 1, 4}));
    EXPECT_EQ(split[3], (Shot{120, 159, 1, 1, 4}));
    Pool().Update();

    // Twenty moves later the left ones reach x 60 and the right ones x 180: all four split.
    for (frame = 55; frame < 74; ++frame) {
        FrameWithPool();
        ASSERT_EQ(Weapon().m_activeEffect, EFFECT_SPLITTING_SHOT) << frame;
        ASSERT_EQ(ActiveShots().size(), 4u);
    }
    Weapon().Update();
    EXPECT_EQ(Weapon().m_activeEffect, EFFECT_NONE);
    std::vector<Shot> sixteen = ActiveShots();
    ASSERT_EQ(sixteen.size(), 16u);
    const int origins[4][2] = {{60, 99}, {180, 99}, {60, 219}, {180, 219}};
    const int dirs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    std::multiset<std::vector<int>> got;
    std::multiset<std::vector<int>> want;
    for (const Shot& s : sixteen) {
        got.insert({s.x, s.y, s.dx, s.dy, s.kind});
    }
    for (const auto& o : origins) {
        for (const auto& d : dirs) {
            want.insert({o[0], o[1], d[0], d[1], 4});
        }
    }
    EXPECT_EQ(got, want);
}

TEST_F(EffectTest, SplittingShotWhoseFirstBulletIsGoneEndsWithoutSplitting) {
    Weapon().StartSplittingShot();
    for (int frame = 1; frame <= 10; ++frame) {
        FrameWithPool();
    }
    Pool().Remove(Weapon().m_splitShots[0]); // as a hit on the ship removes it
    Weapon().Update();
    EXPECT_EQ(Weapon().m_activeEffect, EFFECT_NONE);
    EXPECT_TRUE(ActiveShots().empty());
}

TEST_F(EffectTest, SplittingShotFromAFullPoolEndsAtItsFirstLook) {
    FillPool(MAX_BULLETS);
    Weapon().StartSplittingShot();
    Weapon().Update();
    EXPECT_EQ(Weapon().m_splitShots[0], MAX_BULLETS);
    Weapon().Update();
    EXPECT_EQ(Weapon().m_activeEffect, EFFECT_NONE);
    EXPECT_EQ(ActiveShots().size(), static_cast<std::size_t>(MAX_BULLETS));
}

TEST_F(EffectTest, EachOfTheFourSidesAloneTriggersTheSecondSplit) {
    for (int keep = 0; keep < 4; ++keep) {
        Pool().Reset();
        Weapon().StartSplittingShot();
        for (int frame = 1; frame <= 73; ++frame) {
            FrameWithPool();
        }
        ASSERT_EQ(Weapon().m_effectPhase, 3);
        const host::Point where = Pool().m_pos[Weapon().m_splitShots[keep]];
        for (int e = 0; e < 4; ++e) {
            if (e != keep) {
                Pool().Remove(Weapon().m_splitShots[e]);
            }
        }
        Weapon().Update();
        EXPECT_EQ(Weapon().m_activeEffect, EFFECT_NONE) << "entry " << keep;
        const std::vector<Shot> shots = ActiveShots();
        ASSERT_EQ(shots.size(), 4u) << "entry " << keep;
        for (const Shot& s : shots) {
            EXPECT_EQ(s.x, where.x);
            EXPECT_EQ(s.y, where.y);
        }
    }
}

TEST_F(EffectTest, SecondSplitTakesEveryBulletStillFlyingAlsoOneFarFromTheSides) {
    Weapon().StartSplittingShot();
    for (int frame = 1; frame <= 73; ++frame) {
        FrameWithPool();
    }
    Pool().Remove(Weapon().m_splitShots[1]);
    Pool().m_pos[Weapon().m_splitShots[3]] = {100, 150}; // back in mid-field
    Weapon().Update();
    std::multiset<std::pair<int, int>> origins;
    for (const Shot& s : ActiveShots()) {
        origins.insert({s.x, s.y});
    }
    EXPECT_EQ(origins.size(), 12u);
    EXPECT_EQ(origins.count({60, 99}), 4u);
    EXPECT_EQ(origins.count({60, 219}), 4u);
    EXPECT_EQ(origins.count({100, 150}), 4u);
}

// The second split, slot by slot. The four entries stand in slots 0 to 3 at (60, 99),
// (180, 99), (60, 219) and (180, 219) when entry 0 reaches x 60.
struct SecondSplitCase {
    const char* name;
    int gone; // the entry whose bullet is taken away just before the split, or -1
    // For each slot from 0 up, two digits: the entry whose position the bullet starts from and
    // which of the four diagonals it flies. The slots after the last are free.
    const char* slots;
};

std::ostream& operator<<(std::ostream& os, const SecondSplitCase& c) {
    return os << c.name;
}

class SecondSplitTest : public EffectTest, public ::testing::WithParamInterface<SecondSplitCase> {};

TEST_P(SecondSplitTest, EachEntryStillFlyingIsTakenOutAndFiresItsFourInTurn) {
    const SecondSplitCase& c = GetParam();
    Weapon().StartSplittingShot();
    for (int frame = 1; frame <= 73; ++frame) {
        FrameWithPool();
    }
    ASSERT_EQ(Weapon().m_effectPhase, 3);
    const host::Point origins[4] = {{60, 99}, {180, 99}, {60, 219}, {180, 219}};
    const int dirs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int e = 0; e < 4; ++e) {
        ASSERT_EQ(Weapon().m_splitShots[e], e);
        ASSERT_EQ(Pool().m_pos[e].x, origins[e].x) << "entry " << e;
        ASSERT_EQ(Pool().m_pos[e].y, origins[e].y) << "entry " << e;
    }
    if (c.gone >= 0) {
        Pool().Remove(Weapon().m_splitShots[c.gone]); // as a hit on the ship removes it
    }
    Weapon().Update();
    EXPECT_EQ(Weapon().m_activeEffect, EFFECT_NONE);
    std::istringstream listed(c.slots);
    std::string code;
    int slot = 0;
    for (; listed >> code; ++slot) {
        ASSERT_EQ(code.size(), 2u);
        const host::Point from = origins[code[0] - '0'];
        const int d = code[1] - '0';
        ASSERT_TRUE(Pool().m_active[slot]) << "slot " << slot;
        EXPECT_EQ((Shot{Pool().m_pos[slot].x, Pool().m_pos[slot].y, Pool().m_dir[slot].x,
                        Pool().m_dir[slot].y, Pool().m_kind[slot]}),
                  (Shot{from.x, from.y, dirs[d][0], dirs[d][1], 4}))
            << "slot " << slot;
    }
    for (; slot < MAX_BULLETS; ++slot) {
        EXPECT_FALSE(Pool().m_active[slot]) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slots, SecondSplitTest,
    ::testing::Values(
        // All four flying: entry 0's first bullet takes its own slot, the other three the
        // next free ones, as the other entries still hold theirs; and so on for each entry.
        SecondSplitCase{"AllFourFlying", -1, "00 10 20 30 01 02 03 11 12 13 21 22 23 31 32 33"},
        // Entry 1's bullet is gone: entry 0's second bullet lands in its slot and stays
        // as it is, neither removed nor split again.
        SecondSplitCase{"SecondGone", 1, "00 01 20 30 02 03 21 22 23 31 32 33"},
        // Entry 2's bullet is gone: entry 0's second bullet lands in its slot, entry 1
        // fires into the free slots after that one.
        SecondSplitCase{"ThirdGone", 2, "00 10 01 30 02 03 11 12 13 31 32 33"}),
    [](const ::testing::TestParamInfo<SecondSplitCase>& param) { return param.param.name; });

TEST_F(EffectTest, SplittingShotAfterAPoolResetSplitsFromEachSlotAsItStandsAtItsTurn) {
    Weapon().StartSplittingShot();
    for (int frame = 1; frame <= 73; ++frame) {
        FrameWithPool();
    }
    Pool().Reset(); // frees every slot but keeps kinds and positions
    ASSERT_TRUE(ActiveShots().empty());
    Weapon().Update();
    EXPECT_EQ(Weapon().m_activeEffect, EFFECT_NONE);
    // All four recorded slots still say kind 4, so all four split. Entry 0's four new bullets
    // take the freed slots 0 to 3; each later entry then finds one of them in its slot, takes
    // it out and fires its four from there: 13 bullets, all from entry 0's point.
    const std::vector<Shot> shots = ActiveShots();
    EXPECT_EQ(shots.size(), 13u);
    for (const Shot& s : shots) {
        EXPECT_EQ(s.x, 60);
        EXPECT_EQ(s.y, 99);
    }
}

// Spiral burst --------------------------------------------------------------------------------

// Where bullet k stands at timer value t, written out from the pattern's definition.
host::Point SpiralPosition(int k, int timer) {
    const double a = k * 3.14159 * 0.31446540880503143;
    const double h = 3.14159 * 0.5;
    const int r = timer - k;
    return {static_cast<int>(std::trunc(r * std::cos(h - a) + std::cos(a) + 130)),
            static_cast<int>(std::trunc(100 - std::sin(a) - r * std::sin(h - a)))};
}

TEST_F(EffectTest, SpiralLauncherComesDownTurnsAndClimbsOut) {
    // Without the pool's culling every bullet stays, so the effect outlives the launcher.
    Weapon().StartSpiralBurst();
    std::vector<int> launcherY;
    int lastDrawn = 0;
    for (int frame = 1; frame <= 200 && Weapon().m_activeEffect; ++frame) {
        Weapon().Update();
        if (Weapon().m_overlay == OVERLAY_LAUNCHER) {
            lastDrawn = frame;
            launcherY.push_back(Weapon().m_launcherY);
            EXPECT_EQ(Weapon().m_launcherX, 130);
            EXPECT_GE(Weapon().m_launcherY, 0);
        }
        Weapon().DrawEffects();
    }
    ASSERT_GE(launcherY.size(), 72u);
    for (int frame = 1; frame <= 70; ++frame) {
        EXPECT_EQ(launcherY[frame - 1], frame);
    }
    EXPECT_EQ(launcherY[70], 70); // frame 71: down to 71 and straight back
    EXPECT_EQ(launcherY[71], 69);
    EXPECT_EQ(launcherY.back(), 0);
    EXPECT_EQ(static_cast<int>(launcherY.size()), lastDrawn);
    EXPECT_EQ(lastDrawn, 70 + 71); // down to 70, then 70 back to 0
    EXPECT_EQ(Weapon().m_effectPhase, 3);
}

TEST_F(EffectTest, SpiralBulletsWaitInTheCornerAndUnwindFiveAFrame) {
    Weapon().StartSpiralBurst();
    for (int frame = 1; frame <= 71; ++frame) {
        FrameWithPool();
        ASSERT_TRUE(ActiveShots().empty());
    }
    // Bullet frame j (the frame they appear is 1) places every bullet with k <= 5 j.
    for (int j = 1; j <= 20; ++j) {
        Weapon().Update();
        const int timer = 5 * j;
        for (int k = 1; k <= SPIRAL_SHOTS; ++k) {
            const int slot = Weapon().m_spiralShots[k - 1];
            ASSERT_LT(slot, MAX_BULLETS);
            if (!Pool().m_active[slot]) {
                continue; // left the field in an earlier frame
            }
            ASSERT_EQ(Pool().m_kind[slot], 5);
            const host::Point at = Pool().m_pos[slot];
            if (k > timer) {
                EXPECT_EQ(at.x, 0) << "bullet " << k << " frame " << j;
                EXPECT_EQ(at.y, 0) << "bullet " << k << " frame " << j;
            } else {
                const host::Point want = SpiralPosition(k, timer);
                EXPECT_EQ(at.x, want.x) << "bullet " << k << " frame " << j;
                EXPECT_EQ(at.y, want.y) << "bullet " << k << " frame " << j;
            }
        }
        const int slot72 = Weapon().m_spiralShots[71];
        if (j == 14) {
            EXPECT_EQ(Pool().m_pos[slot72].x, 0);
            EXPECT_EQ(Pool().m_pos[slot72].y, 0);
        }
        if (j == 15) {
            EXPECT_EQ(Pool().m_pos[slot72].x, SpiralPosition(72, 75).x);
            EXPECT_EQ(Pool().m_pos[slot72].y, SpiralPosition(72, 75).y);
        }
        Pool().Update();
    }
}

TEST_F(EffectTest, SpiralEndsWhenEveryBulletHasLeftTheField) {
    Weapon().StartSpiralBurst();
    int frame = 0;
    while (Weapon().m_activeEffect && frame < 400) {
        ++frame;
        FrameWithPool();
        Weapon().DrawEffects();
    }
    EXPECT_LT(frame, 400);
    EXPECT_GT(frame, 72 + 14);
    EXPECT_TRUE(world.ActiveBullets(1, 5).empty());
}

TEST_F(EffectTest, SpiralFromANearlyFullPoolCountsTheMissingBulletsAsGone) {
    FillPool(10);
    Weapon().StartSpiralBurst();
    for (int frame = 1; frame <= 72; ++frame) {
        FrameWithPool();
    }
    EXPECT_LT(Weapon().m_spiralShots[69], MAX_BULLETS);
    EXPECT_EQ(Weapon().m_spiralShots[70], MAX_BULLETS);
    EXPECT_EQ(Weapon().m_spiralShots[71], MAX_BULLETS);
    for (int frame = 73; frame <= 400 && Weapon().m_activeEffect; ++frame) {
        FrameWithPool();
    }
    EXPECT_EQ(Weapon().m_activeEffect, EFFECT_NONE);
}

// Eight-way burst -----------------------------------------------------------------------------

TEST_F(EffectTest, EightWayBurstFiresElevenRingsFromMidFieldAndLeaves) {
    Weapon().StartEightWayBurst();
    std::vector<int> ringFrames;
    int lastDrawn = 0;
    int frame = 0;
    while (Weapon().m_activeEffect && frame < 400) {
        ++frame;
        const std::vector<Shot> shots = FiredInFrame();
        if (Weapon().m_overlay == OVERLAY_LAUNCHER) {
            lastDrawn = frame;
            EXPECT_EQ(Weapon().m_launcherX, 110);
        }
        if (!shots.empty()) {
            ringFrames.push_back(frame);
            const int dirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                    {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
            ASSERT_EQ(shots.size(), 8u);
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(shots[i], (Shot{120, 135, dirs[i][0], dirs[i][1], 3}));
            }
            if (ringFrames.size() == 1) {
                EXPECT_EQ(Weapon().m_launcherY, 121); // the frame it arrives
            }
        }
        Weapon().DrawEffects();
    }
    ASSERT_EQ(ringFrames.size(), 11u);
    for (std::size_t i = 0; i < ringFrames.size(); ++i) {
        EXPECT_EQ(ringFrames[i], 121 + 5 * static_cast<int>(i));
    }
    EXPECT_EQ(lastDrawn, frame - 1);
    EXPECT_EQ(frame, 171 + 121);
}

TEST_F(EffectTest, RingIntoANearlyFullPoolDropsItsLaterBullets) {
    Weapon().StartEightWayBurst();
    for (int frame = 1; frame < 121; ++frame) {
        Weapon().Update();
    }
    FillPool(MAX_BULLETS - 5);
    Weapon().Update();
    const std::vector<Shot> shots = ActiveShots();
    ASSERT_EQ(shots.size(), static_cast<std::size_t>(MAX_BULLETS));
    const int dirs[5][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shots[MAX_BULLETS - 5 + i], (Shot{120, 135, dirs[i][0], dirs[i][1], 3}));
    }
}

// Twin turrets --------------------------------------------------------------------------------

TEST_F(EffectTest, TwinTurretsFireTwentyOnePlainAndTenOtherGroupsBetweenTheirSlides) {
    Weapon().StartTwinTurrets();
    const std::vector<Shot> plain = {
        {60, 60, -1, 0, 3},    {60, 60, 0, -1, 3},   {60, 60, 1, 0, 3},   {60, 60, 0, 1, 3},
        {160, 238, -1, -1, 3}, {160, 238, 1, -1, 3}, {160, 238, 1, 1, 3}, {160, 238, -1, 1, 3}};
    const std::vector<Shot> other = {
        {60, 60, -1, -1, 3},  {60, 60, 1, -1, 3},   {60, 60, 1, 1, 3},   {60, 60, -1, 1, 3},
        {160, 238, 0, -1, 3}, {160, 238, -1, 0, 3}, {160, 238, 0, 1, 3}, {160, 238, 1, 0, 3}};
    std::vector<int> plainFrames;
    std::vector<int> otherFrames;
    int firstFiring = 0;
    int frame = 0;
    int lastDrawn = 0;
    std::vector<int> lastPlaces;
    while (Weapon().m_activeEffect && frame < 400) {
        ++frame;
        const std::vector<Shot> shots = FiredInFrame();
        if (Weapon().m_overlay == OVERLAY_TWO_LAUNCHERS) {
            lastDrawn = frame;
        }
        if (shots == plain) {
            plainFrames.push_back(frame);
        } else if (shots == other) {
            otherFrames.push_back(frame);
        } else {
            ASSERT_TRUE(shots.empty()) << "frame " << frame;
        }
        if (!shots.empty() && firstFiring == 0) {
            firstFiring = frame;
            EXPECT_EQ(Weapon().m_launcherX, 51);
            EXPECT_EQ(Weapon().m_launcherY, 51);
            EXPECT_EQ(Weapon().m_launcher2X, 149);
            EXPECT_EQ(Weapon().m_launcher2Y, 237);
        }
        if (lastDrawn == frame) {
            lastPlaces = {Weapon().m_launcherX, Weapon().m_launcherY, Weapon().m_launcher2X,
                          Weapon().m_launcher2Y};
        }
        Weapon().DrawEffects();
    }
    EXPECT_EQ(firstFiring, 51);
    ASSERT_EQ(plainFrames.size(), 21u);
    ASSERT_EQ(otherFrames.size(), 10u);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(plainFrames[i], 51 + 5 * i);
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(otherFrames[i], 60 + 10 * i);
    }
    EXPECT_EQ(lastDrawn, frame - 1);
    // The last picture stands where they came in.
    EXPECT_EQ(lastPlaces, (std::vector<int>{0, 0, 200, 288}));
}

TEST_F(EffectTest, LaunchersAreDrawnIntoTheOpponentsField) {
    Weapon().StartTwinTurrets();
    for (int frame = 1; frame <= 51; ++frame) {
        Weapon().Update();
        if (frame < 51) {
            Weapon().DrawEffects();
        }
    }
    host::ColorFill(*world.playfields[1].Surface(), 0);
    Weapon().DrawEffects();
    EXPECT_TRUE(world.AreaHolds(1, {51, 51, 51 + 31, 51 + 30}, LAUNCHER_VALUE));
    EXPECT_TRUE(world.AreaHolds(1, {149, 237, 149 + 31, 237 + 30}, LAUNCHER_VALUE));
    EXPECT_EQ(world.Pixel(1, 50, 51), 0);
    EXPECT_EQ(world.Pixel(1, 51 + 31, 51), 0);
}

TEST_F(EffectTest, ANewStartReplacesTheRunningEffectAndItsBulletsFlyOn) {
    Weapon().StartEightWayBurst();
    for (int frame = 1; frame <= 121; ++frame) {
        FrameWithPool();
    }
    ASSERT_EQ(world.ActiveBullets(1, 3).size(), 8u);
    Weapon().StartAimedDrop();
    EXPECT_EQ(Weapon().m_activeEffect, EFFECT_AIMED_DROP);
    EXPECT_EQ(Weapon().m_effectPhase, 0);
    EXPECT_EQ(Weapon().m_effectTimer, 5);
    FrameWithPool();
    EXPECT_EQ(world.ActiveBullets(1, 3).size(), 8u);
}

} // namespace

/*
 * Drives the enemy manager step by step and compares its slots, the field's pixels, the sounds and
 * the generator's state with values worked out in the tests. Enemies live in parallel arrays
 * indexed by slot: Spawn fills the lowest free slot, Update moves enemies, runs explosions and
 * makes the spawn checks, and Damage takes hit points and starts the explosion that later frees
 * the slot. Random outcomes are forced by setting a generator state whose next draws are known.
 * Cases that share a field clear the slots first, because a leftover enemy would shift the slot
 * numbers.
 */
#include "enemies/EnemyFieldFixture.h"

#include <gtest/gtest.h>

using namespace actors_test;

namespace {

// ---- slots ----

TEST_F(EnemyField, SpawnTakesTheLowestFreeSlotAndAFullTableDropsTheNewEnemy) {
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        EXPECT_EQ(M().Spawn(i, 10, 0, 1, 0), 1);
    }
    EXPECT_EQ(M().m_lastIndex, 39);
    // Spawn returns 1 even when the table is full, so its result does not tell whether the enemy
    // was placed. Slot 39 still holding type 0 at x 39 shows that it was not.
    EXPECT_EQ(M().Spawn(99, 99, 0, 1, 2), 1);
    EXPECT_EQ(M().m_type[39], 0);
    EXPECT_EQ(M().m_pos[39].x, 39);

    M().m_turnTimer[7] = 6;
    M().m_fireTimer[7] = 4;
    // Opens a gap in the middle while slots 8 to 39 stay in use, so the next Spawn has to find
    // slot 7.
    M().Remove(7);
    M().Spawn(50, 60, 1, 0, 3);
    EXPECT_EQ(M().m_type[7], 3);
    // The hit points come from the entry for type 3, not from the enemy that held the slot before.
    EXPECT_EQ(M().m_hp[7], 2);
    EXPECT_EQ(M().m_state[7], 0);
    EXPECT_EQ(M().m_turnTimer[7], 6); // the counts of the slot's last enemy stay
    EXPECT_EQ(M().m_fireTimer[7], 4);
}

TEST_F(EnemyField, RemovingTheTopSlotLowersTheBoundButNeverBelowZero) {
    M().Spawn(0, 10, 0, 1, 0);
    M().Spawn(0, 10, 0, 1, 0);
    M().Remove(1);
    EXPECT_EQ(M().m_lastIndex, 0);
    M().Remove(0);
    // A bound of 0 stands both for an empty table and for one enemy in slot 0, so m_active has to
    // tell the two apart.
    EXPECT_EQ(M().m_lastIndex, 0);
    M().Spawn(0, 10, 0, 1, 0);
    EXPECT_EQ(M().m_lastIndex, 0);
}

struct FieldCase {
    int x, y;
    bool stays;
};

TEST_F(EnemyField, AnEnemyStaysOnlyWhileItsBoxIsInsideTheField) {
    // Type 0 is 40 x 40; direction (0, 0) keeps it where it is put.
    const FieldCase cases[] = {
        {197, 100, true}, {198, 100, false}, {100, 277, true}, {100, 278, false},
        {0, 0, true},     {-1, 100, false},  {100, -1, false},
    };
    // The far edges must stay below 238 and 318: 197 + 40 = 237 stays and 198 + 40 = 238 goes, 277
    // + 40 = 317 stays and 278 + 40 = 318 goes. On the near sides 0 stays and -1 goes. The seven
    // updates end before the first spawn check in frame 11, so no new enemy can take slot 0.
    for (const FieldCase& c : cases) {
        ClearSlots();
        M().Spawn(c.x, c.y, 0, 0, 0);
        M().Update();
        EXPECT_EQ(M().m_active[0] == 1, c.stays) << c.x << ", " << c.y;
    }
}

TEST_F(EnemyField, TypesMoveByTheirSpeedAndTypesAboveFiveStandStill) {
    // Type 7 gets a speed and a size of its own, so that it stands still because of its type and
    // not because its speed is zero.
    M().m_types[7].m_speed = 5;
    M().m_types[7].m_width = 10;
    M().m_types[7].m_height = 10;
    M().Spawn(100, 100, 1, 1, 0);  // speed 3
    M().Spawn(100, 100, -1, 0, 5); // speed 4
    M().Spawn(100, 100, 1, 1, 7);
    // Any value but the starting one would do. It shows that the animation is left alone along
    // with the position.
    M().m_frame[2] = 3;
    M().Update();
    EXPECT_EQ(M().m_pos[0].x, 103);
    EXPECT_EQ(M().m_pos[0].y, 103);
    EXPECT_EQ(M().m_pos[1].x, 96);
    EXPECT_EQ(M().m_pos[2].x, 100);
    EXPECT_EQ(M().m_frame[2], 3);
}

// ---- spawn schedule ----

struct DivisorCase {
    int level;
    // Spawn checks already made before the one under test.
    int checks;
    // An enemy comes when the check's draw is a multiple of this number.
    int divisor;
};

TEST_F(EnemyField, TheSpawnDivisorFallsEvery101ChecksDownToTwo) {
    // The number falls by one per 101 checks and stops after eight falls. Levels 0 and 1 start at
    // 10, so 808 checks give 10 - 8 = 2, and 909 still give 2. Levels 2 and 3 run 3 higher: 13 at
    // the start and 5 after 808 checks.
    const DivisorCase cases[] = {
        {1, 0, 10},
        {1, 101, 9},
        {1, 808, 2},
        {1, 909, 2},
        {0, 0, 10},
        {0, 808, 2},
        {2, 0, 13},
        {2, 101, 12},
        {2, 808, 5},
        {3, 0, 13},
        {3, 101, 12},
        {3, 808, 5},
        // The fall comes with the 101st check, not the 100th: still 10 after 100 checks, and
        // the second fall waits for check 202.
        {1, 100, 10},
        {2, 100, 13},
        {1, 201, 9},
        {1, 202, 8},
    };
    for (const DivisorCase& c : cases) {
        M().Reset();
        M().m_level = c.level;
        // One check takes 11 frames, so the timer is back at 0 after this loop. The ten frames
        // that follow bring it to the edge of the next check.
        for (int frame = 0; frame < 11 * c.checks; ++frame) {
            M().Update();
        }
        ASSERT_EQ(M().m_spawnTimer, 0);
        for (int frame = 0; frame < 10; ++frame) {
            M().Update(); // no check in these
        }
        const int d = c.divisor;
        // The divisors a slip would use instead: the other level's, or one fall too many or
        // too few.
        const int others[] = {d - 3, d - 1, d + 1, d + 3};
        // Accepts a draw that spawns with the right divisor and with none of the wrong ones.
        // Candidates below 2 are skipped, since 1 divides every draw: for d = 2 the others are -1,
        // 1, 3 and 5, and only 3 and 5 count.
        auto onlyRight = [&](int r) {
            for (int o : others) {
                if (o >= 2 && r % o == 0) {
                    return false;
                }
            }
            return r % d == 0;
        };
        // The reverse: a multiple of every wrong divisor but not of the right one. For d = 13 the
        // others are 10, 12, 14 and 16, so 1680 would fit, as 1680 % 13 is 3.
        auto onlyOthers = [&](int r) {
            for (int o : others) {
                if (o >= 2 && r % o != 0) {
                    return false;
                }
            }
            return r % d != 0;
        };
        const std::uint32_t comes = StateWhoseNextDraw(onlyRight);
        const std::uint32_t staysAway = StateWhoseNextDraw(onlyOthers);
        // The first trial uses up this check and moves the counts on. They are saved here and put
        // back before the second trial, so that both draws meet the same check.
        const int spawnTimer = M().m_spawnTimer;
        const int checks = M().m_spawnChecks;
        const int chance = M().m_spawnChance;

        // Enemies that came during the long run would be counted by ActiveCount.
        ClearSlots();
        m_rand.SetState(comes);
        M().Update();
        EXPECT_EQ(ActiveCount(), 1) << "level " << c.level << " after " << c.checks;

        ClearSlots();
        M().m_spawnTimer = spawnTimer;
        M().m_spawnChecks = checks;
        M().m_spawnChance = chance;
        m_rand.SetState(staysAway);
        M().Update();
        EXPECT_EQ(ActiveCount(), 0) << "level " << c.level << " after " << c.checks;
    }
}

TEST_F(EnemyField, ASpawnCheckComesEveryEleventhFrame) {
    M().m_level = 1;
    for (int frame = 0; frame < 10; ++frame) {
        M().Update();
    }
    const std::uint32_t before = m_rand.State();
    EXPECT_EQ(before, 1u); // nothing drawn yet
    M().Update();
    // The check is recognised by its draw and its count, not by an enemy, so the test holds
    // whether or not the roll lets one in.
    EXPECT_NE(m_rand.State(), before);
    EXPECT_EQ(M().m_spawnChecks, 1);
}

TEST_F(EnemyField, TheSpawnedTypeAndItsColumnComeFromTheNextDraws) {
    // Find rolls that let an enemy through at level 1 and give each of the three types.
    for (int wanted = 0; wanted < 3; ++wanted) {
        // Searches for a starting state whose first draw is a multiple of 10, the level 1 divisor,
        // and whose second draw gives the wanted type. The search runs on a copy, so s remains the
        // state to start from.
        std::uint32_t s = 1;
        for (;; ++s) {
            std::uint32_t t = s;
            if (DrawFrom(t) % 10 != 0) {
                continue;
            }
            const int kind = DrawFrom(t) % 10;
            // Six results in ten give type 0, three give type 1 and one gives type 2.
            const int type = kind <= 5 ? 0 : (kind <= 8 ? 1 : 2);
            if (type == wanted) {
                break;
            }
        }
        // Replays the two draws already examined to reach the third, which sets the column.
        std::uint32_t t = s;
        DrawFrom(t);
        DrawFrom(t);
        const int r = DrawFrom(t);
        // The range depends on the type: 10 to 189 for type 0, 0 to 169 for type 1 and 0 to 139
        // for type 2. The rightmost box of type 2 then ends at 139 + 60 = 199, well inside the
        // field.
        const int x = wanted == 0 ? r % 180 + 10 : (wanted == 1 ? r % 170 : r % 140);

        ClearSlots();
        // Ten frames count as passed, so the very next Update makes the check.
        M().m_spawnTimer = 10;
        m_rand.SetState(s);
        M().Update();
        ASSERT_EQ(M().m_active[0], 1) << "type " << wanted;
        EXPECT_EQ(M().m_type[0], wanted);
        EXPECT_EQ(M().m_pos[0].x, x);
        EXPECT_EQ(M().m_pos[0].y, 1 + M().m_types[wanted].m_speed); // moved in the same frame
        EXPECT_EQ(M().m_dir[0].y, 1);
        // Matching t means the frame took exactly three draws: the roll, the type and the column.
        EXPECT_EQ(m_rand.State(), t);
    }
}

// ---- damage, explosions, fragments, kill points ----

TEST_F(EnemyField, ADestroyedEnemyExplodesForTwentyFramesPerSizeAndGrows) {
    for (int size = 1; size <= 8; ++size) {
        ClearSlots();
        M().m_types[2].m_explosionSize = size;
        M().Spawn(90, 100, 0, 0, 2); // 60 x 50, 3 hit points
        // 3 hit points less 2 leave 1, so this hit must not start the explosion.
        M().Damage(2, 0);
        EXPECT_EQ(M().m_state[0], 0);
        EXPECT_EQ(M().m_hp[0], 1);
        M().Damage(1, 0);
        EXPECT_EQ(M().m_state[0], EXPLODING * size);
        // The area starts as the enemy's own box, from 90 to 150 across and from 100 to 150 down.
        EXPECT_EQ(M().m_explosionArea[0].left, 90);
        EXPECT_EQ(M().m_explosionArea[0].bottom, 150);
        ClearSlots(); // drop the fragments; the exploding enemy stays in slot 0
        // ClearSlots has freed slot 0 as well, so the exploding enemy is put back with the state
        // Damage gave it. The area is untouched by this.
        M().m_active[0] = 1;
        M().m_state[0] = EXPLODING * size;
        int frames = 0;
        while (M().m_active[0] == 1 && frames < 1000) {
            M().Update();
            ++frames;
        }
        // Size 1 takes 21 updates and size 8 takes 161, far below the limit of 1000 that keeps a
        // stuck explosion from looping forever.
        EXPECT_EQ(frames, 20 * size + 1) << "size " << size; // removed in the frame after
        // Grown by 2 on each side on 4 x size of those frames.
        EXPECT_EQ(M().m_explosionArea[0].left, 90 - 8 * size);
        EXPECT_EQ(M().m_explosionArea[0].right, 150 + 8 * size);
    }
}

TEST_F(EnemyField, TheExplosionIsDrawnScaledUnderItsArea) {
    M().Spawn(100, 100, 0, 0, 0);
    M().Damage(1, 0);
    M().Update();
    // (98, 98, 142, 142): the whole picture shrunk to 44 x 44.
    EXPECT_TRUE(BlockHolds(m_field, 98, 98, 44, 44, EXPLOSION_VALUE));
    // The right edge is exclusive, so column 142 is the first one past the picture, as 97 is the
    // last one before it.
    EXPECT_EQ(Pixel(m_field, 97, 120), 0);
    EXPECT_EQ(Pixel(m_field, 142, 120), 0);
}

TEST_F(EnemyField, AnExplosionAtTheEdgesIsTrimmedToThePlayfieldWithItsPictureInProportion) {
    struct EdgeCase {
        int x, y;
    };
    const EdgeCase cases[] = {{0, 0}, {200, 280}, {1, 2}, {200, 0}};
    for (const EdgeCase& c : cases) {
        ClearSlots();
        // Pixels left by the case before could make the drawing check pass without any drawing.
        m_field.Clear();
        M().Spawn(c.x, c.y, 0, 0, 0); // 40 x 40
        M().Damage(1, 0);
        // Called directly, so that no movement or spawn check takes part.
        M().UpdateExplosion(0);
        // Expected from the rule: area grown by 2, then each edge past the field trimmed.
        const host::Rect area = {c.x - 2, c.y - 2, c.x + 42, c.y + 42};
        // The picture is 50 pixels wide and the grown area 44, so each trimmed field pixel costs
        // about 1.14 picture pixels. At (0, 0) the left edge is -2, the product -2.27 is cut to
        // -2, and the source starts at column 2.
        const double scale = 50.0 / 44.0;
        host::Rect dest = area;
        host::Rect source = {0, 63, 50, 113};
        if (area.top <= 0) {
            dest.top = 0;
            source.top -= static_cast<int>(scale * area.top);
        }
        if (area.bottom >= 320) {
            dest.bottom = 319;
            source.bottom -= static_cast<int>(scale * (area.bottom - 320));
        }
        if (area.left <= 0) {
            dest.left = 0;
            source.left -= static_cast<int>(scale * area.left);
        }
        // The limit is 239, one less than the width. An area ending exactly at 240 would still
        // have its copy moved in to 239, but would lose nothing of the source because the excess
        // is 0.
        if (area.right >= 240) {
            dest.right = 239;
            source.right -= static_cast<int>(scale * (area.right - 240));
        }
        const host::Rect& d = M().m_explosionDest[0];
        const host::Rect& s = M().m_explosionSource[0];
        EXPECT_EQ(d.left, dest.left);
        EXPECT_EQ(d.top, dest.top);
        EXPECT_EQ(d.right, dest.right);
        EXPECT_EQ(d.bottom, dest.bottom);
        EXPECT_EQ(s.left, source.left);
        EXPECT_EQ(s.top, source.top);
        EXPECT_EQ(s.right, source.right);
        EXPECT_EQ(s.bottom, source.bottom);
        // The trimmed copy lies inside the playfield, so it is drawn.
        EXPECT_TRUE(BlockHolds(m_field, dest.left, dest.top, dest.right - dest.left,
                               dest.bottom - dest.top, EXPLOSION_VALUE))
            << c.x << ", " << c.y;
    }
    // The trimmed-off right column and bottom row stay empty.
    EXPECT_EQ(Pixel(m_field, 239, 10), 0);
}

// A 40x40 rock grown n times has an area 40 + 4n high and wide, reaching 2n past each edge
// it sits on. The picture loses trunc(50 / (40 + 4n) * 2n) pixels on that side: the scale is a
// fraction (not a whole-number quotient, which is 0 from n = 3 on), and the product is cut
// towards zero, not rounded and not floored (the top and left products are negative).
TEST_F(EnemyField, AGrowingExplosionCutsItsPictureByAFractionalScaleTruncatedTowardsZero) {
    struct GrowthCase {
        int growths;
        // Picture pixels lost on each trimmed side. For n = 10 the area is 80 wide, and 50 / 80 *
        // 20 = 12.5 gives 12.
        int cut; // worked out by hand from 50 / (40 + 4n) * 2n
    };
    const GrowthCase cases[] = {
        {1, 2},   // 2.27
        {5, 8},   // 8.33
        {10, 12}, // 12.5
        {20, 16}, // 16.67
        {30, 18}, // 18.75
    };
    struct Corner {
        int x, y;
        bool topLeft;
    };
    const Corner corners[] = {{0, 0, true}, {200, 280, false}};
    for (const Corner& corner : corners) {
        ClearSlots();
        M().m_types[0].m_explosionSize = 8; // 32 growths
        M().Spawn(corner.x, corner.y, 0, 0, 0);
        M().Damage(1, 0);
        int growths = 0;
        // Growth falls on frames 0, 5, 10 and so on up to 155, which makes 32 for size 8. The
        // bound of 200 lies past the removal in frame 160.
        for (int frame = 0; M().m_active[0] == 1 && frame < 200; ++frame) {
            M().UpdateExplosion(0);
            // Frame 160 is a multiple of 5 too, but the enemy is removed in it, so the activity
            // test is needed to keep the count from reaching 33.
            if (M().m_active[0] != 1 || frame % 5 != 0) {
                continue; // over, or a frame without growth
            }
            ++growths;
            for (const GrowthCase& c : cases) {
                if (c.growths != growths) {
                    continue;
                }
                const int n = c.growths;
                const host::Rect& d = M().m_explosionDest[0];
                const host::Rect& s = M().m_explosionSource[0];
                if (corner.topLeft) {
                    EXPECT_EQ(d.left, 0);
                    EXPECT_EQ(d.top, 0);
                    // The side that faces the field is not trimmed: the box of 40 just gains 2 per
                    // growth, 100 in all after 30.
                    EXPECT_EQ(d.right, 40 + 2 * n);
                    EXPECT_EQ(d.bottom, 40 + 2 * n);
                    EXPECT_EQ(s.left, c.cut) << n;
                    EXPECT_EQ(s.top, 63 + c.cut) << n;
                    EXPECT_EQ(s.right, 50);
                    EXPECT_EQ(s.bottom, 113);
                } else {
                    EXPECT_EQ(d.left, 200 - 2 * n);
                    EXPECT_EQ(d.top, 280 - 2 * n);
                    EXPECT_EQ(d.right, 239);
                    EXPECT_EQ(d.bottom, 319);
                    EXPECT_EQ(s.left, 0);
                    EXPECT_EQ(s.top, 63);
                    EXPECT_EQ(s.right, 50 - c.cut) << n;
                    EXPECT_EQ(s.bottom, 113 - c.cut) << n;
                }
            }
        }
        // Shows that the loop really got as far as the listed growths. If it ended early, the
        // checks inside would be skipped without a failure.
        EXPECT_EQ(growths, 32);
    }
}

TEST_F(EnemyField, AnExplosionGrownFarPastTheCornerStillLiesInsideThePlayfield) {
    M().m_types[0].m_explosionSize = 8;
    M().Spawn(0, 0, 0, 0, 0);
    M().Damage(1, 0);
    while (M().m_active[0] == 1) {
        M().Update();
        const host::Rect& d = M().m_explosionDest[0];
        const host::Rect& s = M().m_explosionSource[0];
        ASSERT_GE(d.left, 0);
        ASSERT_GE(d.top, 0);
        // Trimming more than the picture holds would turn the source rectangle inside out. Its top
        // may not rise above row 63 either, where the explosion picture starts on the sheet.
        ASSERT_LE(s.left, s.right);
        ASSERT_LE(s.top, s.bottom);
        ASSERT_GE(s.top, 63);
    }
    // The test does not clear the field, so the corner still shows the explosion after the slot is
    // free.
    EXPECT_EQ(Pixel(m_field, 0, 0), EXPLOSION_VALUE);
}

TEST_F(EnemyField, EveryHitSoundsAndADestructionSoundsItsExplosionSlot) {
    for (int size = 1; size <= 8; ++size) {
        ClearSlots();
        m_sound.Clear();
        M().m_types[3].m_explosionSize = size;
        M().Spawn(100, 100, 0, 0, 3); // 2 hit points
        M().Damage(1, 0);
        EXPECT_EQ(m_sound.Plays(5), 1);
        // Every hit plays slot 5, and the explosion plays slot size + 1. Size 4 makes both the
        // same slot, so the expected counts treat it apart.
        EXPECT_EQ(m_sound.Plays(size + 1), size + 1 == 5 ? 1 : 0);
        M().Damage(1, 0);
        // Two hits give two plays. With size 4 the explosion adds a third to the same slot.
        EXPECT_EQ(m_sound.Plays(5), size + 1 == 5 ? 3 : 2) << size;
        EXPECT_EQ(m_sound.Plays(size + 1), size + 1 == 5 ? 3 : 1) << size;
    }
}

TEST_F(EnemyField, SizeZeroLeavesTheEnemyAliveAndEveryHitDestroysItAgain) {
    M().m_types[0].m_explosionSize = 0;
    M().Spawn(50, 50, 0, 0, 0);
    M().Damage(1, 0);
    // The state is set to EXPLODING times the size, which is 0 here and the same as for a live
    // enemy. No explosion runs to free the slot, so the second hit scores the point of type 0
    // again.
    EXPECT_EQ(M().m_state[0], 0);
    EXPECT_EQ(M().m_hp[0], 0);
    M().Damage(1, 0);
    EXPECT_EQ(M().m_killPoints, 2);
    EXPECT_EQ(M().m_active[0], 1);
}

// Where a fragment starts and which way it flies, one step or none on each axis.
struct Fragment {
    int x, y, dx, dy;
};

TEST_F(EnemyField, TypeOneBurstsIntoFourFragmentsStraightOrDiagonalByTheDraw) {
    const int x = 50;
    const int y = 100;
    // Fragments are placed around a point 18 right of and 4 below the corner of type 1, here (68,
    // 104), at 15 across and 10 down from it.
    const int a = x + 18;
    const int b = y + 4;
    const Fragment straight[] = {
        {a, b - 10, 0, -1}, {a + 15, b, 1, 0}, {a, b + 10, 0, 1}, {a - 15, b, -1, 0}};
    const Fragment diagonal[] = {{a - 15, b - 10, -1, -1},
                                 {a + 15, b - 10, 1, -1},
                                 {a - 15, b + 10, -1, 1},
                                 {a + 15, b + 10, 1, 1}};
    for (int odd = 0; odd < 2; ++odd) {
        ClearSlots();
        M().m_killPoints = 0;
        M().Spawn(x, y, 0, 1, 1);
        // Set after Spawn and right before Damage, so that the draw deciding the pattern is the
        // next one. An even draw gives straight fragments, an odd one diagonal.
        m_rand.SetState(StateWhoseNextDraw([odd](int r) { return r % 2 == odd; }));
        M().Damage(2, 0);
        const Fragment* expected = odd ? diagonal : straight;
        for (int k = 0; k < 4; ++k) {
            // The destroyed enemy keeps slot 0 while it explodes, so the fragments fill slots 1 to
            // 4 in the order they are made.
            const int slot = k + 1;
            EXPECT_EQ(M().m_type[slot], 5);
            EXPECT_EQ(M().m_pos[slot].x, expected[k].x) << "fragment " << k;
            EXPECT_EQ(M().m_pos[slot].y, expected[k].y) << "fragment " << k;
            EXPECT_EQ(M().m_dir[slot].x, expected[k].dx) << "fragment " << k;
            EXPECT_EQ(M().m_dir[slot].y, expected[k].dy) << "fragment " << k;
        }
        EXPECT_EQ(M().m_active[5], 0);
        EXPECT_EQ(M().m_killPoints, 2);
    }
}

TEST_F(EnemyField, TypeTwoBurstsIntoEightFragmentsWithoutADraw) {
    M().Spawn(40, 60, 0, 1, 2);
    const std::uint32_t before = m_rand.State();
    M().Damage(3, 0);
    EXPECT_EQ(m_rand.State(), before);
    // For type 2 the offset is 26 and 12: 40 + 26 = 66 and 60 + 12 = 72. The four straight
    // fragments come first, then the four diagonal ones.
    const int a = 66;
    const int b = 72;
    const Fragment expected[] = {{a, b - 10, 0, -1},       {a + 15, b, 1, 0},
                                 {a, b + 10, 0, 1},        {a - 15, b, -1, 0},
                                 {a - 15, b - 10, -1, -1}, {a + 15, b - 10, 1, -1},
                                 {a - 15, b + 10, -1, 1},  {a + 15, b + 10, 1, 1}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(M().m_pos[k + 1].x, expected[k].x) << k;
        EXPECT_EQ(M().m_pos[k + 1].y, expected[k].y) << k;
        EXPECT_EQ(M().m_dir[k + 1].x, expected[k].dx) << k;
        EXPECT_EQ(M().m_dir[k + 1].y, expected[k].dy) << k;
    }
    EXPECT_EQ(M().m_killPoints, 3);
}

TEST_F(EnemyField, WithAFullTableFragmentsAreLostButTheDrawAndThePointsStay) {
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        // Slot 0 holds the type that bursts. The other 39 are type 0, so a fragment of type 5 that
        // overwrote one would be noticed.
        M().Spawn(50, 100, 0, 0, i == 0 ? 1 : 0);
    }
    const std::uint32_t before = m_rand.State();
    M().Damage(2, 0);
    // The pattern is drawn even though no fragment finds room, so the generator moves on by
    // exactly one draw. Skipping it would change every later random result.
    EXPECT_EQ(m_rand.State(), Advance(before, 1));
    for (int i = 1; i < MAX_ENEMIES; ++i) {
        EXPECT_EQ(M().m_type[i], 0);
    }
    EXPECT_EQ(M().m_killPoints, 2);
}

TEST_F(EnemyField, KillPointsAreOneTwoThreeForTheRocksAndNothingForOthers) {
    const int points[] = {1, 2, 3, 0, 0, 0};
    for (int type = 0; type < 6; ++type) {
        ClearSlots();
        M().m_killPoints = 0;
        M().Spawn(100, 100, 0, 0, type);
        // More than the 3 hit points of type 2, so a single blow is enough for each of the rocks.
        M().Damage(10, 0);
        EXPECT_EQ(M().m_killPoints, points[type]) << "type " << type;
    }
}

struct GaugeCase {
    int gauge;
    int killPoints;
    int after;
};

TEST_F(EnemyField, ChargeGaugeAddsThreePerPointAndWrapsPastAHundred) {
    const GaugeCase cases[] = {{97, 1, 100}, {98, 1, 1}, {99, 1, 2}, {0, 6, 18}, {90, 0, 90}};
    // A sum of exactly 100 stays, and a larger one loses 100: 97 + 3 = 100, 98 + 3 = 101 gives 1,
    // and 99 + 3 = 102 gives 2.
    for (const GaugeCase& c : cases) {
        m_ship.m_specialGauge = c.gauge;
        M().m_killPoints = c.killPoints;
        M().ChargeGauge(m_ship);
        EXPECT_EQ(m_ship.m_specialGauge, c.after) << c.gauge << " + " << c.killPoints;
        // The points are used up by the call, so charging again without a new kill adds nothing.
        EXPECT_EQ(M().m_killPoints, 0);
    }
}

} // namespace

#include "enemies/EnemyFieldFixture.h"

#include <gtest/gtest.h>

using namespace actors_test;

namespace {

// ---- bullets against enemies ----

struct ShotCase {
    const char* what;
    int type;
    int width, height; // box put into the type record; 0 keeps the loaded one
    int bx, by;        // bullet, relative to the enemy's corner
    bool hits;
};

TEST_F(EnemyField, KindZeroBulletsStrikeRocksByTheirEllipseAndOthersByTheirBox) {
    const ShotCase cases[] = {
        {"rock edge on the left", 0, 40, 40, 0, 20, true},
        {"rock edge on the right, outside the box", 0, 40, 40, 40, 20, true},
        {"rock just off its edge", 0, 40, 40, 0, 19, false},
        {"rock corner of the box", 0, 40, 40, 0, 0, false},
        {"rock 30 wide at x + 30", 0, 30, 40, 30, 20, true},
        {"rock 30 wide at x + 31", 0, 30, 40, 31, 20, false},
        {"rock 31 wide at x + 30", 0, 31, 40, 30, 20, true},
        {"rock 31 wide at x + 31", 0, 31, 40, 31, 20, false},
        {"box left edge", 3, 0, 0, 0, 15, true},
        {"box top edge", 3, 0, 0, 15, 0, true},
        {"box right edge", 3, 0, 0, 30, 15, false},
        {"box bottom edge", 3, 0, 0, 15, 30, false},
        {"box corner", 5, 0, 0, 0, 0, true},
    };
    for (const ShotCase& c : cases) {
        ClearSlots();
        m_pool.Reset();
        M().LoadEnemyData();
        if (c.width != 0) {
            M().m_types[c.type].m_width = c.width;
            M().m_types[c.type].m_height = c.height;
        }
        M().Spawn(100, 100, 0, 0, c.type);
        M().m_hp[0] = 5;
        m_pool.Fire(100 + c.bx, 100 + c.by, 0, -1, 0);
        M().CheckShots(m_pool);
        EXPECT_EQ(M().m_hp[0], c.hits ? 4 : 5) << c.what;
        EXPECT_EQ(m_pool.m_active[0], c.hits ? 0 : 1) << c.what;
    }
}

TEST_F(EnemyField, BulletsOfOtherKindsPassThroughEnemies) {
    M().Spawn(100, 100, 0, 0, 3);
    for (int kind = 1; kind < DEFINED_BULLET_KINDS; ++kind) {
        m_pool.Fire(110, 110, 0, 1, kind);
    }
    M().CheckShots(m_pool);
    EXPECT_EQ(M().m_hp[0], 2);
    for (int slot = 0; slot < DEFINED_BULLET_KINDS - 1; ++slot) {
        EXPECT_EQ(m_pool.m_active[slot], 1);
    }
}

TEST_F(EnemyField, TwoBulletsInARockWithOneHitPointDestroyItTwice) {
    M().Spawn(50, 100, 0, 0, 1); // type 1: fragments and 2 points
    M().m_hp[0] = 1;
    m_pool.Fire(70, 115, 0, -1, 0);
    m_pool.Fire(72, 115, 0, -1, 0);
    const std::uint32_t before = m_rand.State();
    M().CheckShots(m_pool);
    EXPECT_EQ(m_pool.m_active[0], 0);
    EXPECT_EQ(m_pool.m_active[1], 0);
    EXPECT_EQ(M().m_killPoints, 4);
    EXPECT_EQ(M().m_state[0], EXPLODING * 2);      // the explosion started over
    EXPECT_EQ(m_rand.State(), Advance(before, 2)); // one fragment draw per destruction
    int fragments = 0;
    for (int i = 1; i < MAX_ENEMIES; ++i) {
        fragments += M().m_active[i] == 1 && M().m_type[i] == 5;
    }
    EXPECT_EQ(fragments, 8);
}

TEST_F(EnemyField, AnExplodingEnemyIsNotStruckByBulletsAndKeepsThem) {
    M().Spawn(100, 100, 0, 0, 3);
    M().Damage(2, 0);
    m_pool.Fire(110, 110, 0, -1, 0);
    M().CheckShots(m_pool);
    EXPECT_EQ(m_pool.m_active[0], 1);
    EXPECT_EQ(M().m_killPoints, 0);
}

// Three evasive enemies (30 x 30, 2 hit points set to 1) in a row, each touching the next.
struct ChainCase {
    const char* what;
    int slotOfBlast;   // the enemy already exploding
    int slotOfMiddle;  // touches the blast
    int slotOfFar;     // touches only the middle one
    bool farDestroyed; // in this frame's pass
};

TEST_F(EnemyField, ExplosionsDestroyTheirNeighboursAndChainWithinOnePassInSlotOrder) {
    const ChainCase cases[] = {
        // The middle one's explosion strikes in this pass when its slot comes after the
        // blast's, wherever the far one is.
        {"blast, middle, far in slot order", 0, 1, 2, true},
        {"far before the middle, both after the blast", 0, 2, 1, true},
        {"far first, then blast, then middle", 1, 2, 0, true},
        {"middle before the blast", 2, 1, 0, false},
        {"middle first", 2, 0, 1, false},
    };
    for (const ChainCase& c : cases) {
        ClearSlots();
        M().m_killPoints = 0;
        // Fill the three slots in order, then place each one.
        for (int i = 0; i < 3; ++i) {
            M().Spawn(0, 0, 0, 0, 3);
            M().m_hp[i] = 1;
        }
        M().m_pos[c.slotOfBlast] = {100, 100};
        M().m_pos[c.slotOfMiddle] = {125, 100}; // its left corners lie in the blast's box
        M().m_pos[c.slotOfFar] = {150, 100};    // touches the middle one's box only
        M().Damage(1, c.slotOfBlast);
        M().CheckShots(m_pool);
        EXPECT_GE(M().m_state[c.slotOfMiddle], EXPLODING) << c.what;
        EXPECT_EQ(M().m_state[c.slotOfFar] >= EXPLODING, c.farDestroyed) << c.what;
        // The next frame's pass always reaches the far one.
        M().CheckShots(m_pool);
        EXPECT_GE(M().m_state[c.slotOfFar], EXPLODING) << c.what;
    }
}

TEST_F(EnemyField, AnEnemyDestroyedByABulletStrikesNothingBeforeTheNextPass) {
    M().Spawn(100, 100, 0, 0, 3);
    M().Spawn(125, 100, 0, 0, 3);
    M().m_hp[0] = 1;
    M().m_hp[1] = 1;
    m_pool.Fire(110, 110, 0, -1, 0);
    M().CheckShots(m_pool);
    EXPECT_GE(M().m_state[0], EXPLODING);
    EXPECT_EQ(M().m_state[1], 0);
    M().CheckShots(m_pool);
    EXPECT_GE(M().m_state[1], EXPLODING);
}

TEST_F(EnemyField, AnEnemyInsideABlastTakesOneHitPerPassWhateverCornersAreInside) {
    M().Spawn(100, 100, 0, 0, 2); // 60 x 50, exploding below
    M().Spawn(110, 110, 0, 0, 3); // every corner inside the blast
    M().Damage(3, 0);
    // Drop the fragments of the blast: only the two enemies remain.
    for (int i = 2; i < MAX_ENEMIES; ++i) {
        M().m_active[i] = 0;
    }
    M().m_lastIndex = 1;
    M().CheckShots(m_pool);
    EXPECT_EQ(M().m_hp[1], 1);
    EXPECT_EQ(M().m_state[1], 0);
}

// ---- the laser ----

TEST_F(EnemyField, TheLaserStrikesTheLowestEnemyAboveTheShipInItsColumn) {
    // Column c = 100 + 15 = 115; evasive boxes are 30 x 30.
    M().Spawn(100, 50, 0, 0, 3);  // bottom 80
    M().Spawn(100, 100, 0, 0, 3); // bottom 130: the lowest above the ship
    M().Spawn(100, 170, 0, 0, 3); // bottom 200: equal to the ship's top, not struck
    M().Spawn(100, 220, 0, 0, 3); // below the ship
    M().FireLaser(100, 200);
    M().CheckShots(m_pool);
    EXPECT_EQ(M().m_laserTop, 130);
    EXPECT_EQ(M().m_hp[0], 2);
    EXPECT_EQ(M().m_hp[1], 1);
    EXPECT_EQ(M().m_hp[2], 2);
    EXPECT_EQ(M().m_hp[3], 2);
}

TEST_F(EnemyField, OfTwoWithTheSameBottomTheLowerSlotIsStruck) {
    M().Spawn(90, 100, 0, 0, 3);
    M().Spawn(100, 100, 0, 0, 4);
    M().FireLaser(100, 200);
    M().CheckShots(m_pool);
    EXPECT_EQ(M().m_hp[0], 1);
    EXPECT_EQ(M().m_hp[1], 2);
}

struct ColumnCase {
    int x;
    bool struck;
};

TEST_F(EnemyField, TheLaserColumnLiesStrictlyInsideTheBox) {
    // c = 115; the box is [x, x + 30).
    const ColumnCase cases[] = {{115, false}, {114, true}, {86, true}, {85, false}};
    for (const ColumnCase& c : cases) {
        ClearSlots();
        M().Spawn(c.x, 100, 0, 0, 3);
        M().FireLaser(100, 200);
        M().CheckShots(m_pool);
        EXPECT_EQ(M().m_hp[0] == 1, c.struck) << "x " << c.x;
        EXPECT_EQ(M().m_laserTop, c.struck ? 130 : 0) << "x " << c.x;
    }
}

TEST_F(EnemyField, TheLaserSkipsExplodingEnemiesAndTakesOneHitPointAFrame) {
    M().Spawn(100, 101, 0, 0, 3); // its blast just misses the one above
    M().Spawn(100, 50, 0, 0, 2);  // 60 x 50: bottom 100, hp 3
    M().Damage(2, 0);             // the lower one explodes
    for (int i = 2; i < MAX_ENEMIES; ++i) {
        M().m_active[i] = 0;
    }
    M().m_lastIndex = 1;
    for (int frame = 0; frame < 3; ++frame) {
        M().FireLaser(100, 200);
        M().CheckShots(m_pool);
        EXPECT_EQ(M().m_laserTop, 100);
        EXPECT_EQ(M().m_hp[1], 2 - frame);
    }
    EXPECT_GE(M().m_state[1], EXPLODING);
    M().FireLaser(100, 200);
    M().CheckShots(m_pool);
    EXPECT_EQ(M().m_laserTop, 0);
}

TEST_F(EnemyField, TheBeamRunsFromTheShipUpToWhatItStruckOrToTheTop) {
    struct BeamCase {
        int enemyY; // -1: no enemy
        int top;
    };
    const BeamCase cases[] = {{100, 130}, {-1, 0}};
    for (const BeamCase& c : cases) {
        ClearSlots();
        m_field.Clear();
        if (c.enemyY >= 0) {
            M().Spawn(100, c.enemyY, 0, 0, 3);
        }
        M().FireLaser(100, 200); // strikes at column 115
        M().CheckShots(m_pool);
        ASSERT_EQ(M().m_laserTop, c.top);
        for (int i = 0; i < MAX_ENEMIES; ++i) {
            M().m_active[i] = 0; // leave only the beam to be drawn
        }
        EXPECT_EQ(M().Draw(), 1);
        EXPECT_TRUE(BlockHolds(m_field, 100, c.top, 2, 200 - c.top, BEAM_VALUE));
        EXPECT_EQ(Pixel(m_field, 100, 200), 0);
        EXPECT_EQ(Pixel(m_field, 102, 150), 0);
        if (c.top > 0) {
            EXPECT_EQ(Pixel(m_field, 100, c.top - 1), 0);
        }
        EXPECT_EQ(M().m_laserFired, 0);
    }
}

TEST_F(EnemyField, ABeamWithNoHeightIsNotDrawnAndEndsNothing) {
    // A top left over from an earlier frame, below the ship.
    M().m_laserTop = 230;
    M().FireLaser(130, 200);
    EXPECT_EQ(ExitStatusOf([&] { M().Draw(); }), -1);
    EXPECT_EQ(M().m_laserFired, 0);
    EXPECT_EQ(Pixel(m_field, 130, 215), 0);
}

// ---- enemies against the ship ----

TEST_F(EnemyField, AShieldedShipIsNotTouched) {
    m_ship.m_shieldActive = 1;
    M().Spawn(m_ship.m_posX, m_ship.m_posY, 0, 0, 3);
    M().CheckShip(m_ship);
    EXPECT_EQ(m_ship.m_damage, 0);
}

struct TouchCase {
    const char* what;
    int type;
    int ex, ey; // enemy corner relative to the ship's
    bool touches;
};

TEST_F(EnemyField, EnemiesTouchTheShipAtItsFourTestPoints) {
    const TouchCase cases[] = {
        // Box types test (sx, sy + 35) and (sx + 30, sy + 35) at the bottom.
        {"box holds the lower-left point", 3, -29, 35, true},
        {"box just below it", 3, -29, 36, false},
        {"box holds the top-right point", 3, 30, -29, true},
        {"box one pixel right of it", 3, 31, -29, false},
        // Rocks test (sx, sy + 32) and their ellipse.
        {"rock's left edge on the lower-left point", 0, 0, 12, true},
        {"rock below the rounded test's points", 0, -1, 33, false},
        {"a box there touches", 3, -1, 33, true},
        {"rock's box corner on the ship but not its ellipse", 0, -39, -39, false},
        // A 40x40 rock's ellipse reaches one column only at its left and right ends (x and
        // x + 40, at y + 20): each case below puts such an end on one point alone.
        {"rock's right end on (sx, sy)", 0, -40, -20, true},
        {"rock's right end one pixel left of (sx, sy)", 0, -41, -20, false},
        {"rock's right end on (sx, sy + 32)", 0, -40, 12, true},
        {"rock's right end on (sx, sy + 35), which rocks do not test", 0, -40, 15, false},
        {"rock's left end on (sx + 30, sy + 32)", 0, 30, 12, true},
        {"rock's left end on (sx + 30, sy + 35), which rocks do not test", 0, 30, 15, false},
    };
    for (const TouchCase& c : cases) {
        ClearSlots();
        m_ship.Reset();
        M().Spawn(m_ship.m_posX + c.ex, m_ship.m_posY + c.ey, 0, 0, c.type);
        M().CheckShip(m_ship);
        EXPECT_EQ(m_ship.m_damage, c.touches ? 8 : 0) << c.what;
    }
}

TEST_F(EnemyField, ExplosionsTouchTheShipByTheirArea) {
    M().Spawn(m_ship.m_posX + 31, m_ship.m_posY + 36, 0, 0, 3); // clear of the ship
    M().CheckShip(m_ship);
    EXPECT_EQ(m_ship.m_damage, 0);
    M().Damage(2, 0);
    M().UpdateExplosion(0); // grows by 2: now holds (sx + 30, sy + 35)
    M().CheckShip(m_ship);
    EXPECT_EQ(m_ship.m_damage, 8);
}

struct BlastTouchCase {
    const char* what;
    host::Rect area; // relative to the ship's corner
    bool touches;
};

// An explosion tests (sx, sy), (sx, sy + 35), (sx + 30, sy), (sx + 30, sy + 35) against its area,
// right and bottom exclusive; each area below holds one of them or just misses it.
TEST_F(EnemyField, ExplosionsTouchTheShipAtItsFourBoxPoints) {
    const BlastTouchCase cases[] = {
        {"holds (sx, sy)", {-10, -10, 1, 1}, true},
        {"ends just left of (sx, sy)", {-10, -10, 0, 1}, false},
        {"holds (sx, sy + 35)", {-10, 35, 1, 45}, true},
        {"ends just above (sx, sy + 35)", {-10, 33, 1, 35}, false},
        {"holds (sx + 30, sy)", {30, -10, 40, 1}, true},
        {"starts just right of (sx + 30, sy)", {31, -10, 40, 1}, false},
        {"holds (sx + 30, sy + 35)", {30, 35, 31, 36}, true},
        {"starts just below (sx + 30, sy + 35)", {30, 36, 31, 40}, false},
    };
    for (const BlastTouchCase& c : cases) {
        ClearSlots();
        m_ship.Reset();
        const int sx = m_ship.m_posX;
        const int sy = m_ship.m_posY;
        // The enemy itself lies well away from the ship: only its blast can touch.
        M().Spawn(0, 0, 0, 0, 3);
        M().m_state[0] = EXPLODING;
        M().m_explosionArea[0] = {sx + c.area.left, sy + c.area.top, sx + c.area.right,
                                  sy + c.area.bottom};
        M().CheckShip(m_ship);
        EXPECT_EQ(m_ship.m_damage, c.touches ? 8 : 0) << c.what;
    }
}

TEST_F(EnemyField, ThreeEnemiesTouchingInOneFrameHitOnceBecauseOfTheKnockBack) {
    for (int i = 0; i < 3; ++i) {
        M().Spawn(m_ship.m_posX + i, m_ship.m_posY, 0, 0, 3);
    }
    const std::uint32_t before = m_rand.State();
    M().CheckShip(m_ship);
    EXPECT_EQ(m_ship.m_damage, 8);
    EXPECT_EQ(m_rand.State(), Advance(before, 1));
}

// ---- drawing ----

TEST_F(EnemyField, DrawShowsLiveEnemiesOnlyWithFrameZero) {
    Fill(m_enemySheet, M().m_types[3].m_frames[0], 33);
    Fill(m_enemySheet, M().m_types[5].m_frames[0], 55);
    Fill(m_enemySheet, M().m_types[5].m_frames[1], 56);
    M().Spawn(10, 20, 0, 0, 3);
    M().Spawn(100, 120, 0, 0, 5);
    M().Spawn(150, 150, 0, 0, 3);
    M().Damage(2, 2); // exploding: not drawn by Draw
    EXPECT_EQ(M().Draw(), 1);
    EXPECT_TRUE(BlockHolds(m_field, 10, 20, 30, 30, 33));
    EXPECT_TRUE(BlockHolds(m_field, 100, 120, 6, 6, 55));
    EXPECT_EQ(Pixel(m_field, 160, 160), 0);
}

TEST_F(EnemyField, AFragmentBornPastTheTopIsNotDrawnAndLeavesAtTheNextMove) {
    // A type-1 rock struck right at the top bursts upwards past the edge.
    M().Spawn(50, 2, 0, 1, 1);
    M().m_hp[0] = 1;
    m_rand.SetState(StateWhoseNextDraw([](int r) { return r % 2 == 0; }));
    m_pool.Fire(70, 15, 0, -1, 0);
    M().CheckShots(m_pool);
    ASSERT_EQ(M().m_pos[1].y, -4);
    EXPECT_EQ(ExitStatusOf([&] { M().Draw(); }), -1);
    M().Update();
    EXPECT_EQ(M().m_active[1], 0);
}

} // namespace

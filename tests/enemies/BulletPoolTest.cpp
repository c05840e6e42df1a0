/*
 * Drives a CBulletPool through firing, moving, removing, drawing and ship collision, and checks
 * its slot arrays directly. Fire takes the lowest free slot and raises m_lastIndex when needed;
 * scans go no further than that bound and rely on m_active to skip free slots. Update moves and
 * culls, Draw copies pictures from the bound sheet to the field, and CheckShip spends bullets on
 * the ship. Each test builds its own pool, so no slot state carries over between them.
 */
#include "enemies/ActorTestKit.h"
#include "enemies/CBulletPool.h"
#include "platform/CRandom.h"
#include "ship/CPlayerShip.h"

#include <gtest/gtest.h>

using namespace actors_test;

namespace {

TEST(BulletPool, EightyFirstBulletIsNotAddedAndFreedSlotsAreReusedLowestFirst) {
    CBulletPool pool;
    for (int i = 0; i < MAX_BULLETS; ++i) {
        ASSERT_EQ(pool.Fire(i, 10, 0, -1, 0), i);
    }
    EXPECT_EQ(pool.m_lastIndex, 79);
    EXPECT_EQ(pool.Fire(5, 5, 0, 1, 2), MAX_BULLETS);
    EXPECT_EQ(pool.m_pos[79].x, 79); // nothing was overwritten

    // The higher slot is freed first, so handing back the longest-free slot would give 40; the
    // search from the bottom gives 12.
    pool.Remove(40);
    pool.Remove(12);
    EXPECT_EQ(pool.Fire(1, 2, 0, 1, 3), 12);
    EXPECT_EQ(pool.m_kind[12], 3);
    EXPECT_EQ(pool.Fire(1, 2, 0, 1, 3), 40);
    EXPECT_EQ(pool.Fire(1, 2, 0, 1, 3), MAX_BULLETS);
}

// Remove lowers the bound only when given the slot at the bound, and never searches down for the
// next live one. The bound runs 2, 2, 1, 0, -1 here, so it may stand above the highest live
// bullet.
TEST(BulletPool, RemovingTheTopLowersTheBoundByOneAndSlotZeroMakesItMinusOne) {
    CBulletPool pool;
    pool.Fire(0, 0, 0, 0, 5);
    pool.Fire(0, 0, 0, 0, 5);
    pool.Fire(0, 0, 0, 0, 5);
    pool.Remove(1);
    EXPECT_EQ(pool.m_lastIndex, 2); // not the top: the bound stays
    pool.Remove(2);
    EXPECT_EQ(pool.m_lastIndex, 1); // one step, although slot 1 is free
    pool.Remove(1);
    EXPECT_EQ(pool.m_lastIndex, 0); // removing a freed top slot again still lowers it
    pool.Remove(0);
    EXPECT_EQ(pool.m_lastIndex, -1);

    // With the bound at -1 no scan visits slot 0, even when it is set by hand.
    pool.m_active[0] = 1;
    pool.m_kind[0] = 0;
    pool.m_pos[0] = {100, 100};
    pool.m_dir[0] = {0, 1};
    // A visited kind 0 bullet with direction (0, 1) would move to y 105.
    pool.Update();
    EXPECT_EQ(pool.m_pos[0].y, 100);
    // The flag set by hand must go, or Fire would find slot 0 taken.
    pool.m_active[0] = 0;

    EXPECT_EQ(pool.Fire(7, 8, 0, 1, 0), 0);
    EXPECT_EQ(pool.m_lastIndex, 0);
}

// A start position, a direction, and whether the bullet is still active after one Update. The
// cases come in pairs one pixel apart, around the kept range of x 0 to 219 and y 0 to 287.
struct CullCase {
    int x, y, dx, dy;
    bool stays;
};

TEST(BulletPool, UpdateKeepsABulletOnlyWhileItsCornerIsWithinTheCullingBounds) {
    // Kind 0 moves 5 pixels per unit of direction.
    const CullCase cases[] = {
        {214, 100, 1, 0, true},  // x 219 after the move
        {215, 100, 1, 0, false}, // x 220
        {100, 282, 0, 1, true},  // y 287
        {100, 283, 0, 1, false}, // y 288
        {4, 100, -1, 0, false},  // x -1
        {5, 100, -1, 0, true},   // x 0 stays
        {100, 4, 0, -1, false},  // y -1 goes
        {100, 5, 0, -1, true},   // y 0 stays
    };
    for (const CullCase& c : cases) {
        CBulletPool pool;
        pool.Fire(c.x, c.y, c.dx, c.dy, 0);
        pool.Update();
        EXPECT_EQ(pool.m_active[0] == 1, c.stays) << "from (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(pool.m_pos[0].x, c.x + 5 * c.dx); // a culled bullet keeps its position
    }
}

TEST(BulletPool, KindsMoveByTheirOwnSpeedAndKindFiveStandsStill) {
    const int speeds[DEFINED_BULLET_KINDS] = {5, 7, 10, 5, 3, 0, 10};
    for (int kind = 0; kind < DEFINED_BULLET_KINDS; ++kind) {
        CBulletPool pool;
        pool.Fire(100, 100, 1, 1, kind);
        for (int frame = 0; frame < 3; ++frame) {
            pool.Update();
        }
        // The fastest kinds end at 100 + 3 * 10 = 130 on both axes, well inside the culling
        // bounds, so every kind must still be active.
        EXPECT_EQ(pool.m_pos[0].x, 100 + 3 * speeds[kind]) << "kind " << kind;
        EXPECT_EQ(pool.m_pos[0].y, 100 + 3 * speeds[kind]) << "kind " << kind;
        EXPECT_EQ(pool.m_active[0], 1);
    }
}

TEST(BulletPool, KindsWithoutAPictureAreNotAdded) {
    CBulletPool pool;
    // A refused kind gives the same answer as a full pool: MAX_BULLETS, which is no slot index.
    EXPECT_EQ(pool.Fire(10, 10, 0, 1, 7), MAX_BULLETS);
    EXPECT_EQ(pool.Fire(10, 10, 0, 1, -1), MAX_BULLETS);
    EXPECT_EQ(pool.Fire(10, 10, 0, 1, BULLET_KINDS), MAX_BULLETS);
    EXPECT_EQ(pool.m_active[0], 0);
}

TEST(BulletPool, ResetFreesEverySlotButKeepsKindPositionAndDirection) {
    CBulletPool pool;
    pool.Fire(10, 20, 1, -1, 4);
    pool.Fire(30, 40, 0, 1, 6);
    pool.Reset();
    // Reset leaves the bound at 0, not at the -1 that removing slot 0 gives.
    EXPECT_EQ(pool.m_lastIndex, 0);
    EXPECT_EQ(pool.m_active[0], 0);
    EXPECT_EQ(pool.m_active[1], 0);
    EXPECT_EQ(pool.m_kind[1], 6);
    EXPECT_EQ(pool.m_pos[1].x, 30);
    EXPECT_EQ(pool.m_dir[1].y, 1);
}

TEST(BulletPool, DrawCopiesEachKindsPictureAtTheBulletsPosition) {
    CSurface sheet;
    CSurface field;
    MakeSurface(sheet, 50, 320);
    MakeSurface(field, 240, 320);
    CBulletPool pool;
    pool.Bind(&sheet, &field);
    for (int kind = 0; kind < DEFINED_BULLET_KINDS; ++kind) {
        // A value per kind shows which picture was copied, and none equals the cleared field's 0.
        Fill(sheet, pool.m_kindRects[kind], static_cast<std::uint8_t>(20 + kind));
    }
    pool.Fire(10, 10, 0, 0, 0);  // 9x9
    pool.Fire(100, 50, 0, 0, 4); // 19x19
    pool.Fire(200, 280, 0, 0, 5);
    EXPECT_EQ(pool.Draw(), 1);
    EXPECT_TRUE(BlockHolds(field, 10, 10, 9, 9, 20));
    // The 9 pixel picture covers x 10 to 18, so 19 is the first untouched column.
    EXPECT_EQ(Pixel(field, 19, 10), 0);
    EXPECT_TRUE(BlockHolds(field, 100, 50, 19, 19, 24));
    EXPECT_TRUE(BlockHolds(field, 200, 280, 6, 6, 25));
}

// With the ship at (100, 150), hits run from x 100 to 131 and from y 150 to 184.
struct ShipTouch {
    int bx, by;
    bool touches;
};

TEST(BulletPool, CheckShipUsesTheShipsBoxAndAnyKindOfBullet) {
    const ShipTouch cases[] = {
        {100, 150, true},  {131, 150, true}, {132, 150, false}, {100, 184, true},
        {100, 185, false}, {99, 150, false}, {100, 149, false},
    };
    CRandom rand; // a hit draws the knock-back's side
    ShipExplosionCycle explosion;
    for (const ShipTouch& c : cases) {
        CPlayerShip ship;
        ship.Share(&rand, &explosion);
        ship.m_posX = 100;
        ship.m_posY = 150;
        CBulletPool pool;
        pool.Fire(c.bx, c.by, 0, 0, 3);
        pool.CheckShip(ship);
        EXPECT_EQ(pool.m_active[0] == 0, c.touches) << c.bx << ", " << c.by;
        EXPECT_EQ(ship.m_damage, c.touches ? 5 : 0);
    }
}

TEST(BulletPool, AShieldedShipAbsorbsBulletsWithoutDamage) {
    // This ship gets no generator through Share; the shield prevents the knock-back, which is the
    // step that draws.
    CPlayerShip ship;
    ship.m_shieldActive = 1;
    CBulletPool pool;
    pool.Fire(ship.m_posX + 1, ship.m_posY + 1, 0, -1, 0); // the player's own shot counts too
    pool.Fire(ship.m_posX + 2, ship.m_posY + 2, 0, 1, 2);
    pool.CheckShip(ship);
    EXPECT_EQ(pool.m_active[0], 0);
    EXPECT_EQ(pool.m_active[1], 0);
    EXPECT_EQ(ship.m_damage, 0);
    EXPECT_EQ(ship.m_knockActive, 0);
}

TEST(BulletPool, TwoBulletsInOneFrameHitOnceBecauseOfTheKnockBack) {
    CRandom rand;
    ShipExplosionCycle explosion;
    CPlayerShip ship;
    ship.Share(&rand, &explosion);
    CBulletPool pool;
    pool.Fire(ship.m_posX + 1, ship.m_posY + 1, 0, 1, 0);
    pool.Fire(ship.m_posX + 2, ship.m_posY + 2, 0, 1, 0);
    pool.CheckShip(ship);
    EXPECT_EQ(pool.m_active[0], 0);
    EXPECT_EQ(pool.m_active[1], 0);
    // The first hit costs 5 and starts the knock-back; the second bullet is used up without adding
    // another 5.
    EXPECT_EQ(ship.m_damage, 5);
}

} // namespace

// The players' controls: keys and joystick into ship moves, laser, vulcan, attack, defence and
// the background's shift.
#include "QuietMatchTest.h"

#include "host/input/ScriptedJoystick.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

using namespace match_test;

namespace {

// Adds a way to set the exact held keys to the quiet-match fixture, which supplies the world, the
// battle and the ships.
class ControlsTest : public QuietMatchTest {
protected:
    // Releases everything before pressing, because held keys stay down in the shared keyboard
    // state until someone lets them go. An empty list therefore means no key at all.
    void HoldOnly(std::initializer_list<int> codes) {
        world.ReleaseAll();
        for (int c : codes) {
            world.Hold(c);
        }
    }
};

// One steering case: the level, the held direction keys and the velocity player 1's ship must have
// after a single frame. Positive x is right and positive y is down. The name becomes part of the
// test's name, so it must be unique and hold letters, digits or underscores only.
struct MoveCase {
    const char* name;
    int level;
    bool up, down, left, right;
    int velX, velY;
};

class MoveTest : public ControlsTest, public ::testing::WithParamInterface<MoveCase> {};

// Each case starts in a fresh world and runs ProcessControls once. Player 2's keys are never held,
// so a velocity on ship 1 would mean that one player's keys leak into the other's ship.
TEST_P(MoveTest, HeldKeysSteerTheShip) {
    const MoveCase& c = GetParam();
    Battle().SetLevel(c.level);
    const KeyBindings& k = world.P1();
    world.ReleaseAll();
    if (c.up) {
        world.Hold(k.m_keyUp);
    }
    if (c.down) {
        world.Hold(k.m_keyDown);
    }
    if (c.left) {
        world.Hold(k.m_keyLeft);
    }
    if (c.right) {
        world.Hold(k.m_keyRight);
    }
    Battle().ProcessControls();
    EXPECT_EQ(Ship(0).m_velX, c.velX);
    EXPECT_EQ(Ship(0).m_velY, c.velY);
    EXPECT_EQ(Ship(1).m_velX, 0);
    EXPECT_EQ(Ship(1).m_velY, 0);
}

// At levels 1 and 2 a key sets the full speed of 4 at once, and of two opposite keys down and left
// win. At level 3 a key adds only 1 per frame, so opposite keys add up to 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, MoveTest,
    ::testing::Values(MoveCase{"up", 2, true, false, false, false, 0, -4},
                      MoveCase{"down", 2, false, true, false, false, 0, 4},
                      MoveCase{"left", 1, false, false, true, false, -4, 0},
                      MoveCase{"right", 1, false, false, false, true, 4, 0},
                      MoveCase{"upAndDownGoDown", 2, true, true, false, false, 0, 4},
                      MoveCase{"rightAndLeftGoLeft", 2, false, false, true, true, -4, 0},
                      MoveCase{"upAndDownCancelAtLevel3", 3, true, true, false, false, 0, 0},
                      MoveCase{"rightAndLeftCancelAtLevel3", 3, false, false, true, true, 0, 0},
                      MoveCase{"upAtLevel3", 3, true, false, false, false, 0, -1}),
    [](const ::testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

// Every code from 1 to 255 is held while the bindings lie outside that range. Cutting a code down
// to its low byte would hit a held key: 100000 would become 160 and -1 would become 255.
TEST_F(ControlsTest, CodesOutsideTheKeyTableAreNeverDown) {
    for (int code : {0, -1, 256, 100000, INT_MIN, INT_MAX}) {
        KeyBindings k;
        k.m_keyUp = k.m_keyDown = k.m_keyLeft = k.m_keyRight = code;
        k.m_keyActivate = k.m_keyAttack = k.m_keyDefend = code;
        Battle().m_keys[0] = k;
        Battle().m_keys[1] = k;
        for (int key = 1; key <= 255; ++key) {
            world.Hold(key);
        }
        // Gives the actions something to spend. With empty gauges a key wrongly read as down could
        // pass unnoticed, since neither the laser nor the shield could start.
        Ship(0).m_specialGauge = 5;
        Ship(0).m_laserEnergy = 5;
        Battle().ProcessControls();
        EXPECT_EQ(Ship(0).m_velX, 0) << code;
        EXPECT_EQ(Ship(0).m_velY, 0) << code;
        EXPECT_EQ(Ship(0).m_shieldActive, 0) << code;
        EXPECT_EQ(Ship(0).m_specialGauge, 5) << code;
        EXPECT_EQ(Ship(0).m_laserEnergy, 5) << code;
        EXPECT_TRUE(world.ActiveBullets(0).empty()) << code;
    }
}

// With activation held, the attack and defend keys stand for the special and the shield instead of
// laser and vulcan. The shield costs 1 of the gauge, so 5 becomes 4, while the laser energy stays
// at 3.
TEST_F(ControlsTest, ActivationWithBothActionKeysAttacksAndDefendsButFiresNothing) {
    const KeyBindings& k = world.P1();
    HoldOnly({k.m_keyActivate, k.m_keyAttack, k.m_keyDefend});
    Ship(0).m_specialGauge = 5; // too little to attack, enough to defend
    Ship(0).m_laserEnergy = 3;
    Battle().ProcessControls();
    EXPECT_EQ(Ship(0).m_shieldActive, 1);
    EXPECT_EQ(Ship(0).m_specialGauge, 4);
    EXPECT_EQ(Ship(0).m_laserEnergy, 3);
    EXPECT_EQ(Battle().m_enemies[0].m_laserFired, 0);
    EXPECT_TRUE(world.ActiveBullets(0).empty());

    // With the gauge for a special the attack comes first and leaves nothing to defend with.
    Ship(0).m_shieldActive = 0;
    // A gauge of 30 buys the four-side volley and is spent whole. The shield flag was cleared just
    // before, so a 1 left over from the first half cannot be taken for a new shield.
    Ship(0).m_specialGauge = 30;
    Battle().ProcessControls();
    EXPECT_EQ(Battle().m_specials[0].m_activeEffect, EFFECT_FOUR_SIDE_VOLLEY);
    EXPECT_EQ(Ship(0).m_specialGauge, 0);
    EXPECT_EQ(Ship(0).m_shieldActive, 0);
}

// The gauge of 50 is more than the 30 that buys a special, so an unchanged gauge shows that
// activation only modifies the other keys.
TEST_F(ControlsTest, ActivationKeyAloneDoesNothing) {
    HoldOnly({world.P1().m_keyActivate});
    Ship(0).m_specialGauge = 50;
    Ship(0).m_laserEnergy = 3;
    Battle().ProcessControls();
    EXPECT_EQ(Ship(0).m_specialGauge, 50);
    EXPECT_EQ(Ship(0).m_shieldActive, 0);
    EXPECT_EQ(Ship(0).m_laserEnergy, 3);
    EXPECT_TRUE(world.ActiveBullets(0).empty());
}

TEST_F(ControlsTest, LaserAndVulcanKeysTogetherFireBoth) {
    const KeyBindings& k = world.P1();
    HoldOnly({k.m_keyAttack, k.m_keyDefend});
    Ship(0).m_posX = 70;
    Ship(0).m_posY = 150;
    Ship(0).m_laserEnergy = 3;
    Battle().ProcessControls();
    EXPECT_EQ(Ship(0).m_laserEnergy, 2);
    EXPECT_EQ(Battle().m_enemies[0].m_laserFired, 1);
    // The laser is noted in the enemy manager of the shooter's own side. It starts 20 to the right
    // of the ship's position, 70 + 20 = 90, and at the ship's own height.
    EXPECT_EQ(Battle().m_enemies[0].m_laserX, 90);
    EXPECT_EQ(Battle().m_enemies[0].m_laserY, 150);
    const std::vector<int> shots = world.ActiveBullets(0);
    // Must stop the test on failure, because shots[0] is used as an index below.
    ASSERT_EQ(shots.size(), 1u);
    const CBulletPool& pool = Battle().m_bullets[0];
    EXPECT_EQ(pool.m_kind[shots[0]], 0);
    EXPECT_EQ(pool.m_pos[shots[0]].x, 70);
    EXPECT_EQ(pool.m_pos[shots[0]].y, 150);
    EXPECT_EQ(pool.m_dir[shots[0]].x, 0);
    EXPECT_EQ(pool.m_dir[shots[0]].y, -1);
    // The opponent's side is untouched.
    EXPECT_EQ(Battle().m_enemies[1].m_laserFired, 0);
    EXPECT_TRUE(world.ActiveBullets(1).empty());
}

// Each shot costs 1 energy, so 2 units cover frames 1 and 2, and frames 3 and 4 fire nothing.
TEST_F(ControlsTest, LaserFiresEveryFrameWhileEnergyLastsAndNotWithout) {
    HoldOnly({world.P1().m_keyAttack});
    Ship(0).m_laserEnergy = 2;
    for (int frame = 1; frame <= 4; ++frame) {
        // Cleared by hand so that a 1 can only come from this frame's controls.
        Battle().m_enemies[0].m_laserFired = 0;
        Battle().ProcessControls();
        EXPECT_EQ(Battle().m_enemies[0].m_laserFired, frame <= 2 ? 1 : 0) << frame;
    }
    EXPECT_EQ(Ship(0).m_laserEnergy, 0);
}

// The delay counter is 0 right after a shot and grows with the frames up to 6. A round's reset
// clears the bullets but not the counter, so a key still held must wait out the rest of the delay.
TEST_F(ControlsTest, VulcanFiresAtOnceThenEveryThirdFrameAndItsDelayOutlivesTheRound) {
    HoldOnly({world.P1().m_keyDefend});
    std::vector<int> shotFrames;
    for (int frame = 1; frame <= 10; ++frame) {
        // Comparing sizes finds a shot only as long as no bullet leaves the pool. That holds here
        // because the loop runs the controls alone, not whole steps.
        const std::size_t before = world.ActiveBullets(0).size();
        Battle().ProcessControls();
        if (world.ActiveBullets(0).size() > before) {
            shotFrames.push_back(frame);
        }
    }
    EXPECT_EQ(shotFrames, (std::vector<int>{1, 4, 7, 10}));
    EXPECT_EQ(Battle().m_vulcanDelay[0], 0);
    EXPECT_EQ(Battle().m_vulcanDelay[1], 6); // never above 6
    Battle().ResetRound();
    EXPECT_EQ(Battle().m_vulcanDelay[0], 0);
    Battle().ProcessControls();
    EXPECT_TRUE(world.ActiveBullets(0).empty()) << "one frame after a shot, no new one";
}

// Reading a key does not use it up: each player's bindings are looked up on their own, so one key
// can steer both ships.
TEST_F(ControlsTest, BothPlayersReactToAKeyTheyShare) {
    Battle().m_keys[1].m_keyUp = Battle().m_keys[0].m_keyUp;
    HoldOnly({world.P1().m_keyUp});
    Battle().ProcessControls();
    EXPECT_EQ(Ship(0).m_velY, -4);
    EXPECT_EQ(Ship(1).m_velY, -4);
}

// The shift is half the velocity. Far stars move against it once and near stars three times, so a
// velocity of 4 moves them by 2 and 6. Index 1 must stay put, since ship 1 does not move.
TEST_F(ControlsTest, StarsShiftAgainstTheShip) {
    Battle().SetLevel(2);
    HoldOnly({world.P1().m_keyUp, world.P1().m_keyRight});
    const int farX = Battle().m_farStarX[0], farY = Battle().m_farStarY[0];
    const int nearX = Battle().m_nearStarX[0], nearY = Battle().m_nearStarY[0];
    Battle().ProcessControls(); // velocity (4, -4): shift (2, -2)
    EXPECT_EQ(Battle().m_farStarX[0], farX - 2);
    EXPECT_EQ(Battle().m_farStarY[0], farY + 2);
    EXPECT_EQ(Battle().m_nearStarX[0], nearX - 6);
    EXPECT_EQ(Battle().m_nearStarY[0], nearY + 6);
    EXPECT_EQ(Battle().m_farStarX[1], 100);

    Battle().SetLevel(3);
    // With no key held at level 3 the velocity set here still counts. Rounding -3 / 2 down would
    // give -2 and move the stars by 2 and 6 instead of 1 and 3.
    Ship(0).m_velX = -3; // shift -1: truncated toward zero
    Ship(0).m_velY = 0;
    HoldOnly({});
    Battle().ProcessControls();
    EXPECT_EQ(Battle().m_farStarX[0], farX - 2 + 1);
    EXPECT_EQ(Battle().m_nearStarX[0], nearX - 6 + 3);
}

// Joystick ------------------------------------------------------------------------------------

class JoystickControlsTest : public ::testing::Test {
protected:
    JoystickControlsTest() : world(&stick) {}
    void SetUp() override {
        world.Start();
        world.Quiet();
        ASSERT_TRUE(world.input.m_hasJoystick);
        world.Battle().m_keys[0].m_useJoystick = 1;
    }
    CPlayerShip& Ship(int i) { return world.Battle().m_ships[i]; }
    // Declared before the world so that it is built first and destroyed last, as the world keeps
    // the stick installed for its whole life.
    host::ScriptedJoystick stick;
    MatchWorld world;
};

TEST_F(JoystickControlsTest, StickPastHalfWaySteersOnlyThePlayerWhoUsesIt) {
    struct Case {
        int x, y, velX, velY;
    };
    // The axes must go strictly beyond 500: 501 steers at the full 4, while exactly 500 does
    // nothing. Player 1 alone has the joystick switched on, so ship 1 must stay still.
    for (const Case& c : {Case{0, -1000, 0, -4}, Case{0, 1000, 0, 4}, Case{-501, 0, -4, 0},
                          Case{501, 0, 4, 0}, Case{500, -500, 0, 0}, Case{-500, 500, 0, 0}}) {
        Ship(0).m_velX = Ship(0).m_velY = 0;
        stick.SetState(c.x, c.y, 0);
        world.Battle().ProcessControls();
        EXPECT_EQ(Ship(0).m_velX, c.velX) << c.x << "," << c.y;
        EXPECT_EQ(Ship(0).m_velY, c.velY) << c.x << "," << c.y;
        EXPECT_EQ(Ship(1).m_velX, 0);
        EXPECT_EQ(Ship(1).m_velY, 0);
    }
}

// Bits 0 to 3 are vulcan, laser, attack and defence. Special and shield have buttons of their own
// here, so no activation is needed. Each SetState replaces the whole set, which lets go of the
// button before.
TEST_F(JoystickControlsTest, ButtonsFireVulcanLaserAttackAndDefence) {
    Ship(0).m_laserEnergy = 5;
    stick.SetState(0, 0, 1u << 0);
    world.Battle().ProcessControls();
    EXPECT_EQ(world.ActiveBullets(0).size(), 1u);

    stick.SetState(0, 0, 1u << 1);
    world.Battle().ProcessControls();
    EXPECT_EQ(Ship(0).m_laserEnergy, 4);
    EXPECT_EQ(world.Battle().m_enemies[0].m_laserFired, 1);

    Ship(0).m_specialGauge = 5;
    stick.SetState(0, 0, 1u << 3);
    world.Battle().ProcessControls();
    EXPECT_EQ(Ship(0).m_shieldActive, 1);
    EXPECT_EQ(Ship(0).m_specialGauge, 4);

    // The size of the gauge chooses the special: 70 gives the eight-way burst where 30 gave the
    // four-side volley, and again all of it is spent.
    Ship(0).m_specialGauge = 70;
    stick.SetState(0, 0, 1u << 2);
    world.Battle().ProcessControls();
    EXPECT_EQ(world.Battle().m_specials[0].m_activeEffect, EFFECT_EIGHT_WAY_BURST);
    EXPECT_EQ(Ship(0).m_specialGauge, 0);
}

TEST_F(JoystickControlsTest, TwoPlayersOnTheOneJoystickBothFollowIt) {
    world.Battle().m_keys[1].m_useJoystick = 1;
    stick.SetState(1000, 0, 0);
    world.Battle().ProcessControls();
    EXPECT_EQ(Ship(0).m_velX, 4);
    EXPECT_EQ(Ship(1).m_velX, 4);
}

// Outside the joystick fixture, because that one installs a stick. Wanting a joystick is not
// enough: without one present, the player's key bindings are read as usual.
TEST(ControlsWithoutJoystickTest, AJoystickPlayerWithoutAJoystickPlaysWithTheKeyboard) {
    MatchWorld world;
    world.Start();
    world.Quiet();
    ASSERT_FALSE(world.input.m_hasJoystick);
    world.Battle().m_keys[0].m_useJoystick = 1;
    world.Hold(world.P1().m_keyLeft);
    world.Battle().ProcessControls();
    EXPECT_EQ(world.Battle().m_ships[0].m_velX, -4);
}

} // namespace

// Whole rounds through CBattle::Step: the defeat tests, the end-of-round sequence with its
// pictures, the reset and the next round; effects that run on across the reset.
#include "QuietMatchTest.h"

#include <gtest/gtest.h>

using namespace match_test;

namespace {

// Drives whole rounds by planting damage, gauge points or a resting bullet and then stepping the
// match a counted number of frames. Within a frame the defeat test comes before the collisions, so
// damage dealt by a hit is judged one frame later. The frame that sets a result is end frame 1;
// the result stands through end frame 260, and the next step resets the round and credits the win.
// The tests check state, bullet pools and pixels at the frames where these change. Several launch
// a special first, to see what of it outlives the reset.
class RoundTest : public QuietMatchTest {
protected:
    // A bullet that never moves, lying on the ship of the pool's player.
    void BulletOnShip(int player) {
        // The zeros are the velocity and the last argument is the bullet kind, which the tests
        // look up again as kind 5. Its hit costs 5 points, which is why ships start at 95 to reach
        // exactly 100.
        Battle().m_bullets[player].Fire(Ship(player).m_posX + 5, Ship(player).m_posY + 5, 0, 0, 5);
    }
    // The edges are left, top, right and bottom, so y is the only thing that changes while the
    // picture slides.
    static host::Rect WinAt(int y) { return {35, y, 35 + 170, y + 62}; }
    static host::Rect LoseAt(int y) { return {10, y, 10 + 220, y + 58}; }
};

TEST_F(RoundTest, BothShipsBeatenInOneFrameGivePlayerOneTheRound) {
    Ship(0).m_damage = 95;
    Ship(1).m_damage = 95;
    BulletOnShip(0);
    BulletOnShip(1);
    Battle().Step(); // the hits: both reach 100 after this frame's defeat test
    ASSERT_EQ(Ship(0).m_damage, 100);
    ASSERT_EQ(Ship(1).m_damage, 100);
    EXPECT_EQ(Battle().m_roundResult, RESULT_NONE);

    // The frame that sets the result already counts as end frame 1. Both ships are marked
    // destroyed, yet only one result can stand, and it is the one that favours player 1.
    Battle().Step(); // end frame 1
    EXPECT_EQ(Battle().m_roundResult, RESULT_PLAYER2_BEATEN);
    EXPECT_EQ(Ship(0).m_destroyed, 1);
    EXPECT_EQ(Ship(1).m_destroyed, 1);
    EXPECT_EQ(Battle().m_endFrame, 1);

    // No control and no hit while the result stands.
    world.Hold(world.P1().m_keyDefend);
    // This bullet must still be in the pool after the loop: a single collision test would use it
    // up, as it did the one fired before the first step.
    BulletOnShip(1);
    for (int endFrame = 2; endFrame <= 260; ++endFrame) {
        Battle().Step();
        ASSERT_EQ(Battle().m_roundResult, RESULT_PLAYER2_BEATEN) << endFrame;
        ASSERT_EQ(Battle().m_endFrame, endFrame);
        ASSERT_TRUE(world.ActiveBullets(0, 0).empty()) << endFrame;
        // The flag turns to 1 at end frame 30 and stays there, so the song is started once and not
        // again in each later frame.
        ASSERT_EQ(Battle().m_jingleStarted, endFrame >= 30 ? 1 : 0) << endFrame;
        if (endFrame == 30) {
            EXPECT_FALSE(world.AreaHolds(0, WinAt(0), WIN_VALUE));
        }
        if (endFrame == 31) {
            // Player 1 won: Win on the left from the top, Lose on the right from y 260.
            EXPECT_TRUE(world.AreaHolds(0, WinAt(0), WIN_VALUE));
            EXPECT_TRUE(world.AreaHolds(1, LoseAt(260), LOSE_VALUE));
        }
        // The slide is the end frame less 31, one pixel a frame: at end frame 100 it is 69, so Win
        // is at y 69 and Lose at 260 - 69 = 191.
        if (endFrame == 100) {
            EXPECT_TRUE(world.AreaHolds(0, WinAt(69), WIN_VALUE));
            EXPECT_TRUE(world.AreaHolds(1, LoseAt(260 - 69), LOSE_VALUE));
        }
        // The slide stops at 131, reached at end frame 162 (162 - 31). Lose then rests at 260 -
        // 131 = 129, and end frame 260 shows both pictures still in place.
        if (endFrame == 162 || endFrame == 260) {
            EXPECT_TRUE(world.AreaHolds(0, WinAt(131), WIN_VALUE)) << endFrame;
            EXPECT_TRUE(world.AreaHolds(1, LoseAt(129), LOSE_VALUE)) << endFrame;
        }
    }
    EXPECT_EQ(Battle().m_resultSlide, 131);
    EXPECT_EQ(world.ActiveBullets(1, 5).size(), 1u) << "no collision test ran";
    // The win is credited by the reset, not when the result is set.
    EXPECT_EQ(Ship(0).m_wins, 0);

    world.ReleaseAll();
    Battle().Step(); // end frame 261: the reset
    EXPECT_EQ(Battle().m_roundResult, RESULT_NONE);
    EXPECT_EQ(Ship(0).m_wins, 1);
    EXPECT_EQ(Ship(1).m_wins, 0);
    EXPECT_EQ(Battle().m_endFrame, 0);
    EXPECT_EQ(Battle().m_resultSlide, 0);
    EXPECT_EQ(Battle().m_jingleStarted, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Ship(i).m_damage, 0);
        EXPECT_EQ(Ship(i).m_destroyed, 0);
        EXPECT_EQ(Ship(i).m_posX, 110);
        EXPECT_EQ(Ship(i).m_posY, 200);
        EXPECT_EQ(Ship(i).m_specialGauge, 0);
        EXPECT_TRUE(world.ActiveBullets(i).empty());
        EXPECT_TRUE(world.ActiveEnemies(i).empty());
    }
    EXPECT_FALSE(world.AreaHolds(0, WinAt(131), WIN_VALUE)) << "the frame of the reset shows none";

    // The next round plays: the controls are back.
    world.Hold(world.P1().m_keyDefend);
    Battle().Step();
    EXPECT_EQ(world.ActiveBullets(0, 0).size(), 1u);
    EXPECT_EQ(Battle().m_roundResult, RESULT_NONE);
}

TEST_F(RoundTest, PlayerTwoWinsWhenOnlyPlayerOneIsBeaten) {
    Ship(0).m_damage = 100;
    Battle().Step();
    EXPECT_EQ(Battle().m_roundResult, RESULT_PLAYER1_BEATEN);
    // The step above was end frame 1, so 30 more make 31, the first frame with pictures; 230 more
    // make 261, the reset.
    world.Steps(30); // end frame 31
    EXPECT_TRUE(world.AreaHolds(0, LoseAt(260), LOSE_VALUE));
    EXPECT_TRUE(world.AreaHolds(1, WinAt(0), WIN_VALUE));
    world.Steps(230); // end frame 261
    EXPECT_EQ(Battle().m_roundResult, RESULT_NONE);
    EXPECT_EQ(Ship(0).m_wins, 0);
    EXPECT_EQ(Ship(1).m_wins, 1);
}

// The bullet would take ship 0 to 5 points if collisions ran in this frame. Damage 0 and the
// bullet still in its pool show that a result stops them at once, not from the next frame on.
TEST_F(RoundTest, AResultSetByTheDefeatTestSuppressesThatFramesCollisions) {
    Ship(1).m_damage = 100;
    BulletOnShip(0);
    Battle().Step();
    EXPECT_EQ(Battle().m_roundResult, RESULT_PLAYER2_BEATEN);
    EXPECT_EQ(Ship(0).m_damage, 0);
    EXPECT_EQ(world.ActiveBullets(0, 5).size(), 1u);
}

TEST_F(RoundTest, WinsAndLevelsSurviveTheResetAndSoDoesTheBackground) {
    Battle().SetLevel(3);
    Ship(0).m_wins = 98;
    Ship(1).m_damage = 100;
    Battle().Step();
    world.Steps(260);
    ASSERT_EQ(Battle().m_roundResult, RESULT_NONE);
    EXPECT_EQ(Ship(0).m_wins, 99);
    EXPECT_EQ(Ship(0).m_level, 3);
    EXPECT_EQ(Battle().m_enemies[1].m_level, 3);
    // 262 frames so far (the first included) of 2 pixels from 100, wrapping at 318 to 1.
    int far = 100;
    // From 100 the value reaches 318 in the 109th frame and becomes 1. The other 153 frames add
    // 306, which gives 307; a reset that put the stars back would end elsewhere.
    for (int f = 0; f < 262; ++f) {
        far += 2;
        if (far >= 318) {
            far = 1;
        }
    }
    EXPECT_EQ(Battle().m_farStarY[0], far);
}

TEST_F(RoundTest, ATimedEffectRunsOnThroughTheRoundEndAndIntoTheNextRound) {
    Ship(0).m_specialGauge = 75; // the eight-way burst: 292 frames
    world.Hold(world.P1().m_keyActivate);
    world.Hold(world.P1().m_keyAttack);
    Battle().Step();
    world.ReleaseAll();
    // The damage is set only after the launch frame, because the controls do nothing once a result
    // stands.
    Ship(0).m_damage = 100;
    Battle().Step(); // frame 2: player 1 beaten
    ASSERT_EQ(Battle().m_roundResult, RESULT_PLAYER1_BEATEN);
    world.Steps(119); // frame 121: the first ring, during the round's end
    EXPECT_EQ(world.ActiveBullets(1, 3).size(), 8u);
    world.Steps(140); // frame 261: end frame 260
    EXPECT_EQ(Battle().m_roundResult, RESULT_PLAYER1_BEATEN);
    EXPECT_EQ(Battle().m_specials[0].m_caption, CAPTION_NONE);
    // This is frame 262 since the launch. The reset empties the bullet pools but leaves the effect
    // running.
    Battle().Step(); // the reset
    ASSERT_EQ(Battle().m_roundResult, RESULT_NONE);
    EXPECT_EQ(Battle().m_specials[0].m_activeEffect, EFFECT_EIGHT_WAY_BURST);
    EXPECT_TRUE(world.ActiveBullets(1).empty());
    Battle().Step();
    EXPECT_EQ(Battle().m_specials[0].m_activeEffect, EFFECT_EIGHT_WAY_BURST);
    EXPECT_EQ(Battle().m_specials[0].m_overlay, OVERLAY_NONE) << "drawn and cleared";
    // These bring the count to 303 frames since the launch, past the burst's 292, so the effect
    // must have ended by itself.
    world.Steps(40);
    EXPECT_EQ(Battle().m_specials[0].m_activeEffect, EFFECT_NONE);
}

TEST_F(RoundTest, AResetTakesTheCaptionButNotTheEffect) {
    Ship(0).m_specialGauge = 95;
    world.Hold(world.P1().m_keyActivate);
    world.Hold(world.P1().m_keyAttack);
    Battle().Step();
    world.ReleaseAll();
    ASSERT_EQ(Battle().m_specials[0].m_caption, 9);
    // Called directly, without a step, so that the values below show the reset alone and not
    // another frame of the effect.
    Battle().ResetRound();
    EXPECT_EQ(Battle().m_specials[0].m_caption, CAPTION_NONE);
    EXPECT_EQ(Battle().m_specials[0].m_captionTimer, 0);
    EXPECT_EQ(Battle().m_specials[0].m_activeEffect, EFFECT_TWIN_TURRETS);
    EXPECT_EQ(Battle().m_specials[0].m_launcherY, 1);
}

TEST_F(RoundTest, ASpiralWhoseBulletsAreOutEndsAfterTheReset) {
    Ship(0).m_specialGauge = 55;
    world.Hold(world.P1().m_keyActivate);
    world.Hold(world.P1().m_keyAttack);
    Battle().Step();
    world.ReleaseAll();
    // That makes 76 frames; the spiral's bullets come out in the 72nd, so they are flying when the
    // reset takes them away. With none left in the pool, the next frame ends the effect.
    world.Steps(75);
    ASSERT_FALSE(world.ActiveBullets(1, 5).empty());
    Battle().ResetRound();
    Battle().Step();
    EXPECT_EQ(Battle().m_specials[0].m_activeEffect, EFFECT_NONE);
}

TEST_F(RoundTest, ASplittingShotWaitingForItsFirstBulletEndsAfterTheReset) {
    Ship(0).m_specialGauge = 45;
    world.Hold(world.P1().m_keyActivate);
    world.Hold(world.P1().m_keyAttack);
    Battle().Step();
    world.ReleaseAll();
    world.Steps(10);
    // The effect is now waiting on this one bullet. Once the reset has removed it, the next frame
    // must end the effect without putting out the bullets of the split.
    ASSERT_EQ(world.ActiveBullets(1, 4).size(), 1u);
    Battle().ResetRound();
    Battle().Step();
    EXPECT_EQ(Battle().m_specials[0].m_activeEffect, EFFECT_NONE);
    EXPECT_TRUE(world.ActiveBullets(1, 4).empty());
}

} // namespace

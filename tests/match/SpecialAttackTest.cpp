// The ten specials, each launched from its gauge band by the attack keys, and the defence,
// through the controls and whole frames of the match.
#include "QuietMatchTest.h"

#include <gtest/gtest.h>

using namespace match_test;

namespace {

// A special of player i runs in m_specials[i] but acts on the other side: its caption, bullets and
// enemies belong to index 1 - i. The launching frame counts as frame 1, so after AttackFrame and
// Steps(n) the special has run n + 1 frames.
class AttackTest : public QuietMatchTest {
protected:
    CSpecialWeapon& Weapon(int i) { return Battle().m_specials[i]; }

    // Leaves both keys down. Tests that call ProcessControls directly use this and release the
    // keys themselves.
    void HoldAttack(int player) {
        const KeyBindings& k = Battle().m_keys[player];
        world.Hold(k.m_keyActivate);
        world.Hold(k.m_keyAttack);
    }
    // One frame with the attack keys of the player held.
    void AttackFrame(int player) {
        HoldAttack(player);
        Battle().Step();
        // Without the release, a gauge refilled later in the test would launch again by itself.
        world.ReleaseAll();
    }
    // Gives a pixel value and not a caption number, so compare it with CaptionValue.
    std::uint8_t CaptionShownOn(int playfield) {
        return world.Pixel(playfield, CAPTION_PROBE_X, CAPTION_PROBE_Y);
    }
};

// A gauge reading at launch and what it must lead to. Both ends of several bands are listed, since
// an off-by-one would show there.
struct BandCase {
    int gauge;
    int caption; // 100: none
    int effect;
};

class BandTest : public AttackTest, public ::testing::WithParamInterface<BandCase> {};

// From 20 up the caption is the gauge divided by ten, so 39 gives 3 and 100 gives 10. The lowest
// band, 10 to 19, breaks the pattern with caption 0, and below 10 nothing launches.
TEST_P(BandTest, TheGaugeBandChoosesTheSpecialAndItsCaption) {
    const BandCase& c = GetParam();
    Ship(0).m_specialGauge = c.gauge;
    AttackFrame(0);
    EXPECT_EQ(Weapon(0).m_caption, c.caption);
    EXPECT_EQ(Weapon(0).m_activeEffect, c.effect);
    // A launch spends the whole gauge, not just the band's ten: 19 drops to 0, while 9 launches
    // nothing and stays 9.
    EXPECT_EQ(Ship(0).m_specialGauge, c.caption == CAPTION_NONE ? c.gauge : 0);
    if (c.caption != CAPTION_NONE) {
        EXPECT_EQ(CaptionShownOn(1), CaptionValue(c.caption));
        EXPECT_EQ(Weapon(0).m_captionTimer, 1);
    }
    if (c.caption != CAPTION_NONE) {
        EXPECT_NE(CaptionShownOn(0), CaptionValue(c.caption)) << "never on the own side";
    }
    EXPECT_EQ(Weapon(1).m_caption, CAPTION_NONE);
}

// EFFECT_NONE beside a real caption marks specials that leave no effect running in the weapon:
// reinforcements (20), reversed controls (80) and the damage swap (100).
INSTANTIATE_TEST_SUITE_P(
    Bands, BandTest,
    ::testing::Values(BandCase{9, CAPTION_NONE, EFFECT_NONE}, BandCase{10, 0, EFFECT_AIMED_DROP},
                      BandCase{19, 0, EFFECT_AIMED_DROP}, BandCase{20, 2, EFFECT_NONE},
                      BandCase{29, 2, EFFECT_NONE}, BandCase{30, 3, EFFECT_FOUR_SIDE_VOLLEY},
                      BandCase{39, 3, EFFECT_FOUR_SIDE_VOLLEY},
                      BandCase{40, 4, EFFECT_SPLITTING_SHOT}, BandCase{50, 5, EFFECT_SPIRAL_BURST},
                      BandCase{60, 6, EFFECT_CROSSFIRE_DROP},
                      BandCase{70, 7, EFFECT_EIGHT_WAY_BURST}, BandCase{80, 8, EFFECT_NONE},
                      BandCase{89, 8, EFFECT_NONE}, BandCase{90, 9, EFFECT_TWIN_TURRETS},
                      BandCase{99, 9, EFFECT_TWIN_TURRETS}, BandCase{100, 10, EFFECT_NONE}));

TEST_F(AttackTest, PlayerTwosAttackLandsOnPlayerOnesSide) {
    Ship(1).m_specialGauge = 70;
    AttackFrame(1);
    EXPECT_EQ(Weapon(1).m_activeEffect, EFFECT_EIGHT_WAY_BURST);
    EXPECT_EQ(CaptionShownOn(0), CaptionValue(7));
    // The launcher is looked for one frame after the launch; the probe is its corner plus 15 each
    // way, (125, 17).
    Battle().Step();
    EXPECT_EQ(world.Pixel(0, 110 + 15, 2 + 15), LAUNCHER_VALUE); // the launcher at (110, 2)
    EXPECT_NE(world.Pixel(1, 110 + 15, 2 + 15), LAUNCHER_VALUE);
}

TEST_F(AttackTest, AimedDropFlashesTheOpponentsFieldInTheSixthFrameThenShoots) {
    Ship(0).m_specialGauge = 15;
    AttackFrame(0);
    for (int frame = 2; frame <= 5; ++frame) {
        Battle().Step();
        EXPECT_FALSE(world.AreaHolds(1, {0, 0, 239, 308}, FLASH_YELLOW)) << frame;
    }
    Battle().Step();
    // Everything but the status line, drawn after the flash, and the unseen last column.
    EXPECT_TRUE(world.AreaHolds(1, {0, 0, 239, 308}, FLASH_YELLOW));
    EXPECT_TRUE(world.AreaHolds(1, {0, 308, 239, 319}, STATUS_VALUE));
    EXPECT_FALSE(world.AreaHolds(0, {0, 0, 236, 308}, FLASH_YELLOW));
    // Frames 7 to 16 pass without a shot.
    world.Steps(10);
    EXPECT_TRUE(world.ActiveBullets(1, 2).empty());
    // Moved just before the firing frame: the shot's expected x of 50 goes with this position, not
    // with where the ship stood at launch.
    Ship(1).m_posX = 40;
    Battle().Step(); // frame 17: the first shot, moved once
    const std::vector<int> shots = world.ActiveBullets(1, 2);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(Battle().m_bullets[1].m_pos[shots[0]].x, 50);
    EXPECT_EQ(Battle().m_bullets[1].m_pos[shots[0]].y, 10);
}

// Replays the draws on the test's own copy of the generator. The opponent's heights 101 and 100
// lie on either side of the point where an extra draw per enemy begins.
TEST_F(AttackTest, ReinforcementsComeDownAtRandomColumnsOfTheTopEdge) {
    for (int sender = 0; sender < 2; ++sender) {
        for (int opponentY : {200, 101, 100, 16}) {
            SCOPED_TRACE(testing::Message() << "sender " << sender << " y " << opponentY);
            const int target = 1 - sender;
            // Clears the six enemies of the previous case, which would otherwise be counted again.
            Battle().m_enemies[0].Reset();
            Battle().m_enemies[1].Reset();
            Ship(target).m_posY = opponentY;
            Ship(sender).m_specialGauge = 25;
            std::uint32_t s = Battle().m_rand.State();
            HoldAttack(sender);
            // Just the controls and not a whole frame, so the enemies are seen where they were
            // placed and nothing else draws from the generator.
            Battle().ProcessControls();
            world.ReleaseAll();
            EXPECT_EQ(Ship(sender).m_specialGauge, 0);
            const std::vector<int> enemies = world.ActiveEnemies(target);
            ASSERT_EQ(enemies.size(), 6u);
            for (int i = 0; i < 6; ++i) {
                if (opponentY <= 100) {
                    DrawFrom(s); // one number drawn and not used
                }
                // Columns run from 0 to 206. At height 100 or less this is the second draw for the
                // enemy, making 12 draws for the six instead of 6.
                const int x = DrawFrom(s) % 207;
                const CEnemyManager& m = Battle().m_enemies[target];
                EXPECT_EQ(m.m_type[enemies[i]], sender == 0 ? 3 : 4);
                EXPECT_EQ(m.m_pos[enemies[i]].x, x);
                EXPECT_EQ(m.m_pos[enemies[i]].y, 0);
                EXPECT_EQ(m.m_dir[enemies[i]].x, 0);
                EXPECT_EQ(m.m_dir[enemies[i]].y, 0);
            }
            // Equal states prove that exactly the expected number of draws was made, including the
            // unused ones.
            EXPECT_EQ(Battle().m_rand.State(), s);
            EXPECT_TRUE(world.ActiveEnemies(sender).empty());
        }
    }
}

TEST_F(AttackTest, FourSideVolleyComesFromTheTopInItsThirtyEighthFrame) {
    Ship(0).m_specialGauge = 35;
    Ship(1).m_posX = 80;
    AttackFrame(0);
    // Frames 2 to 37; the volley must still be absent after the last of them.
    world.Steps(36);
    EXPECT_TRUE(world.ActiveBullets(1, 3).empty());
    Battle().Step();
    const std::vector<int> shots = world.ActiveBullets(1, 3);
    ASSERT_EQ(shots.size(), 10u);
    const CBulletPool& pool = Battle().m_bullets[1];
    for (int i = 0; i < 10; ++i) {
        // Start columns are 45, 60 and so on to 180. Those left of 90 lean right, 90 and 105 go
        // straight, and the rest lean left. After one move of 5 pixels the shot from 45 is at 50,
        // the one from 90 still at 90, and the one from 180 at 175.
        const int x = 45 + 15 * i;
        const int lean = x < 90 ? 1 : (x <= 105 ? 0 : -1);
        EXPECT_EQ(pool.m_pos[shots[i]].x, x + 5 * lean);
        EXPECT_EQ(pool.m_pos[shots[i]].y, 5);
    }
}

TEST_F(AttackTest, SplittingShotEndsWithoutSplittingWhenItHitsTheShipFirst) {
    // Puts the ship in the shot's way, so that the hit comes before the split.
    Ship(1).m_posX = 110;
    Ship(1).m_posY = 60;
    Ship(0).m_specialGauge = 45;
    AttackFrame(0);
    ASSERT_EQ(world.ActiveBullets(1, 4).size(), 1u);
    int frame = 1;
    // The limit of 100 frames turns an effect that does not end into a failed check instead of an
    // endless loop.
    while (Weapon(0).m_activeEffect && frame < 100) {
        Battle().Step();
        ++frame;
        // Checked in each frame, because a split would show as more than one bullet of this kind,
        // perhaps briefly.
        EXPECT_LE(world.ActiveBullets(1, 4).size(), 1u);
    }
    EXPECT_EQ(Weapon(0).m_activeEffect, EFFECT_NONE);
    EXPECT_LT(frame, 30);
    EXPECT_EQ(Ship(1).m_damage, 5);
    EXPECT_TRUE(world.ActiveBullets(1, 4).empty());
}

TEST_F(AttackTest, SpiralBurstPutsItsBulletsIntoTheOpponentsPool) {
    Ship(0).m_specialGauge = 55;
    AttackFrame(0);
    // Frames 2 to 71 stay empty; then all 72 bullets appear in a single frame.
    world.Steps(70);
    EXPECT_TRUE(world.ActiveBullets(1, 5).empty());
    Battle().Step(); // the 72nd frame
    EXPECT_EQ(world.ActiveBullets(1, 5).size(), 72u);
    EXPECT_TRUE(world.ActiveBullets(0, 5).empty());
}

TEST_F(AttackTest, CrossfireDropRisesFromRandomColumnsOfTheBottom) {
    Ship(0).m_specialGauge = 65;
    AttackFrame(0);
    world.Steps(5);
    EXPECT_TRUE(world.AreaHolds(1, {0, 0, 239, 308}, FLASH_YELLOW));
    world.Steps(10);
    // The state is taken right before frame 17, so the next two draws are the columns of the two
    // rising shots, each from 0 to 218 and in slot order.
    std::uint32_t s = Battle().m_rand.State();
    Battle().Step(); // frame 17; nothing else draws from the generator before the weapon
    const int x1 = DrawFrom(s) % 219;
    const int x2 = DrawFrom(s) % 219;
    const std::vector<int> rising = world.ActiveBullets(1, 6);
    ASSERT_EQ(rising.size(), 2u);
    const CBulletPool& pool = Battle().m_bullets[1];
    EXPECT_EQ(pool.m_pos[rising[0]].x, x1);
    EXPECT_EQ(pool.m_pos[rising[1]].x, x2);
    EXPECT_EQ(pool.m_pos[rising[0]].y, 279);
    // The falling shot is of the same kind as the aimed drop's and comes in the same frame as the
    // rising pair.
    EXPECT_EQ(world.ActiveBullets(1, 2).size(), 1u);
}

TEST_F(AttackTest, EightWayBurstRingsOutAroundMidField) {
    Ship(0).m_specialGauge = 75;
    AttackFrame(0);
    world.Steps(119);
    EXPECT_TRUE(world.ActiveBullets(1, 3).empty());
    Battle().Step(); // frame 121
    const std::vector<int> ring = world.ActiveBullets(1, 3);
    ASSERT_EQ(ring.size(), 8u);
    const CBulletPool& pool = Battle().m_bullets[1];
    EXPECT_EQ(pool.m_pos[ring[0]].x, 115);
    EXPECT_EQ(pool.m_pos[ring[0]].y, 130);
    // The launcher has travelled down: it is expected at y 2 in frame 2 of the player 2 test and
    // at y 121 here in frame 121.
    EXPECT_EQ(world.Pixel(1, 110 + 15, 121 + 15), LAUNCHER_VALUE);
}

TEST_F(AttackTest, ReversedControlsTurnTheOpponentsKeysAround) {
    Ship(0).m_specialGauge = 85;
    AttackFrame(0);
    EXPECT_NE(Ship(1).m_reverseTimer, 0);
    EXPECT_EQ(Ship(0).m_reverseTimer, 0);
    world.Hold(world.P2().m_keyUp);
    Battle().ProcessControls();
    // y grows downwards, so a positive speed while up is held shows the reversal.
    EXPECT_EQ(Ship(1).m_velY, 4);
}

TEST_F(AttackTest, TwinTurretsArriveAndFireInTheFiftyFirstFrame) {
    Ship(0).m_specialGauge = 95;
    AttackFrame(0);
    // Brings the special to frame 50, the last one without shots.
    world.Steps(49);
    EXPECT_TRUE(world.ActiveBullets(1, 3).empty());
    Battle().Step();
    EXPECT_EQ(world.ActiveBullets(1, 3).size(), 8u);
    EXPECT_EQ(world.Pixel(1, 51 + 15, 51 + 15), LAUNCHER_VALUE);
    EXPECT_EQ(world.Pixel(1, 149 + 15, 237 + 15), LAUNCHER_VALUE);
}

TEST_F(AttackTest, DamageSwapExchangesTheShipsDamage) {
    Ship(0).m_damage = 70;
    Ship(1).m_damage = 20;
    Ship(0).m_specialGauge = 100;
    HoldAttack(0);
    // Only the controls run, so no collision can change the damage between the swap and the
    // checks.
    Battle().ProcessControls();
    EXPECT_EQ(Ship(0).m_damage, 20);
    EXPECT_EQ(Ship(1).m_damage, 70);
}

TEST_F(AttackTest, ASwapRightAfterReachingAHundredPassesTheLossOn) {
    Ship(0).m_damage = 100; // reached in the last frame's collisions
    Ship(1).m_damage = 12;
    Ship(0).m_specialGauge = 100;
    // Needs a whole frame, since the order is what counts: the controls swap 100 for 12 before the
    // loser is judged. Judged the other way round, player 1 would lose with the swap still
    // pending.
    AttackFrame(0);
    EXPECT_EQ(Battle().m_roundResult, RESULT_PLAYER2_BEATEN);
    EXPECT_EQ(Ship(1).m_destroyed, 1);
    EXPECT_EQ(Ship(0).m_destroyed, 0);
}

TEST_F(AttackTest, HeldAttackFiresTheMomentTheGaugeReachesTen) {
    HoldAttack(0);
    Ship(0).m_specialGauge = 7;
    Battle().m_enemies[0].m_killPoints = 1; // three more come in this frame, after the controls
    Battle().Step();
    EXPECT_EQ(Ship(0).m_specialGauge, 10);
    EXPECT_EQ(Weapon(0).m_caption, CAPTION_NONE);
    // The controls read the gauge before the frame's points arrive, so the 10 reached in the last
    // frame launches in this one, with no new key press.
    Battle().Step();
    EXPECT_EQ(Ship(0).m_specialGauge, 0);
    EXPECT_EQ(Weapon(0).m_activeEffect, EFFECT_AIMED_DROP);
    Battle().Step();
    EXPECT_EQ(Weapon(0).m_activeEffect, EFFECT_AIMED_DROP);
    EXPECT_EQ(Weapon(0).m_effectTimer, 7) << "the held keys find an empty gauge";
}

TEST_F(AttackTest, ASecondCaptionShowsOnlyForWhatIsLeftOfTheFirst) {
    Ship(0).m_specialGauge = 10;
    AttackFrame(0);
    world.Steps(19);
    // Frame 20 is done. The new caption takes over the picture but not a fresh running time, so it
    // shows from frame 21 to frame 52, 32 frames instead of the full 52.
    Ship(0).m_specialGauge = 85;
    AttackFrame(0); // frame 21
    EXPECT_EQ(Weapon(0).m_caption, 8);
    EXPECT_EQ(CaptionShownOn(1), CaptionValue(8));
    world.Steps(30); // frame 51
    EXPECT_EQ(Weapon(0).m_caption, 8);
    Battle().Step(); // frame 52: the last one shown
    EXPECT_EQ(CaptionShownOn(1), CaptionValue(8));
    // The caption is cleared after it is drawn, so in its last frame the picture is still on the
    // field while the weapon already reports none.
    EXPECT_EQ(Weapon(0).m_caption, CAPTION_NONE);
    Battle().Step();
    EXPECT_NE(CaptionShownOn(1), CaptionValue(8));
}

TEST_F(AttackTest, ASecondAttackReplacesTheRunningEffectAndItsBulletsFlyOn) {
    Ship(0).m_specialGauge = 75;
    AttackFrame(0);
    // Reaches frame 121, in which the ring of eight appears.
    world.Steps(120);
    ASSERT_EQ(world.ActiveBullets(1, 3).size(), 8u);
    Ship(0).m_specialGauge = 10;
    AttackFrame(0);
    EXPECT_EQ(Weapon(0).m_activeEffect, EFFECT_AIMED_DROP);
    // The bullets live in the opponent's pool and not in the weapon, so replacing the effect
    // leaves them alone.
    EXPECT_EQ(world.ActiveBullets(1, 3).size(), 8u);
}

TEST_F(AttackTest, DefenceShieldsWhileTheGaugeLastsOnePointAFrame) {
    const KeyBindings& k = world.P1();
    world.Hold(k.m_keyActivate);
    world.Hold(k.m_keyDefend);
    // One point buys one frame of shield: the first call spends it, and the second finds 0, raises
    // no shield and does not take the gauge below zero.
    Ship(0).m_specialGauge = 1;
    Battle().ProcessControls();
    EXPECT_EQ(Ship(0).m_shieldActive, 1);
    EXPECT_EQ(Ship(0).m_specialGauge, 0);
    Ship(0).m_shieldActive = 0; // the ship clears it when it draws
    Battle().ProcessControls();
    EXPECT_EQ(Ship(0).m_shieldActive, 0);
    EXPECT_EQ(Ship(0).m_specialGauge, 0);
}

} // namespace

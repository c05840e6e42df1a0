// The CPU player: it decides from what is on the screen only (the game's generator neither
// read nor drawn from, the match untouched), it plays through its side's keys alone, and its
// strengths show: the strong ones step out of a bullet's way and shield from a sure hit, the
// weakest does not look.
#include "MatchWorld.h"

#include "cpu/CCpuInputSource.h"
#include "cpu/CCpuPlayer.h"
#include "match/CMatchState.h"

#include <gtest/gtest.h>

using namespace match_test;

namespace {

// Plays a match between two CPU players and checks every decision against a copy of the
// deciding player that looks at the same match with the game's generator somewhere else.
void PlayAndCompare(int level1, int level2, int frames) {
    MatchWorld world;
    CCpuInputSource cpu(world.battle.get());
    cpu.SetSide(0, level1, 11);
    cpu.SetSide(1, level2, 12);
    int decisionsWithThings = 0;
    for (int f = 0; f < frames; ++f) {
        CBattle& battle = world.Battle();
        const std::uint32_t rand = battle.m_rand.State();
        CMatchState before;
        before.Save(battle);

        // What each side would decide if the generator stood elsewhere.
        PlayerInput other[INPUT_PLAYERS];
        for (int side = 0; side < INPUT_PLAYERS; ++side) {
            CCpuPlayer copy = cpu.Player(side);
            battle.m_rand.SetState(rand ^ 0x5A5A1234u ^ static_cast<std::uint32_t>(f * 7919));
            other[side] = copy.Decide(battle);
            decisionsWithThings += copy.Things() > 0 ? 1 : 0;
        }
        battle.m_rand.SetState(rand);

        const FrameInput input = cpu.NextInput(FrameInput());
        ASSERT_EQ(battle.m_rand.State(), rand) << "frame " << f << ": a decision drew a number";
        CMatchState after;
        after.Save(battle);
        ASSERT_EQ(after.Hash(), before.Hash()) << "frame " << f << ": a decision changed the match";
        for (int side = 0; side < INPUT_PLAYERS; ++side) {
            ASSERT_EQ(input.players[side], other[side])
                << "frame " << f << ", side " << side << ": the generator changed the decision";
            ASSERT_EQ(input.players[side].joystick, 0);
            ASSERT_EQ(input.players[side].keys & ~INPUT_KEYS_ALL, 0);
        }
        battle.Step(input);
    }
    // The match was busy enough for the comparison to mean something.
    EXPECT_GT(decisionsWithThings, frames / 4);
}

struct Pairing {
    int level1;
    int level2;
};

class CpuFairness : public ::testing::TestWithParam<Pairing> {};

TEST_P(CpuFairness, DecisionsDoNotDependOnTheGeneratorAndLeaveTheMatchAlone) {
    PlayAndCompare(GetParam().level1, GetParam().level2, 1500);
}

INSTANTIATE_TEST_SUITE_P(Levels, CpuFairness,
                         ::testing::Values(Pairing{5, 4}, Pairing{3, 2}, Pairing{1, 0}));

// A world with no enemies coming, the match started, player 1's ship where the test puts it.
struct QuietWorld {
    QuietWorld() {
        world.Start();
        world.Quiet();
    }
    MatchWorld world;
};

// A drop shot (kind 2, 10 pixels a frame) fired down at the middle of player 1's ship.
void FireAtShip(CBattle& battle, int height) {
    const CPlayerShip& ship = battle.m_ships[0];
    battle.m_bullets[0].Fire(ship.m_posX + 14, ship.m_posY - height, 0, 1, 2);
}

// Damage player 1's ship takes from one aimed shot with the CPU at the level playing it.
int DamageFromOneShot(int level, int height) {
    QuietWorld q;
    CBattle& battle = q.world.Battle();
    CCpuInputSource cpu(&battle);
    cpu.SetSide(0, level, 3);
    // Let it look at the empty field first, so that it is settled.
    for (int f = 0; f < 40; ++f) {
        battle.Step(cpu.NextInput(FrameInput()));
    }
    const int before = battle.m_ships[0].m_damage;
    FireAtShip(battle, height);
    for (int f = 0; f < 60; ++f) {
        battle.Step(cpu.NextInput(FrameInput()));
    }
    return battle.m_ships[0].m_damage - before;
}

TEST(CpuStrength, TheStrongestStepsOutOfTheWayOfAShot) {
    EXPECT_EQ(DamageFromOneShot(5, 150), 0);
    EXPECT_EQ(DamageFromOneShot(4, 150), 0);
}

TEST(CpuStrength, TheWeakestDoesNotLookAtWhatComes) {
    EXPECT_EQ(DamageFromOneShot(1, 150), 5);
}

TEST(CpuStrength, ASlowReactionMissesAFastShotThatAQuickOneDodges) {
    // 60 pixels at 10 a frame: six frames, less than level 3 takes to notice it.
    EXPECT_EQ(DamageFromOneShot(3, 60), 5);
    EXPECT_EQ(DamageFromOneShot(5, 60), 0);
}

TEST(CpuStrength, ShieldsFromAHitThatCannotBeDodged) {
    for (int level : {4, 5}) {
        QuietWorld q;
        CBattle& battle = q.world.Battle();
        CCpuInputSource cpu(&battle);
        cpu.SetSide(0, level, 5);
        for (int f = 0; f < 40; ++f) {
            battle.Step(cpu.NextInput(FrameInput()));
        }
        battle.m_ships[0].m_specialGauge = 5; // too little to attack with
        // A wall of shots across the whole field: no way round it.
        const CPlayerShip& ship = battle.m_ships[0];
        for (int x = 0; x < 236; x += 6) {
            battle.m_bullets[0].Fire(x, ship.m_posY - 110, 0, 1, 2);
        }
        bool shielded = false;
        for (int f = 0; f < 20; ++f) {
            const FrameInput input = cpu.NextInput(FrameInput());
            const std::uint8_t shield = INPUT_KEY_ACTIVATE | INPUT_KEY_DEFEND;
            shielded = shielded || (input.players[0].keys & shield) == shield;
            battle.Step(input);
        }
        EXPECT_TRUE(shielded) << "level " << level;
        EXPECT_EQ(battle.m_ships[0].m_damage, 0) << "level " << level;
    }
}

TEST(CpuStrength, TheWeakerLevelsDoNotShield) {
    QuietWorld q;
    CBattle& battle = q.world.Battle();
    CCpuInputSource cpu(&battle);
    cpu.SetSide(0, 3, 5);
    for (int f = 0; f < 40; ++f) {
        battle.Step(cpu.NextInput(FrameInput()));
    }
    battle.m_ships[0].m_specialGauge = 5;
    const CPlayerShip& ship = battle.m_ships[0];
    for (int x = 0; x < 236; x += 6) {
        battle.m_bullets[0].Fire(x, ship.m_posY - 110, 0, 1, 2);
    }
    for (int f = 0; f < 20; ++f) {
        const FrameInput input = cpu.NextInput(FrameInput());
        EXPECT_EQ(input.players[0].keys & INPUT_KEY_ACTIVATE, 0);
        battle.Step(input);
    }
}

TEST(CpuInputSource, TheCpuSideIgnoresItsDevicesAndTheOtherSidePassesThrough) {
    QuietWorld q;
    CBattle& battle = q.world.Battle();
    CCpuInputSource cpu(&battle);
    cpu.SetSide(1, 2, 9);
    FrameInput devices;
    devices.players[0].keys = INPUT_KEY_LEFT | INPUT_KEY_ATTACK;
    devices.players[1].keys = INPUT_KEYS_ALL;
    devices.players[1].joystick = 0xFF;
    devices.spaceDowns = 2;
    devices.level = 3;
    const FrameInput out = cpu.NextInput(devices);
    EXPECT_EQ(out.players[0], devices.players[0]);
    EXPECT_EQ(out.players[1].joystick, 0);
    EXPECT_NE(out.players[1].keys, INPUT_KEYS_ALL);
    EXPECT_EQ(out.spaceDowns, 2);
    EXPECT_EQ(out.level, 3);

    // A new level keeps the side; level -1 gives it back to its keys.
    cpu.SetSide(1, 5, 9);
    EXPECT_EQ(cpu.LevelOf(1), 5);
    cpu.SetSide(1, -1, 9);
    EXPECT_FALSE(cpu.Any());
    EXPECT_EQ(cpu.NextInput(devices), devices);
}

TEST(CpuInputSource, NoKeysWhileARoundResultStands) {
    QuietWorld q;
    CBattle& battle = q.world.Battle();
    CCpuInputSource cpu(&battle);
    cpu.SetSide(0, 5, 1);
    cpu.SetSide(1, 1, 2);
    battle.m_ships[1].m_damage = 100;
    battle.Step(FrameInput());
    ASSERT_NE(battle.m_roundResult, RESULT_NONE);
    for (int f = 0; f < 20; ++f) {
        const FrameInput input = cpu.NextInput(FrameInput());
        EXPECT_EQ(input, FrameInput());
        battle.Step(input);
    }
}

TEST(CpuRandom, OwnSequenceFromTheSeed) {
    CCpuRandom a;
    CCpuRandom b;
    a.Seed(7);
    b.Seed(7);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.Next(), b.Next());
        const int below = a.Below(5);
        b.Below(5);
        ASSERT_GE(below, 0);
        ASSERT_LT(below, 5);
    }
    CCpuRandom c;
    c.Seed(8);
    EXPECT_NE(c.Next(), a.Next());
    CCpuRandom zero;
    zero.Seed(0);
    EXPECT_NE(zero.Next(), 0u);
    EXPECT_EQ(zero.Below(0), 0);
}

} // namespace

// The CPU player: it decides from what is on the screen only (the game's generator neither
// read nor drawn from, the match untouched), it plays through its side's keys alone, it plays
// as a person would (a reaction time with a floor and a spread, every key held for at least a
// hand's press, the gauge spent seldom at the weakest level), and its strengths show: the
// strong ones step out of a bullet's way and shield from a sure hit, the weakest do not.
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
                         ::testing::Values(Pairing{5, 4}, Pairing{3, 2}, Pairing{1, 0},
                                           Pairing{CPU_LEVEL_BEGINNER, 2}));

// A world with no enemies coming, the match started, player 1's ship where the test puts it.
struct QuietWorld {
    QuietWorld() {
        world.Start();
        world.Quiet();
    }
    MatchWorld world;
};

constexpr int FAST_SHOT = 2;    // 10 pixels a frame
constexpr int SLOW_SHOT = 3;    // 5 pixels a frame
constexpr int SLOWEST_SHOT = 4; // 3 pixels a frame
constexpr std::uint8_t MOVE_KEYS = INPUT_KEY_UP | INPUT_KEY_DOWN | INPUT_KEY_LEFT | INPUT_KEY_RIGHT;
constexpr std::uint8_t SHIELD_KEYS = INPUT_KEY_ACTIVATE | INPUT_KEY_DEFEND;

// A shot fired straight down at the middle of player 1's ship from this far above it.
void FireAtShip(CBattle& battle, int height, int kind) {
    const CPlayerShip& ship = battle.m_ships[0];
    battle.m_bullets[0].Fire(ship.m_posX + 14, ship.m_posY - height, 0, 1, kind);
}

// Player 1's CPU at the level, on an empty field long enough to have come to rest.
struct SettledCpu {
    SettledCpu(int level, std::uint32_t seed) : cpu(&q.world.Battle()) {
        cpu.SetSide(0, level, seed);
        for (int f = 0; f < 120; ++f) {
            Step();
        }
    }
    FrameInput Step() {
        const FrameInput input = cpu.NextInput(FrameInput());
        q.world.Battle().Step(input);
        return input;
    }
    QuietWorld q;
    CCpuInputSource cpu;
};

// Damage player 1's ship takes from one shot with the CPU at the level playing it.
int DamageFromOneShot(int level, int height, int kind) {
    SettledCpu s(level, 3);
    CBattle& battle = s.q.world.Battle();
    const int before = battle.m_ships[0].m_damage;
    FireAtShip(battle, height, kind);
    for (int f = 0; f < 80; ++f) {
        s.Step();
    }
    return battle.m_ships[0].m_damage - before;
}

TEST(CpuStrength, TheStrongestStepOutOfTheWayOfAShotSeenInTime) {
    // 200 pixels at 5 a frame: 40 frames, time enough after noticing it.
    EXPECT_EQ(DamageFromOneShot(5, 200, SLOW_SHOT), 0);
    EXPECT_EQ(DamageFromOneShot(4, 200, SLOW_SHOT), 0);
}

TEST(CpuStrength, NoStrengthDodgesAShotFasterThanAPersonReacts) {
    // 140 pixels at 10 a frame: 14 frames, less than any strength takes to notice it.
    for (int level = CPU_LEVEL_MIN; level <= CPU_LEVEL_MAX; ++level) {
        EXPECT_EQ(DamageFromOneShot(level, 140, FAST_SHOT), 5) << "level " << level;
    }
}

TEST(CpuStrength, ASlowReactionMissesAShotThatAQuickOneDodges) {
    // 150 pixels at 5 a frame: 30 frames, about when level 1 first notices it.
    EXPECT_EQ(DamageFromOneShot(1, 150, SLOW_SHOT), 5);
    EXPECT_EQ(DamageFromOneShot(5, 150, SLOW_SHOT), 0);
}

// Frames from a shot's appearance to the first change of the direction keys, 0 for none in
// the frames given.
int FramesToReact(int level, std::uint32_t seed, int frames) {
    SettledCpu s(level, seed);
    CBattle& battle = s.q.world.Battle();
    const std::uint8_t before = s.Step().players[0].keys & MOVE_KEYS;
    // Slow enough to leave time once noticed, near enough to be a threat by then.
    const CpuLevel& traits = CPU_LEVELS[level];
    FireAtShip(battle, (traits.reactionFrames + traits.reactionSpread + 8) * 3, SLOWEST_SHOT);
    for (int f = 1; f <= frames; ++f) {
        if ((s.Step().players[0].keys & MOVE_KEYS) != before) {
            return f;
        }
    }
    return 0;
}

TEST(CpuModel, NoStrengthReactsSoonerThanItsFloor) {
    for (int level = CPU_LEVEL_MIN; level <= CPU_LEVEL_MAX; ++level) {
        const CpuLevel& traits = CPU_LEVELS[level];
        int earliest = 1 << 30;
        int latest = 0;
        int reacted = 0;
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            const int r = FramesToReact(level, seed, 60);
            if (r == 0) {
                continue; // a slip kept it still until the shot struck
            }
            reacted += 1;
            earliest = r < earliest ? r : earliest;
            latest = r > latest ? r : latest;
        }
        EXPECT_GE(reacted, 4) << "level " << level;
        // Its keys change in the decision that notices the shot, never sooner.
        EXPECT_GE(earliest, traits.reactionFrames) << "level " << level;
        // The time has a spread, not one fixed value.
        EXPECT_GT(latest, earliest) << "level " << level;
    }
}

// Every key press of the side, held how many frames; presses cut off by the round's end (when
// the game takes no keys) or by the end of the run are not counted.
struct Presses {
    int shortest = 1 << 30;
    int count = 0;
    int shields = 0;
};

Presses PressesInAMatch(int level, int opponent, int frames) {
    MatchWorld world;
    CCpuInputSource cpu(world.battle.get());
    cpu.SetSide(0, level, 21);
    cpu.SetSide(1, opponent, 22);
    Presses p;
    int held[8] = {};
    int shieldHeld = 0;
    for (int f = 0; f < frames; ++f) {
        CBattle& battle = world.Battle();
        const bool playing = battle.m_started && battle.m_roundResult == RESULT_NONE;
        const FrameInput input = cpu.NextInput(FrameInput());
        const std::uint8_t keys = input.players[0].keys;
        for (int b = 0; b < 7; ++b) {
            if ((keys >> b) & 1) {
                held[b] += 1;
            } else {
                if (held[b] > 0 && playing) {
                    p.shortest = held[b] < p.shortest ? held[b] : p.shortest;
                    p.count += 1;
                }
                held[b] = 0;
            }
        }
        if ((keys & SHIELD_KEYS) == SHIELD_KEYS && (keys & INPUT_KEY_ATTACK) == 0) {
            shieldHeld += 1;
        } else {
            if (shieldHeld > 0 && playing) {
                p.shortest = shieldHeld < p.shortest ? shieldHeld : p.shortest;
                p.shields += 1;
            }
            shieldHeld = 0;
        }
        battle.Step(input);
    }
    return p;
}

TEST(CpuModel, EveryPressIsHeldAsAHandHoldsIt) {
    struct Case {
        int level, opponent;
    };
    const Case cases[] = {{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}, {CPU_LEVEL_BEGINNER, 5}};
    for (const Case& c : cases) {
        const Presses p = PressesInAMatch(c.level, c.opponent, 3000);
        EXPECT_GT(p.count, 20) << "level " << c.level << ": too few presses to mean anything";
        EXPECT_GE(p.shortest, CPU_MIN_PRESS_FRAMES) << "level " << c.level;
    }
}

// Frames in which player 1 held the shield and the activation key's first press for an
// attack, with the wall of shots fired after it settled.
struct WallOutcome {
    int shieldFrames = 0;
    int longestShield = 0;
    int damage = 0;
};

WallOutcome FaceAWall(int level) {
    SettledCpu s(level, 5);
    CBattle& battle = s.q.world.Battle();
    battle.m_ships[0].m_specialGauge = 9; // too little to attack with
    // A wall of shots across the whole field: no way round it.
    for (int x = 0; x < 236; x += 6) {
        battle.m_bullets[0].Fire(x, 5, 0, 1, SLOW_SHOT);
    }
    WallOutcome out;
    const int before = battle.m_ships[0].m_damage;
    int run = 0;
    for (int f = 0; f < 60; ++f) {
        const FrameInput input = s.Step();
        if ((input.players[0].keys & SHIELD_KEYS) == SHIELD_KEYS) {
            out.shieldFrames += 1;
            run += 1;
            out.longestShield = run > out.longestShield ? run : out.longestShield;
        } else {
            run = 0;
        }
    }
    out.damage = battle.m_ships[0].m_damage - before;
    return out;
}

TEST(CpuStrength, TheStrongestShieldsFromAHitThatCannotBeDodgedLikeAPerson) {
    const WallOutcome w = FaceAWall(5);
    EXPECT_EQ(w.damage, 0);
    // Held as a hand holds it, not tapped for the one frame that counts.
    EXPECT_GE(w.longestShield, CPU_MIN_PRESS_FRAMES);
}

TEST(CpuStrength, TheWeakestLevelsNeverShield) {
    for (int level : {1, 2}) {
        const WallOutcome w = FaceAWall(level);
        EXPECT_EQ(w.shieldFrames, 0) << "level " << level;
        EXPECT_GT(w.damage, 0) << "level " << level;
    }
}

// Special attacks player 1 sends in a minute of play with its gauge kept full enough.
int AttacksInAMinute(int level) {
    SettledCpu s(level, 7);
    CBattle& battle = s.q.world.Battle();
    int attacks = 0;
    bool pressed = false;
    const std::uint8_t special = INPUT_KEY_ACTIVATE | INPUT_KEY_ATTACK;
    for (int f = 0; f < 6000; ++f) {
        // Full again once the keys of the last attack are let go.
        if (!pressed) {
            battle.m_ships[0].m_specialGauge = 99;
        }
        battle.m_ships[1].m_knockActive = 0;
        const int before = battle.m_ships[0].m_specialGauge;
        const FrameInput input = s.Step();
        pressed = (input.players[0].keys & special) == special;
        attacks += pressed && before >= 10 && battle.m_ships[0].m_specialGauge == 0 ? 1 : 0;
    }
    return attacks;
}

TEST(CpuModel, TheWeakestSpendsItsGaugeRarelyAndTheStrongestWhenItPays) {
    const int weakest = AttacksInAMinute(1);
    EXPECT_GE(weakest, 1);
    EXPECT_LE(weakest, 3);
    // The twin turrets in the 90s are sent before a kill wraps the gauge.
    EXPECT_GT(AttacksInAMinute(5), 20);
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

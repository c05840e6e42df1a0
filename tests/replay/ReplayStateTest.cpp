// The replay reader takes a first state only when play could have reached it: every state a
// played match passes through is taken, each number is taken up to the edge of what play gives
// it and refused just past it, naming it, and the edits that used to end the game when played
// are refused before anything plays.
#include "MatchWorld.h"
#include "RandomKeys.h"

#include "match/CMatchState.h"
#include "replay/CReplay.h"
#include "support/ExitHook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace match_test;
using replay_test::RandomKeys;

namespace {

// Plays a match at the level for the frames; every few hundred frames one player's gauge is
// set to the next band of ten (a value play gives), so every special runs. Each state between
// two frames goes to check.
template <typename Check> void PlayMatch(int level, int frames, std::uint32_t seed, Check check) {
    MatchWorld world;
    world.Battle().SetLevel(level);
    world.Start();
    // Runs of 2 to 31 frames of any keys, the activation key among them.
    RandomKeys player(seed, 2, 30, INPUT_KEYS_ALL, 0);
    for (int f = 0; f < frames; ++f) {
        if (f % 300 == 150) {
            const int band = (f / 300) % 10;
            world.Battle().m_ships[(f / 300) % 2].m_specialGauge = band == 9 ? 100 : 15 + 10 * band;
        }
        world.Battle().Step(player.Next());
        CMatchState state;
        state.Save(world.Battle());
        check(state, f + 1);
    }
}

TEST(ReplayStateTest, EveryStateOfAPlayedMatchIsTaken) {
    int effects[10] = {};
    int exploding = 0;
    int bullets = 0;
    for (int level = 1; level <= 3; ++level) {
        PlayMatch(level, 6000, 17u + static_cast<std::uint32_t>(level),
                  [&](const CMatchState& s, int frame) {
                      std::string problem;
                      ASSERT_TRUE(CReplay::StateUsable(s, &problem))
                          << "level " << level << ", frame " << frame << ": " << problem;
                      for (int p = 0; p < 2; ++p) {
                          effects[s.specials[p].activeEffect] += 1;
                          for (int i = 0; i < MAX_ENEMIES; ++i) {
                              exploding += s.enemies[p].active[i] && s.enemies[p].state[i] >= 1000;
                          }
                          for (int i = 0; i < MAX_BULLETS; ++i) {
                              bullets += s.bullets[p].active[i];
                          }
                      }
                  });
    }
    // The run went through what the checks are about.
    for (int effect :
         {EFFECT_AIMED_DROP, EFFECT_FOUR_SIDE_VOLLEY, EFFECT_SPLITTING_SHOT, EFFECT_SPIRAL_BURST,
          EFFECT_CROSSFIRE_DROP, EFFECT_EIGHT_WAY_BURST, EFFECT_TWIN_TURRETS}) {
        EXPECT_GT(effects[effect], 0) << "effect " << effect << " never ran";
    }
    EXPECT_GT(exploding, 0);
    EXPECT_GT(bullets, 0);
}

// A state from the middle of a match, as a recorder would save it.
const CMatchState& MidMatchState() {
    static const CMatchState state = [] {
        CMatchState s;
        PlayMatch(2, 700, 5, [&](const CMatchState& now, int) { s = now; });
        return s;
    }();
    return state;
}

// One slot of an enemy's or a bullet's arrays in flight at x, y, moving dy a frame; the
// slot counts as used.
template <typename Actors> void Fly(Actors& a, int slot, int x, int y, int dy) {
    a.active[slot] = 1;
    a.posX[slot] = x;
    a.posY[slot] = y;
    a.dirX[slot] = 0;
    a.dirY[slot] = dy;
    a.lastIndex = a.lastIndex < slot ? slot : a.lastIndex;
}

// Slot 3 of player 1's enemies, flying at the top of the field.
void FlyingEnemy(CMatchState& s) {
    Fly(s.enemies[0], 3, 100, 10, 1);
    s.enemies[0].type[3] = ENEMY_SMALL_ROCK;
    s.enemies[0].state[3] = 0;
}

// Slot 5 of player 2's bullets, a vulcan shot in mid-field.
void FlyingBullet(CMatchState& s) {
    Fly(s.bullets[1], 5, 100, 100, -1);
    s.bullets[1].kind[5] = KIND_SHOT;
}

void Effect(CMatchState& s, int effect) {
    CMatchState::Special& w = s.specials[0];
    w.activeEffect = effect;
    w.effectPhase = 1;
    w.effectTimer = 0;
    w.launcherX = effect == EFFECT_EIGHT_WAY_BURST ? 110 : 130;
    w.launcherY = 10;
}

void Turrets(CMatchState& s, int y) {
    Effect(s, EFFECT_TWIN_TURRETS);
    CMatchState::Special& w = s.specials[0];
    w.launcherX = y;
    w.launcherY = y;
    w.launcher2X = 200 - y;
    w.launcher2Y = 288 - y;
}

// The effects the edges below begin with.
void AimedDrop(CMatchState& s) {
    Effect(s, EFFECT_AIMED_DROP);
}
void SpiralBurst(CMatchState& s) {
    Effect(s, EFFECT_SPIRAL_BURST);
}
void EightWayBurst(CMatchState& s) {
    Effect(s, EFFECT_EIGHT_WAY_BURST);
}
void TurretsApart(CMatchState& s) {
    Turrets(s, 20);
}
void TurretsAtTheEdges(CMatchState& s) {
    Effect(s, EFFECT_TWIN_TURRETS);
    s.specials[0].launcherX = 10;
    s.specials[0].launcher2X = 190;
    s.specials[0].launcher2Y = 278;
}

// An effect just begun, its launcher where the effect puts it.
void SetEffect(CMatchState& s, std::int64_t v) {
    const int effect = static_cast<int>(v);
    if (effect == EFFECT_TWIN_TURRETS) {
        Turrets(s, 0);
    } else {
        Effect(s, effect);
    }
    s.specials[0].effectPhase = 0;
}

struct Edge {
    const char* field; // as the refusal names it
    void (*set)(CMatchState& s, std::int64_t v);
    std::int64_t low, high; // taken; low - 1 and high + 1 are refused
};

// Player 1 unless the field says otherwise.
#define SET(body) [](CMatchState& s, std::int64_t v) { body = static_cast<std::int32_t>(v); }
// The same once setup has put what the field belongs to in place.
#define SET_ON(setup, body)                                                                        \
    [](CMatchState& s, std::int64_t v) {                                                           \
        setup(s);                                                                                  \
        body = static_cast<std::int32_t>(v);                                                       \
    }
const Edge EDGES[] = {
    {"started flag", SET(s.started), 0, 1},
    {"round result", SET(s.roundResult), 0, 2},
    {"frames since the round's end", SET(s.endFrame), 0, 260},
    {"result pictures' slide", SET(s.resultSlide), 0, 131},
    {"frame count", SET(s.frames), 0, 2147483647 - 2000000},
    {"explosion counter", SET(s.explosionCounter), 0, 10},
    {"vulcan delay", SET(s.vulcanDelay[1]), 0, 6},
    {"far stars x", SET(s.farStarX[0]), 1, 238},
    {"near stars y", SET(s.nearStarY[1]), 1, 317},
    {"ship x velocity", SET(s.ships[0].velX), -5, 5},
    {"ship bank", SET(s.ships[0].bank), 0, 0},
    {"ship bank", SET(s.ships[0].bank), 4, 4},
    {"ship bank", SET(s.ships[1].bank), 0, 0}, // player 2 has no banking pictures
    {"win count", SET(s.ships[1].wins), 0, 99},
    {"laser energy", SET(s.ships[0].laserEnergy), 0, 100},
    {"energy timer", SET(s.ships[0].energyTimer), 0, 20},
    {"animation timer", SET(s.ships[0].animTimer), 0, 11},
    {"reversed-controls timer", SET(s.ships[1].reverseTimer), 0, 1000},
    {"knock-back dx", SET(s.ships[0].knockDx), 4, 4},
    {"knock-back dx", SET(s.ships[0].knockDx), -4, -4},
    {"knock-back timer", SET(s.ships[0].knockTimer), 0, 11},
    {"ship x", SET(s.ships[0].posX), 16, 189},
    {"ship y", SET(s.ships[1].posY), 16, 255},
    {"damage", SET(s.ships[0].damage), 0, 100},
    {"special gauge", SET(s.ships[0].specialGauge), 0, 100 + 6 * 363},
    {"shield flag", SET(s.ships[0].shieldActive), 0, 0},
    {"spawn timer", SET(s.enemies[0].spawnTimer), 0, 10},
    {"spawn chance", SET(s.enemies[1].spawnChance), 2, 10},
    {"spawn checks", SET(s.enemies[0].spawnChecks), 0, 100},
    {"kill points", SET(s.enemies[0].killPoints), 0, 363},
    {"laser x", SET(s.enemies[0].laserX), 0, 209},
    {"laser top", SET(s.enemies[0].laserTop), 0, 254},
    {"laser flag", SET(s.enemies[0].laserFired), 0, 0},
    {"last enemy slot", SET(s.enemies[0].lastIndex), 0, 39},
    {"enemy type", SET_ON(FlyingEnemy, s.enemies[0].type[3]), 0, 5},
    {"enemy state", SET_ON(FlyingEnemy, s.enemies[0].state[3]), 0, 22}, // a dodge memory
    // The explosion of size 1, first to last step, and of size 8.
    {"enemy state", SET_ON(FlyingEnemy, s.enemies[0].state[3]), 1000, 1040},
    {"enemy state", SET_ON(FlyingEnemy, s.enemies[0].state[3]), 8000, 8320},
    {"enemy hit points", SET(s.enemies[0].hp[7]), -80, 65535},
    {"enemy fire timer", [](CMatchState& s, std::int64_t v) {
         s.frames = 5000;
         s.enemies[1].fireTimer[2] = static_cast<std::int32_t>(v);
     }, 0, 5000},
    {"enemy turn timer", SET(s.enemies[0].turnTimer[0]), 0, 11},
    {"enemy picture", SET(s.enemies[0].frame[39]), 0, 0},
    {"enemy x", SET_ON(FlyingEnemy, s.enemies[0].posX[3]), -64, 240 + 64},
    {"enemy y", SET_ON(FlyingEnemy, s.enemies[0].posY[3]), -64, 320 + 64},
    {"enemy x", [](CMatchState& s, std::int64_t v) {
         s.enemies[1].active[38] = 0;
         s.enemies[1].state[38] = 0;
         s.enemies[1].posX[38] = static_cast<std::int32_t>(v);
     }, -64 - 65535, 240 + 64 + 65535}, // a freed slot: the fastest type's last move
    {"enemy x direction", SET(s.enemies[0].dirX[4]), -1, 1},
    {"enemy y direction", SET(s.enemies[1].dirY[4]), -1, 1},
    {"explosion area", SET(s.enemies[0].explosionArea[6].left), -8192, 8192},
    {"explosion source", SET(s.enemies[1].explosionSource[0].bottom), -8192, 8192},
    {"last bullet slot", SET(s.bullets[0].lastIndex), -1, 79},
    {"bullet flag", SET_ON(FlyingBullet, s.bullets[1].active[5]), 0, 1},
    {"bullet kind", SET(s.bullets[0].kind[0]), 0, 0},
    {"bullet kind", SET(s.bullets[0].kind[0]), 2, 6}, // kind 1 is never fired
    {"bullet x", SET_ON(FlyingBullet, s.bullets[1].posX[5]), 0, 219},
    {"bullet y", SET_ON(FlyingBullet, s.bullets[1].posY[5]), 0, 287},
    {"bullet y", [](CMatchState& s, std::int64_t v) {
         s.bullets[0].active[70] = 0;
         s.bullets[0].posY[70] = static_cast<std::int32_t>(v);
     }, -1024, 320 + 1024}, // a freed slot
    {"bullet x direction", SET(s.bullets[1].dirX[11]), -1, 1},
    {"caption", SET(s.specials[0].caption), 0, 0},
    {"caption", SET(s.specials[0].caption), 2, 10}, // caption 1 has no picture
    {"caption", SET(s.specials[1].caption), 100, 100}, // none
    {"caption timer", [](CMatchState& s, std::int64_t v) {
         s.specials[0].caption = 3;
         s.specials[0].captionTimer = static_cast<std::int32_t>(v);
     }, 0, 51},
    {"overlay", SET(s.specials[1].overlay), 0, 0},
    {"effect", SetEffect, 0, 4},
    {"effect", SetEffect, 6, 7},
    {"effect", SetEffect, 9, 9},
    {"effect phase", SET_ON(AimedDrop, s.specials[0].effectPhase), 0, 11},
    {"effect timer", SET_ON(SpiralBurst, s.specials[0].effectTimer), 0, 400},
    {"effect timer", SET_ON(TurretsAtTheEdges, s.specials[0].effectTimer), 0, 101},
    {"launcher y", SET_ON(EightWayBurst, s.specials[0].launcherY), 0, 121},
    {"launcher y", [](CMatchState& s, std::int64_t v) {
         Turrets(s, static_cast<int>(v));
     }, 0, 51},
    // The turrets move together.
    {"second launcher x", SET_ON(TurretsApart, s.specials[0].launcher2X), 180, 180},
    {"splitting shot slot", SET(s.specials[1].splitShots[3]), 0, 80},
    {"spiral shot slot", SET(s.specials[0].spiralShots[71]), 0, 80},
};
#undef SET_ON
#undef SET

TEST(ReplayStateTest, EachNumberIsTakenToTheEdgeOfWhatPlayGivesItAndRefusedPastIt) {
    std::string problem;
    ASSERT_TRUE(CReplay::StateUsable(MidMatchState(), &problem)) << problem;
    for (const Edge& edge : EDGES) {
        for (std::int64_t v : {edge.low, edge.high}) {
            CMatchState s = MidMatchState();
            edge.set(s, v);
            EXPECT_TRUE(CReplay::StateUsable(s, &problem))
                << edge.field << " = " << v << ": " << problem;
        }
        for (std::int64_t v : {edge.low - 1, edge.high + 1}) {
            CMatchState s = MidMatchState();
            edge.set(s, v);
            problem.clear();
            EXPECT_FALSE(CReplay::StateUsable(s, &problem)) << edge.field << " = " << v;
            EXPECT_NE(problem.find(std::string(edge.field) + " "), std::string::npos)
                << edge.field << " = " << v << ": " << problem;
            EXPECT_NE(problem.find(" is " + std::to_string(v) + ","), std::string::npos)
                << edge.field << " = " << v << ": " << problem;
        }
    }
}

// A replay of a few frames from the middle of a match, its first state edited.
std::vector<std::uint8_t> ReplayFile(const CMatchState& start) {
    CReplay replay;
    replay.m_gameVersion = CReplay::GameVersion();
    replay.m_enemyData = EnemyData();
    replay.m_start = start;
    replay.m_frames.resize(5);
    replay.m_hashes.push_back({5, 0});
    std::vector<std::uint8_t> bytes;
    replay.Encode(&bytes);
    return bytes;
}

TEST(ReplayStateTest, EditsThatEndedTheGameWhenPlayedAreRefusedNamingTheField) {
    struct Case {
        const char* edit;
        void (*set)(CMatchState& s);
        const char* named;
    };
    const Case cases[] = {
        {"a bullet of kind 7, which has no picture",
         [](CMatchState& s) {
             FlyingBullet(s);
             s.bullets[1].kind[5] = 7;
         },
         "player 2's bullet kind in slot 5 is 7"},
        {"caption 1, which has no picture", [](CMatchState& s) { s.specials[0].caption = 1; },
         "player 1's caption is 1"},
        {"player 2 banking", [](CMatchState& s) { s.ships[1].bank = 2; },
         "player 2's ship bank is 2"},
        {"an enemy of a type never spawned",
         [](CMatchState& s) {
             FlyingEnemy(s);
             s.enemies[0].type[3] = 9;
         },
         "player 1's enemy type in slot 3 is 9"},
        {"turrets apart, one about to leave the field",
         [](CMatchState& s) {
             Turrets(s, 10);
             s.specials[0].effectPhase = 2;
             s.specials[0].launcherX = 0;
         },
         "player 1's launcher x is 0"},
    };
    for (const Case& c : cases) {
        CMatchState edited = MidMatchState();
        c.set(edited);

        // Restored as it is, the state ends the game at its next frame (the failed sprite
        // copy: status 1).
        MatchWorld world;
        world.Start();
        edited.Restore(world.Battle());
        EXPECT_EQ(ExitStatusOf([&] { world.Battle().Step(FrameInput()); }), 1) << c.edit;

        const std::vector<std::uint8_t> bytes = ReplayFile(edited);
        CReplay replay;
        std::string problem;
        EXPECT_FALSE(replay.Decode(bytes.data(), bytes.size(), &problem)) << c.edit;
        EXPECT_NE(problem.find(c.named), std::string::npos) << c.edit << ": " << problem;
        EXPECT_TRUE(replay.m_frames.empty());
    }
    // The same replay unedited is taken.
    const std::vector<std::uint8_t> bytes = ReplayFile(MidMatchState());
    CReplay replay;
    std::string problem;
    EXPECT_TRUE(replay.Decode(bytes.data(), bytes.size(), &problem)) << problem;
}

} // namespace

// The match as one value: a saved state, restored, runs the same frames with the same pictures;
// a restore into a battle that has not run yet works too; restored frames do not sound again;
// the hash is stable and sees every word; the controls' input as a value plays like the keys.
#include "MatchWorld.h"

#include "host/input/ScriptedJoystick.h"
#include "match/CMatchState.h"
#include "platform/FrameSounds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace match_test;

namespace {

// A busy match's inputs from a small generator of the test's own (never the game's).
class InputGenerator {
public:
    explicit InputGenerator(std::uint32_t seed) : m_state(seed) {}
    FrameInput Next() {
        FrameInput input;
        for (PlayerInput& p : input.players) {
            p.keys = static_cast<std::uint8_t>(Draw() & INPUT_KEYS_ALL);
            // Activation seldom, so that specials come now and then and shots most frames.
            if (Draw() % 8 != 0) {
                p.keys &= static_cast<std::uint8_t>(~INPUT_KEY_ACTIVATE);
            }
        }
        input.players[1].joystick = static_cast<std::uint8_t>(Draw() & 0x3F);
        return input;
    }

private:
    std::uint32_t Draw() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state >> 8;
    }
    std::uint32_t m_state;
};

std::uint64_t PixelHash(const CSurface& surface) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    const host::PixelSurface* s = surface.Surface();
    for (int y = 0; y < 320; ++y) {
        const std::uint8_t* row = s->Row(y);
        for (int x = 0; x < 240; ++x) {
            h = (h ^ row[x]) * 0x100000001b3ULL;
        }
    }
    return h;
}

struct Frame {
    std::uint64_t state;
    std::uint64_t left;
    std::uint64_t right;
    bool operator==(const Frame& o) const {
        return state == o.state && left == o.left && right == o.right;
    }
};

Frame Observe(const MatchWorld& world) {
    CMatchState s;
    s.Save(*world.battle);
    return {s.Hash(), PixelHash(world.playfields[0]), PixelHash(world.playfields[1])};
}

// Gauges full now and then so that every kind of special runs, damage so that rounds end.
void Busy(CBattle& b, int frame) {
    if (frame % 97 == 0) {
        b.m_ships[frame % 2].m_specialGauge = 10 + (frame * 7) % 100;
    }
    if (frame == 400) {
        b.m_ships[0].m_damage = 100;
    }
}

TEST(MatchStateTest, ARestoredStateRunsTheSameFramesAndPictures) {
    host::ScriptedJoystick joystick;
    MatchWorld world(&joystick);
    world.battle->m_keys[1].m_useJoystick = 1;
    CBattle& b = world.Battle();
    InputGenerator gen(12345);
    std::vector<FrameInput> inputs;
    for (int f = 0; f < 1000; ++f) {
        inputs.push_back(gen.Next());
    }
    constexpr int N = 150;
    constexpr int M = 900; // past a round's end and reset
    for (int f = 0; f < N; ++f) {
        Busy(b, f);
        b.Step(inputs[f]);
    }
    CMatchState saved;
    saved.Save(b);
    std::vector<Frame> first;
    for (int f = N; f < M; ++f) {
        Busy(b, f);
        b.Step(inputs[f]);
        first.push_back(Observe(world));
    }
    EXPECT_GE(b.m_ships[1].m_wins, 1) << "the run went through a round's end";

    saved.Restore(b);
    CMatchState again;
    again.Save(b);
    EXPECT_EQ(std::memcmp(&saved, &again, sizeof saved), 0);
    for (int f = N; f < M; ++f) {
        Busy(b, f);
        b.Step(inputs[f]);
        ASSERT_TRUE(Observe(world) == first[static_cast<std::size_t>(f - N)]) << "frame " << f;
    }
}

TEST(MatchStateTest, AStateRestoredIntoABattleThatHasNotRunPlaysOnTheSame) {
    InputGenerator gen(777);
    std::vector<FrameInput> inputs;
    for (int f = 0; f < 600; ++f) {
        inputs.push_back(gen.Next());
    }
    CMatchState saved;
    std::vector<Frame> first;
    {
        MatchWorld world;
        for (int f = 0; f < 300; ++f) {
            Busy(world.Battle(), f);
            world.Battle().Step(inputs[f]);
        }
        saved.Save(world.Battle());
        for (int f = 300; f < 600; ++f) {
            Busy(world.Battle(), f);
            world.Battle().Step(inputs[f]);
            first.push_back(Observe(world));
        }
    }
    // Another run whose generator went elsewhere before the restore: the star sheet must be
    // drawn from the saved seed, not from the generator as it stands.
    MatchWorld world;
    world.Battle().m_rand.SetState(99);
    ASSERT_EQ(world.Battle().m_started, 0);
    saved.Restore(world.Battle());
    for (int f = 300; f < 600; ++f) {
        Busy(world.Battle(), f);
        world.Battle().Step(inputs[f]);
        ASSERT_TRUE(Observe(world) == first[static_cast<std::size_t>(f - 300)]) << "frame " << f;
    }
}

TEST(MatchStateTest, FramesRunAgainAfterARestoreDoNotSoundAgain) {
    ScopedOfflineAudio audio;
    MatchWorld world;
    world.LoadSounds();
    world.Start();
    world.Quiet();
    CBattle& b = world.Battle();
    CMatchState saved;
    saved.Save(b);

    FrameInput laser;
    laser.players[0].keys = INPUT_KEY_ATTACK;
    auto laserShot = [&] {
        b.Step(FrameInput());
        b.m_ships[0].m_laserEnergy = 1;
        b.Step(laser);
    };
    laserShot();
    ASSERT_EQ(world.Sounding(1), 1) << "the laser sounds";

    saved.Restore(b);
    laserShot();
    EXPECT_EQ(world.Sounding(1), 1) << "frames already heard stay silent";
    EXPECT_EQ(b.m_ships[0].m_laserEnergy, 0) << "yet the shot was fired";

    laserShot();
    EXPECT_EQ(world.Sounding(1), 2) << "a frame not heard before sounds";

    // A new line of frames (a replay from its start) sounds from its first frame.
    saved.Restore(b);
    FrameSounds::Forget();
    laserShot();
    EXPECT_EQ(world.Sounding(1), 3);
}

TEST(MatchStateTest, MutedFramesAreSilentAndNotCountedAsHeard) {
    ScopedOfflineAudio audio;
    MatchWorld world;
    world.LoadSounds();
    world.Start();
    world.Quiet();
    CBattle& b = world.Battle();
    FrameInput laser;
    laser.players[0].keys = INPUT_KEY_ATTACK;
    CMatchState saved;
    saved.Save(b);
    FrameSounds::SetMuted(true); // a look-ahead
    b.m_ships[0].m_laserEnergy = 1;
    b.Step(laser);
    FrameSounds::SetMuted(false);
    EXPECT_EQ(world.Sounding(1), 0);
    saved.Restore(b);
    b.m_ships[0].m_laserEnergy = 1;
    b.Step(laser);
    EXPECT_EQ(world.Sounding(1), 1);
}

TEST(MatchStateTest, TheControlsAsAValuePlayLikeTheKeysAndTheJoystick) {
    // One run on the keys and joystick, one on the inputs read from them, one on the old
    // single step: the same states frame by frame.
    struct Held {
        std::vector<int> keys;
        int joyX, joyY;
        unsigned buttons;
    };
    InputGenerator gen(4242);
    std::vector<Held> held;
    const KeyBindings k1 = Player1Keys();
    const KeyBindings k2 = Player2Keys();
    const std::int32_t* codes1[] = {&k1.m_keyUp,    &k1.m_keyDown,     &k1.m_keyLeft,
                                    &k1.m_keyRight, &k1.m_keyActivate, &k1.m_keyAttack,
                                    &k1.m_keyDefend};
    const std::int32_t* codes2[] = {&k2.m_keyUp,    &k2.m_keyDown,     &k2.m_keyLeft,
                                    &k2.m_keyRight, &k2.m_keyActivate, &k2.m_keyAttack,
                                    &k2.m_keyDefend};
    for (int f = 0; f < 500; ++f) {
        const FrameInput in = gen.Next();
        Held h;
        for (int bit = 0; bit < 7; ++bit) {
            if (in.players[0].keys & (1u << bit)) {
                h.keys.push_back(*codes1[bit]);
            }
            if (in.players[1].keys & (1u << bit)) {
                h.keys.push_back(*codes2[bit]);
            }
        }
        const std::uint8_t j = in.players[1].joystick;
        h.joyX = (j & INPUT_JOY_LEFT) ? -1000 : (j & INPUT_JOY_RIGHT) ? 1000 : 0;
        h.joyY = (j & INPUT_JOY_UP) ? -1000 : (j & INPUT_JOY_DOWN) ? 500 : 0;
        h.buttons = (j >> 4) & 0x0F;
        held.push_back(h);
    }

    std::vector<FrameInput> read;
    std::vector<std::uint64_t> byDevices;
    for (int run = 0; run < 3; ++run) {
        host::ScriptedJoystick joystick;
        MatchWorld world(&joystick);
        world.battle->m_keys[1].m_useJoystick = 1;
        CBattle& b = world.Battle();
        for (int f = 0; f < 500; ++f) {
            Busy(b, f);
            world.ReleaseAll();
            const Held& h = held[static_cast<std::size_t>(run == 1 ? 0 : f)];
            if (run != 1) {
                for (int code : h.keys) {
                    world.Hold(code);
                }
                joystick.SetState(h.joyX, h.joyY, h.buttons);
            } else {
                joystick.SetState(0, 0, 0);
            }
            if (run == 0) {
                const FrameInput in = b.ReadInput();
                read.push_back(in);
                b.Step(in);
            } else if (run == 1) {
                b.Step(read[static_cast<std::size_t>(f)]);
            } else {
                b.Step();
            }
            CMatchState s;
            s.Save(b);
            if (run == 0) {
                byDevices.push_back(s.Hash());
            } else {
                ASSERT_EQ(s.Hash(), byDevices[static_cast<std::size_t>(f)])
                    << "run " << run << " frame " << f;
            }
        }
    }
    // The joystick reached only player 2, and the round's end read nothing.
    bool joystickSeen = false;
    for (const FrameInput& in : read) {
        EXPECT_EQ(in.players[0].joystick, 0);
        joystickSeen = joystickSeen || in.players[1].joystick != 0;
    }
    EXPECT_TRUE(joystickSeen);
}

TEST(MatchStateTest, TheHashIsFixedByTheWordsAndSeesEveryOne) {
    // Known values: the hash is part of the replay format and must not change by accident.
    const std::uint32_t words[] = {1, 2, 3, 0xFFFFFFFFu, 5};
    EXPECT_EQ(StateHash64(words, 0), StateHash64(nullptr, 0));
    const std::uint64_t h4 = StateHash64(words, 4);
    const std::uint64_t h5 = StateHash64(words, 5);
    EXPECT_NE(h4, h5);
    EXPECT_EQ(h4, UINT64_C(0x1a1bbe2182014588)); // worked out by a separate script
    EXPECT_EQ(h5, UINT64_C(0x028b2c1c9ce454db));

    MatchWorld world;
    world.Start();
    world.Steps(50);
    CMatchState s;
    s.Save(world.Battle());
    const std::uint64_t base = s.Hash();
    auto* raw = reinterpret_cast<std::uint32_t*>(&s);
    for (std::size_t i = 0; i < sizeof s / 4; ++i) {
        raw[i] ^= 1u << (i % 32);
        ASSERT_NE(s.Hash(), base) << "word " << i;
        raw[i] ^= 1u << (i % 32);
    }
    EXPECT_EQ(s.Hash(), base);
}

TEST(MatchStateTest, TheSerialisationIsLittleEndianWordsInOrderAndReadsBack) {
    MatchWorld world;
    world.Start();
    world.Steps(20);
    CMatchState s;
    s.Save(world.Battle());
    std::vector<std::uint8_t> bytes(MATCH_STATE_BYTES);
    s.Serialize(bytes.data());
    // started = 1, then the round result 0, ... frames = 21.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    EXPECT_EQ(bytes[5 * 4], 21);
    const std::uint32_t rand = world.Battle().m_rand.State();
    const std::size_t randAt = offsetof(CMatchState, rand);
    EXPECT_EQ(bytes[randAt] | (bytes[randAt + 1] << 8) | (bytes[randAt + 2] << 16) |
                  (static_cast<std::uint32_t>(bytes[randAt + 3]) << 24),
              rand);
    CMatchState back;
    back.Deserialize(bytes.data());
    EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
    EXPECT_EQ(back.Hash(), s.Hash());
}

} // namespace

#include "NetTestHello.h"
#include "host/net/LoopbackTransport.h"
#include "net/CRollbackSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A small game whose state depends on every input of every frame, so any frame run on a
// wrong input that is not run again shows in the confirmed hashes.
struct ToyState {
    std::uint64_t mix = 0x9E3779B97F4A7C15ull;
    std::int32_t x[2] = {0, 0};
    std::uint32_t frames = 0;

    void Step(const FrameInput& input) {
        for (int p = 0; p < 2; ++p) {
            x[p] += (input.players[p].keys & INPUT_KEY_RIGHT) ? 1 : 0;
            x[p] -= (input.players[p].keys & INPUT_KEY_LEFT) ? 1 : 0;
            mix = (mix ^ input.players[p].keys ^ (std::uint64_t{input.players[p].joystick} << 8)) *
                  0x100000001b3ull;
        }
        mix = (mix ^ input.spaceDowns ^ (std::uint64_t{input.level} << 16)) * 0x100000001b3ull;
        ++frames;
    }
    std::uint64_t Hash() const {
        return mix ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x[0])) << 7) ^
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x[1])) << 29) ^ frames;
    }
};

class ToyGame : public INetGame {
public:
    void SaveState(int slot) override { m_slots[slot] = m_state; }
    void LoadState(int slot) override { m_state = m_slots[slot]; }
    std::uint64_t SlotHash(int slot) const override { return m_slots[slot].Hash(); }
    std::uint64_t StateHash() const override { return m_state.Hash(); }
    std::uint64_t StartHash() const override { return m_start; }
    void Step(std::uint32_t frame, const FrameInput& input) override {
        if (m_session) {
            EXPECT_EQ(m_session->Ended(), NET_END_NONE)
                << "frame " << frame << " ran after the end";
        }
        m_state.Step(input);
        if (frame == m_corruptAt) {
            m_state.mix ^= 1; // a fault only this side has
        }
    }
    void Confirmed(std::uint32_t frame, const FrameInput& input, std::uint64_t hash) override {
        EXPECT_EQ(frame, m_inputs.size() + 1) << "confirmed frames come in order, once each";
        if (m_session && m_session->Ended() != NET_END_NONE) {
            EXPECT_EQ(m_session->Ended(), NET_END_DESYNC) << "frame " << frame;
            // The frame whose hash differed is the last one confirmed.
            EXPECT_EQ(frame, m_session->DesyncFrame());
        }
        m_inputs.push_back(input);
        m_hashes.push_back(hash);
    }

    void TickDone(int confirmedSlot) override {
        m_heard = m_state.Hash();
        // The slot named holds the state after the last frame confirmed.
        if (m_inputs.empty()) {
            EXPECT_EQ(confirmedSlot, NET_CONFIRMED_NONE);
        } else {
            ASSERT_NE(confirmedSlot, NET_CONFIRMED_NONE);
            const std::uint64_t confirmed =
                confirmedSlot == NET_CONFIRMED_NOW ? m_state.Hash() : m_slots[confirmedSlot].Hash();
            EXPECT_EQ(confirmed, m_hashes.back()) << "frame " << m_inputs.size();
        }
    }

    ToyState m_state;
    ToyState m_slots[NET_STATE_SLOTS];
    const CRollbackSession* m_session = nullptr; // when set, checks nothing runs past its end
    std::uint64_t m_heard = 0;                   // the state the last TickDone was given
    std::vector<FrameInput> m_inputs;
    std::vector<std::uint64_t> m_hashes;
    std::uint32_t m_corruptAt = 0;
    std::uint64_t m_start = 7;
};

// A player who changes what they hold every few frames, from a seeded generator.
struct Player {
    std::uint32_t state;
    NetPlayerInput held;
    NetPlayerInput Next() {
        state = state * 1664525u + 1013904223u;
        if ((state >> 28) < 3) {
            held.keys = static_cast<std::uint8_t>((state >> 8) & INPUT_KEYS_ALL);
            held.joystick = static_cast<std::uint8_t>(state >> 16);
            held.spaceDowns = (state >> 27) & 1;
        }
        return held;
    }
};

struct Pair {
    host::LoopbackLink link;
    ToyGame games[2];
    CRollbackSession sessions[2];
    Player players[2] = {{11, {}}, {29, {}}};

    Pair(std::uint32_t seed, int delayMs, int jitterMs, int loss)
        : link(seed, delayMs, jitterMs, loss) {}

    void Begin(int delay0, int delay1, std::uint32_t lastFrame) {
        sessions[0].Begin(&link.End(0), &games[0], TestHello(NET_ROLE_HOST), delay0, lastFrame, 0);
        sessions[1].Begin(&link.End(1), &games[1], TestHello(NET_ROLE_JOIN), delay1, lastFrame, 0);
        link.Connect();
    }
    // Ticks both, 10 ms apart, until both ended; the joiner misses pauseTicks ticks from
    // tick 20 on (a busy machine), which leaves the host that far ahead.
    void Run(int maxTicks, int pauseTicks = 0) {
        for (int tick = 0; tick < maxTicks; ++tick) {
            link.SetNow(tick * 10);
            if (sessions[0].Ended() && sessions[1].Ended()) {
                return;
            }
            sessions[0].Tick(players[0].Next(), tick * 10);
            if (tick < 20 || tick >= 20 + pauseTicks) {
                sessions[1].Tick(players[1].Next(), tick * 10);
            }
        }
    }
};

// The confirmed hashes of a game that ran the confirmed inputs straight, with no network.
std::vector<std::uint64_t> Offline(const std::vector<FrameInput>& inputs) {
    ToyState state;
    std::vector<std::uint64_t> hashes;
    for (const FrameInput& input : inputs) {
        state.Step(input);
        hashes.push_back(state.Hash());
    }
    return hashes;
}

TEST(RollbackSession, BothSidesConfirmTheSameFramesOnEveryLink) {
    struct Case {
        const char* what;
        int delayMs, jitterMs, loss, inputDelay0, inputDelay1, pause;
        bool rollsBack;
    };
    const Case cases[] = {
        {"same machine", 0, 0, 0, 2, 2, 0, false},
        {"30 ms +- 10, 2 % loss", 30, 10, 2, 2, 2, 0, true},
        {"80 ms, 10 % loss", 80, 0, 10, 2, 2, 0, true},
        {"80 ms +- 30, 10 % loss, no input delay", 80, 30, 10, 0, 0, 0, true},
        // The two sides wish for different delays: both play the greater, so the joiner's
        // late inputs still come before their frames run.
        {"different delays, joiner paused for 7 ticks", 30, 10, 2, 8, 1, 7, false},
    };
    constexpr std::uint32_t FRAMES = 900;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair(1234, c.delayMs, c.jitterMs, c.loss);
        pair.Begin(c.inputDelay0, c.inputDelay1, FRAMES);
        pair.Run(20000, c.pause);
        for (int side = 0; side < 2; ++side) {
            ASSERT_EQ(pair.sessions[side].Ended(), NET_END_FINISHED) << side;
            ASSERT_EQ(pair.games[side].m_inputs.size(), FRAMES) << side;
            EXPECT_LE(pair.sessions[side].Stats().maxRollback,
                      static_cast<std::uint32_t>(NET_MAX_PREDICTION));
        }
        EXPECT_EQ(pair.games[0].m_hashes, pair.games[1].m_hashes);
        EXPECT_EQ(pair.games[0].m_hashes, Offline(pair.games[0].m_inputs));
        EXPECT_EQ(pair.games[0].m_inputs[0].level, 3) << "the host's level at the first frame";
        EXPECT_EQ(pair.sessions[0].Delay(), std::max(c.inputDelay0, c.inputDelay1));
        EXPECT_EQ(pair.sessions[1].Delay(), pair.sessions[0].Delay());
        const std::uint64_t rollbacks =
            pair.sessions[0].Stats().rollbacks + pair.sessions[1].Stats().rollbacks;
        EXPECT_EQ(rollbacks > 0, c.rollsBack) << rollbacks;
        if (c.delayMs == 0) {
            EXPECT_EQ(pair.sessions[0].Stats().stalls + pair.sessions[1].Stats().stalls, 0u);
        }
    }
}

TEST(RollbackSession, AClosedMatchEndsBothRecordsOnTheSameFrame) {
    // Either side leaves mid-match: the other learns it one transit later, having run and
    // confirmed frames of its own meanwhile; both records still end on one frame.
    struct Case {
        const char* what;
        int delayMs, jitterMs, loss, closer;
    };
    const Case cases[] = {
        {"same machine, the host leaves", 0, 0, 0, 0},
        {"same machine, the joiner leaves", 0, 0, 0, 1},
        {"30 ms +- 10, 2 % loss, the host leaves", 30, 10, 2, 0},
        {"30 ms +- 10, 2 % loss, the joiner leaves", 30, 10, 2, 1},
        {"80 ms, 10 % loss, the host leaves", 80, 0, 10, 0},
        {"80 ms, 10 % loss, the joiner leaves", 80, 0, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair(61 + c.delayMs, c.delayMs, c.jitterMs, c.loss);
        pair.Begin(2, 2, 0);
        pair.Run(300);
        const int other = 1 - c.closer;
        ASSERT_TRUE(pair.sessions[0].Playing() && pair.sessions[1].Playing());
        pair.sessions[c.closer].Close();
        EXPECT_EQ(pair.sessions[c.closer].Ended(), NET_END_CLOSED);
        for (int tick = 300; tick < 1000 && !pair.sessions[other].Ended(); ++tick) {
            pair.link.SetNow(tick * 10);
            pair.sessions[other].Tick(pair.players[other].Next(), tick * 10);
        }
        ASSERT_EQ(pair.sessions[other].Ended(), NET_END_LOST);
        const std::uint32_t end = pair.sessions[0].RecordEnd();
        EXPECT_EQ(pair.sessions[1].RecordEnd(), end);
        EXPECT_GE(end, 200u);
        for (int side = 0; side < 2; ++side) {
            ASSERT_LE(end, pair.games[side].m_hashes.size()) << side;
        }
        EXPECT_EQ(pair.games[0].m_hashes[end - 1], pair.games[1].m_hashes[end - 1]);
    }
}

TEST(RollbackSession, TimeSyncKeepsASteadyLinkFromStalling) {
    // The joiner misses 30 ticks: the host, far ahead, gives up ticks until the two run
    // level, and from then on neither waits for the other.
    Pair pair(77, 20, 0, 0);
    pair.Begin(2, 2, 3000);
    pair.Run(40000, 30);
    ASSERT_EQ(pair.sessions[0].Ended(), NET_END_FINISHED);
    EXPECT_GT(pair.sessions[0].Stats().skips, 0u);
    const std::uint64_t early = pair.sessions[0].Stats().stalls;
    // A second run: the stalls all happen while catching up at the start.
    Pair later(77, 20, 0, 0);
    later.Begin(2, 2, 6000);
    later.Run(80000, 30);
    EXPECT_EQ(later.sessions[0].Stats().stalls, early);
    EXPECT_EQ(later.games[0].m_hashes, later.games[1].m_hashes);
}

TEST(RollbackSession, ADifferentStateEndsBothSidesAtTheHashAfterIt) {
    Pair pair(5, 30, 10, 2);
    pair.games[1].m_corruptAt = 100;
    pair.Begin(2, 2, 900);
    pair.Run(20000);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(pair.sessions[side].Ended(), NET_END_DESYNC) << side;
        EXPECT_EQ(pair.sessions[side].DesyncFrame(), 120u) << side;
    }
}

TEST(RollbackSession, ADesyncFoundInATickEndsThatTickThere) {
    // The states differ from frame 100 on; the hash of frame 120 shows it. However the tick
    // that finds it got there (frames confirmed by inputs just received, by a rollback, or by
    // the frame it ran), the tick stops at once: no frame runs or is confirmed after the end,
    // and a desync on the last frame is one on both sides, not a finished run.
    struct Case {
        const char* what;
        std::uint32_t seed;
        int delayMs, jitterMs, loss;
        std::uint32_t lastFrame;
    };
    const Case cases[] = {
        {"on the last frame, at once", 1, 0, 0, 0, 120},
        {"on the last frame, a slow link", 5, 30, 10, 2, 120},
        {"on the last frame, a far link", 8, 80, 0, 10, 120},
        {"before the last frame, a slow link", 5, 30, 10, 2, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair(c.seed, c.delayMs, c.jitterMs, c.loss);
        pair.games[1].m_corruptAt = 100;
        pair.Begin(2, 2, c.lastFrame);
        for (int side = 0; side < 2; ++side) {
            pair.games[side].m_session = &pair.sessions[side];
        }
        pair.Run(20000);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(pair.sessions[side].Ended(), NET_END_DESYNC) << side;
            EXPECT_EQ(pair.sessions[side].DesyncFrame(), 120u) << side;
            EXPECT_EQ(pair.games[side].m_inputs.size(), pair.sessions[side].ConfirmedFrame());
            // The state the match ended in is the one heard: a rollback in the last tick
            // had its effects cut off and the music set after it.
            EXPECT_EQ(pair.games[side].m_heard, pair.games[side].m_state.Hash()) << side;
        }
    }
}

TEST(RollbackSession, AHelloThatDiffersIsRefusedOnBothSides) {
    struct Case {
        const char* what;
        void (*change)(NetHello*, ToyGame*);
        const char* problem;
    };
    const Case cases[] = {
        {"version", [](NetHello* h, ToyGame*) { std::strcpy(h->gameVersion, "1.1"); },
         "the other side runs game version"},
        {"enemies", [](NetHello* h, ToyGame*) { h->enemyDataHash = 43; }, "Enemy.dat"},
        {"replay format", [](NetHello* h, ToyGame*) { h->replayFormat = 2; }, "replay format"},
        // The session takes the start state's hash from the game, whatever the hello held.
        {"start state", [](NetHello*, ToyGame* g) { g->m_start = 8; }, "another state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::LoopbackLink link(3, 10, 0, 0);
        ToyGame games[2];
        CRollbackSession sessions[2];
        NetHello joiner = TestHello(NET_ROLE_JOIN);
        c.change(&joiner, &games[1]);
        sessions[0].Begin(&link.End(0), &games[0], TestHello(NET_ROLE_HOST), 2, 100, 0);
        sessions[1].Begin(&link.End(1), &games[1], joiner, 2, 100, 0);
        link.Connect();
        for (int tick = 0; tick < 100; ++tick) {
            link.SetNow(tick * 10);
            sessions[0].Tick({}, tick * 10);
            sessions[1].Tick({}, tick * 10);
        }
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(sessions[side].Ended(), NET_END_MISMATCH) << side;
            EXPECT_NE(std::strstr(sessions[side].Problem(), c.problem), nullptr)
                << sessions[side].Problem();
            EXPECT_TRUE(games[side].m_inputs.empty());
        }
    }
}

TEST(RollbackSession, AJoinerSlowToListenStillSaysWhyTheHostRefusedIt) {
    // The host hears the joiner's hello, refuses it and leaves, all before the joiner's next
    // look at the network: the joiner then finds the host's hello, its refusal and its
    // goodbye together, and must still say how the games differ, not that no connection
    // could be made.
    host::LoopbackLink link(3, 10, 0, 0);
    ToyGame games[2];
    CRollbackSession sessions[2];
    NetHello joiner = TestHello(NET_ROLE_JOIN);
    joiner.enemyDataHash = 43;
    sessions[0].Begin(&link.End(0), &games[0], TestHello(NET_ROLE_HOST), 2, 100, 0);
    sessions[1].Begin(&link.End(1), &games[1], joiner, 2, 100, 0);
    link.Connect();
    sessions[1].Tick({}, 0); // its hello goes out
    for (int tick = 0; tick < 20 && sessions[0].Ended() == NET_END_NONE; ++tick) {
        link.SetNow(tick * 10);
        sessions[0].Tick({}, tick * 10);
    }
    ASSERT_EQ(sessions[0].Ended(), NET_END_MISMATCH);
    link.End(0).Disconnect(); // the host leaves, as the window and the headless peer do
    link.SetNow(1000);
    sessions[1].Tick({}, 1000);
    EXPECT_EQ(sessions[1].Ended(), NET_END_MISMATCH) << sessions[1].Problem();
    EXPECT_NE(std::strstr(sessions[1].Problem(), "Enemy.dat"), nullptr) << sessions[1].Problem();
}

TEST(RollbackSession, AnotherNetProtocolIsRefusedAtOnceOnBothSides) {
    // Two builds that speak different net protocols: each side reads of the other's hello
    // only the version, and refuses naming both, long before the silence rule.
    struct Case {
        const char* what;
        int side;               // whose build is the other one
        std::uint32_t protocol; // its protocol
    };
    const Case cases[] = {
        {"the joiner's build is newer", 1, NET_PROTOCOL_VERSION + 1},
        {"the host's build is newer", 0, NET_PROTOCOL_VERSION + 1},
        {"the joiner's build is far newer", 1, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::LoopbackLink link(3, 30, 0, 0);
        ToyGame games[2];
        CRollbackSession sessions[2];
        NetHello hellos[2] = {TestHello(NET_ROLE_HOST), TestHello(NET_ROLE_JOIN)};
        hellos[c.side].protocol = c.protocol;
        for (int side = 0; side < 2; ++side) {
            sessions[side].Begin(&link.End(side), &games[side], hellos[side], 2, 100, 0);
        }
        link.Connect();
        int tick = 0;
        for (; tick < 50 && !(sessions[0].Ended() && sessions[1].Ended()); ++tick) {
            link.SetNow(tick * 10);
            sessions[0].Tick({}, tick * 10);
            sessions[1].Tick({}, tick * 10);
        }
        EXPECT_LT(tick, 20) << "refused within a round trip or two";
        for (int side = 0; side < 2; ++side) {
            const std::uint32_t other = side == c.side ? NET_PROTOCOL_VERSION : c.protocol;
            const std::uint32_t own = side == c.side ? c.protocol : NET_PROTOCOL_VERSION;
            const std::string want = "the other side speaks net protocol " + std::to_string(other) +
                                     ", this side " + std::to_string(own);
            EXPECT_EQ(sessions[side].Ended(), NET_END_MISMATCH) << side;
            EXPECT_EQ(sessions[side].Problem(), want) << side;
            EXPECT_TRUE(games[side].m_inputs.empty());
        }
    }
}

TEST(RollbackSession, AnOldBuildsShorterHelloIsRefusedAtOnce) {
    // The other end is a build of net protocol 1, played here by hand: its hello has no start
    // state hash (41 bytes). This side refuses at once, naming both versions, and tells it so
    // with a quit message of the layout every version reads.
    for (const std::uint8_t role : {NET_ROLE_HOST, NET_ROLE_JOIN}) {
        SCOPED_TRACE(role);
        host::LoopbackLink link(3, 30, 0, 0);
        ToyGame game;
        CRollbackSession session;
        session.Begin(&link.End(0), &game, TestHello(role), 2, 100, 0);
        link.Connect();
        host::LoopbackTransport& old = link.End(1);
        std::uint8_t hello[NET_MAX_PACKET_BYTES];
        NetHello theirs = TestHello(role == NET_ROLE_HOST ? NET_ROLE_JOIN : NET_ROLE_HOST);
        theirs.protocol = 1;
        EncodeHello(theirs, hello);
        old.Send(0, host::NET_CHANNEL_RELIABLE, hello, 41);
        std::vector<std::vector<std::uint8_t>> heard;
        int tick = 0;
        for (; tick < 600 && heard.size() < 2; ++tick) {
            link.SetNow(tick * 10);
            session.Tick({}, tick * 10);
            host::NetEvent event;
            while (old.Poll(&event)) {
                if (event.type == host::NetEventType::RECEIVED) {
                    heard.emplace_back(event.data, event.data + event.size);
                }
            }
        }
        EXPECT_EQ(session.Ended(), NET_END_MISMATCH);
        EXPECT_STREQ(session.Problem(), "the other side speaks net protocol 1, this side 3");
        EXPECT_LT(tick, 20);
        ASSERT_EQ(heard.size(), 2u);
        // Our hello, which that build cannot read (it is longer than its own 41 bytes), then
        // the refusal, which it reads as every build does.
        EXPECT_EQ(heard[0].size(), EncodeHello(TestHello(NET_ROLE_HOST), hello));
        EXPECT_EQ(heard[0][2], NET_MSG_HELLO);
        NetMessage quit;
        ASSERT_EQ(DecodeMessage(heard[1].data(), heard[1].size(), &quit), NET_DECODE_OK);
        EXPECT_EQ(quit.type, NET_MSG_QUIT);
        EXPECT_EQ(quit.quit.reason, NET_QUIT_MISMATCH);
    }
}

TEST(RollbackSession, SilenceForTheTimeoutEndsTheMatch) {
    Pair pair(9, 10, 0, 0);
    pair.Begin(2, 2, 0);
    pair.Run(100);
    ASSERT_TRUE(pair.sessions[0].Playing());
    const std::uint32_t frame = pair.sessions[0].NextFrame();
    // The joiner goes quiet: the host stalls after the prediction window, then gives up.
    int tick = 100;
    for (; tick < 2000 && !pair.sessions[0].Ended(); ++tick) {
        pair.link.SetNow(tick * 10);
        pair.sessions[0].Tick({}, tick * 10);
    }
    EXPECT_EQ(pair.sessions[0].Ended(), NET_END_LOST);
    EXPECT_LE(pair.sessions[0].NextFrame(), frame + NET_MAX_PREDICTION + 3);
    EXPECT_GE(tick * 10, 100 * 10 + NET_TIMEOUT_MS);
    EXPECT_LE(tick * 10, 100 * 10 + NET_TIMEOUT_MS + 100);
}

TEST(RollbackSession, GarbageAndForgedPacketsChangeNothing) {
    Pair pair(21, 30, 10, 2);
    pair.Begin(2, 2, 600);
    host::LoopbackTransport& forger = pair.link.End(1);
    std::uint32_t noise = 99;
    for (int tick = 0; tick < 20000; ++tick) {
        pair.link.SetNow(tick * 10);
        if (pair.sessions[0].Ended() && pair.sessions[1].Ended()) {
            break;
        }
        // Beside the joiner's own traffic: random bytes, oversized packets, and inputs far in
        // the future, acks of frames never sent and hashes of odd frames.
        std::uint8_t bytes[NET_MAX_PACKET_BYTES + 8];
        for (std::uint8_t& b : bytes) {
            noise = noise * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(noise >> 24);
        }
        bytes[0] = 'Z';
        bytes[1] = 'N';
        forger.Send(0, host::NET_CHANNEL_UNRELIABLE, bytes, 3 + noise % 40);
        forger.Send(0, host::NET_CHANNEL_UNRELIABLE, bytes, sizeof(bytes));
        NetInputs forged;
        forged.start = pair.sessions[0].NextFrame() + NET_WINDOW + 1;
        forged.count = 4;
        std::uint8_t packet[NET_MAX_PACKET_BYTES];
        forger.Send(0, host::NET_CHANNEL_UNRELIABLE, packet, EncodeInputs(forged, packet));
        forged.start = 1;
        forged.ack = 1000000;
        forger.Send(0, host::NET_CHANNEL_UNRELIABLE, packet, EncodeInputs(forged, packet));
        forger.Send(0, host::NET_CHANNEL_RELIABLE, packet, EncodeHash({61, 5}, packet));
        pair.sessions[0].Tick(pair.players[0].Next(), tick * 10);
        pair.sessions[1].Tick(pair.players[1].Next(), tick * 10);
    }
    ASSERT_EQ(pair.sessions[0].Ended(), NET_END_FINISHED);
    ASSERT_EQ(pair.sessions[1].Ended(), NET_END_FINISHED);
    EXPECT_EQ(pair.games[0].m_hashes, pair.games[1].m_hashes);
    const NetStats& stats = pair.sessions[0].Stats();
    EXPECT_GT(stats.dropped[NET_DECODE_OVERSIZED], 0u);
    EXPECT_GT(stats.dropped[NET_DECODE_MALFORMED] + stats.dropped[NET_DECODE_TRUNCATED], 0u);
    EXPECT_GT(stats.outOfWindow, 0u);
    // What the players are told: every refused datagram, none of the joiner's own.
    EXPECT_GE(pair.sessions[0].Dropped(), stats.dropped[NET_DECODE_OVERSIZED] + stats.outOfWindow);
    EXPECT_EQ(pair.sessions[1].Dropped(), 0u);
    EXPECT_EQ(pair.sessions[0].Forged(), 0u); // the loopback has no one else
}

} // namespace

namespace {

// Ticks both sides of a pair at 10 ms until both ended or maxTicks passed; the tick count.
int RunUntilEnded(Pair& pair, int maxTicks) {
    int tick = 0;
    for (; tick < maxTicks && !(pair.sessions[0].Ended() && pair.sessions[1].Ended()); ++tick) {
        pair.link.SetNow(tick * 10);
        for (int side = 0; side < 2; ++side) {
            pair.sessions[side].Tick(pair.players[side].Next(), tick * 10);
        }
    }
    return tick;
}

TEST(RollbackSessionStart, StartsThroughHeavyLossOnTheirOwnRetries) {
    // The hellos go on the lossy channel and are sent again every tenth of a second: twenty
    // seeds at each loss, and every match that starts ends the same way on both sides.
    for (const int loss : {20, 30}) {
        int finished = 0;
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << loss << " % loss, seed " << seed);
            Pair pair(seed * 7919u, 40, 10, loss);
            pair.Begin(NET_DELAY_AUTO, NET_DELAY_AUTO, 300);
            RunUntilEnded(pair, 3000);
            EXPECT_EQ(pair.sessions[0].Ended(), pair.sessions[1].Ended());
            if (pair.sessions[0].Ended() == NET_END_FINISHED &&
                pair.sessions[1].Ended() == NET_END_FINISHED) {
                EXPECT_EQ(pair.games[0].m_hashes, pair.games[1].m_hashes);
                EXPECT_EQ(pair.sessions[0].Delay(), pair.sessions[1].Delay());
                ++finished;
            }
        }
        EXPECT_GE(finished, 19) << loss << " % loss";
    }
}

TEST(RollbackSessionStart, BothSidesPlayOneDelayFromTheRoundTripOrTheGreaterWish) {
    struct Case {
        const char* what;
        int delayMs, wish0, wish1;
        int lowest, highest; // the delay both must play
    };
    const Case cases[] = {
        {"same machine, auto", 0, NET_DELAY_AUTO, NET_DELAY_AUTO, 0, 1},
        {"30 ms, auto", 30, NET_DELAY_AUTO, NET_DELAY_AUTO, 3, 4},
        {"150 ms, auto", 150, NET_DELAY_AUTO, NET_DELAY_AUTO, 15, 16},
        {"250 ms, auto: capped", 250, NET_DELAY_AUTO, NET_DELAY_AUTO, NET_MAX_DELAY, NET_MAX_DELAY},
        {"30 ms, the host wishes 8", 30, 8, NET_DELAY_AUTO, 8, 8},
        {"30 ms, the joiner wishes 8", 30, NET_DELAY_AUTO, 8, 8, 8},
        {"150 ms, the joiner wishes 1: auto is more", 150, NET_DELAY_AUTO, 1, 15, 16},
        {"fixed 6 and 3", 30, 6, 3, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair(3, c.delayMs, 0, 0);
        pair.Begin(c.wish0, c.wish1, 200);
        RunUntilEnded(pair, 5000);
        ASSERT_EQ(pair.sessions[0].Ended(), NET_END_FINISHED);
        ASSERT_EQ(pair.sessions[1].Ended(), NET_END_FINISHED);
        EXPECT_EQ(pair.sessions[0].Delay(), pair.sessions[1].Delay());
        EXPECT_GE(pair.sessions[0].Delay(), c.lowest);
        EXPECT_LE(pair.sessions[0].Delay(), c.highest);
        // The round trip the start measured, ticks of 10 ms on each side included.
        EXPECT_GE(pair.sessions[0].StartRoundTripMs(), static_cast<std::uint32_t>(2 * c.delayMs));
        EXPECT_LE(pair.sessions[0].StartRoundTripMs(),
                  static_cast<std::uint32_t>(2 * c.delayMs + 30));
    }
}

TEST(RollbackSessionStart, TheAutomaticDelayKeepsTheGameNearItsSpeedOnAFarLink) {
    // Simulated time: 3,000 frames are 3,000 ticks of 10 ms on a perfect link. The stalls a
    // far link costs stay within a tenth at 150 ms each way and a quarter at 250 ms.
    struct Case {
        int delayMs;
        double slowest;
    };
    for (const Case& c : {Case{150, 1.10}, Case{250, 1.25}}) {
        SCOPED_TRACE(c.delayMs);
        Pair pair(17, c.delayMs, 5, 0);
        pair.Begin(NET_DELAY_AUTO, NET_DELAY_AUTO, 3000);
        int started = -1;
        int tick = 0;
        for (; tick < 20000 && !(pair.sessions[0].Ended() && pair.sessions[1].Ended()); ++tick) {
            pair.link.SetNow(tick * 10);
            for (int side = 0; side < 2; ++side) {
                pair.sessions[side].Tick(pair.players[side].Next(), tick * 10);
            }
            if (started < 0 && pair.sessions[0].Playing() && pair.sessions[1].Playing()) {
                started = tick;
            }
        }
        ASSERT_EQ(pair.sessions[0].Ended(), NET_END_FINISHED);
        ASSERT_EQ(pair.sessions[1].Ended(), NET_END_FINISHED);
        EXPECT_EQ(pair.sessions[0].Delay(), pair.sessions[1].Delay());
        EXPECT_EQ(pair.games[0].m_hashes, pair.games[1].m_hashes);
        const int ticks = tick - started;
        std::printf("%d ms each way: delay %d, 3000 frames in %d ticks (%.1f s)\n", c.delayMs,
                    pair.sessions[0].Delay(), ticks, ticks / 100.0);
        EXPECT_LE(ticks, static_cast<int>(3000 * c.slowest));
    }
}

TEST(RollbackSessionStart, TheRoomPasswordMustBeTheSameOnBothSides) {
    struct Case {
        const char* host;
        const char* join;
        bool starts;
    };
    const Case cases[] = {
        {"", "", true},        {"zanbit", "zanbit", true}, {"zanbit", "zanbiT", false},
        {"", "zanbit", false}, {"zanbit", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.host << "' and '" << c.join << "'");
        Pair pair(5, 30, 0, 0);
        pair.sessions[0].SetPassword(c.host);
        pair.sessions[1].SetPassword(c.join);
        pair.Begin(2, 2, 100);
        RunUntilEnded(pair, 300);
        if (c.starts) {
            EXPECT_EQ(pair.sessions[0].Ended(), NET_END_FINISHED);
            EXPECT_EQ(pair.sessions[1].Ended(), NET_END_FINISHED);
            continue;
        }
        // The joiner is told; the host sends it away and waits on for the right one.
        EXPECT_EQ(pair.sessions[1].Ended(), NET_END_MISMATCH);
        EXPECT_NE(std::strstr(pair.sessions[1].Problem(), "password"), nullptr)
            << pair.sessions[1].Problem();
        EXPECT_EQ(pair.sessions[0].Ended(), NET_END_NONE);
        EXPECT_FALSE(pair.sessions[0].Playing());
        EXPECT_EQ(pair.sessions[0].Stats().sentAway, 1u);
        EXPECT_TRUE(pair.games[0].m_inputs.empty());
    }
}

TEST(RollbackSessionStart, APeerThatSaysNoHelloIsSentAwayAndTheHostWaitsOn) {
    Pair pair(5, 30, 0, 0);
    pair.Begin(2, 2, 100);
    // The joiner's end is connected but never speaks.
    int tick = 0;
    for (; tick * 10 <= NET_CANDIDATE_MS + 200; ++tick) {
        pair.link.SetNow(tick * 10);
        pair.sessions[0].Tick({}, tick * 10);
    }
    EXPECT_EQ(pair.sessions[0].Ended(), NET_END_NONE);
    EXPECT_EQ(pair.sessions[0].Stats().sentAway, 1u);
    // Sent away: its end of the link heard the connection go.
    host::NetEvent event;
    bool closed = false;
    while (pair.link.End(1).Poll(&event)) {
        closed = closed || event.type == host::NetEventType::DISCONNECTED;
    }
    EXPECT_TRUE(closed);
}

TEST(RollbackSessionStart, AJoinerNobodyAnswersGivesUpAfterTheStartTimeout) {
    Pair pair(5, 30, 0, 0);
    pair.link.SetBlackout(0, 1000000);
    pair.Begin(2, 2, 100);
    int tick = 0;
    for (; tick < 3000 && !pair.sessions[1].Ended(); ++tick) {
        pair.link.SetNow(tick * 10);
        pair.sessions[1].Tick({}, tick * 10);
    }
    EXPECT_EQ(pair.sessions[1].Ended(), NET_END_LOST);
    EXPECT_GE(tick * 10, NET_START_TIMEOUT_MS);
    EXPECT_LE(tick * 10, NET_START_TIMEOUT_MS + 50);
    EXPECT_NE(std::strstr(pair.sessions[1].Problem(), "15 seconds"), nullptr);
}

TEST(RollbackSessionBlackout, AShortBlackoutIsWaitedOutAndTheMatchGoesOn) {
    struct Case {
        const char* what;
        int delayMs, jitterMs, loss;
    };
    const Case cases[] = {
        {"same machine", 0, 0, 0},
        {"30 ms +- 10, 2 % loss", 30, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair(41, c.delayMs, c.jitterMs, c.loss);
        pair.link.SetBlackout(5000, 15000);
        pair.Begin(NET_DELAY_AUTO, NET_DELAY_AUTO, 2000);
        bool waited[2] = {false, false};
        int tick = 0;
        for (; tick < 30000 && !(pair.sessions[0].Ended() && pair.sessions[1].Ended()); ++tick) {
            pair.link.SetNow(tick * 10);
            for (int side = 0; side < 2; ++side) {
                pair.sessions[side].Tick(pair.players[side].Next(), tick * 10);
                waited[side] = waited[side] || pair.sessions[side].Waiting();
            }
            if (tick == 1000) {
                ASSERT_EQ(pair.sessions[0].Ended(), NET_END_NONE);
                EXPECT_TRUE(pair.sessions[0].Waiting() && pair.sessions[1].Waiting());
                EXPECT_GE(pair.sessions[0].SilentMs(), 4900);
            }
        }
        for (int side = 0; side < 2; ++side) {
            EXPECT_TRUE(waited[side]) << side;
            ASSERT_EQ(pair.sessions[side].Ended(), NET_END_FINISHED) << side;
            EXPECT_FALSE(pair.sessions[side].Waiting());
        }
        EXPECT_EQ(pair.games[0].m_hashes, pair.games[1].m_hashes);
        EXPECT_EQ(pair.games[0].m_hashes, Offline(pair.games[0].m_inputs));
    }
}

TEST(RollbackSessionBlackout, ALongBlackoutEndsBothRecordsOnTheSameFrame) {
    struct Case {
        const char* what;
        std::uint32_t seed;
        int delayMs, jitterMs, loss;
        std::int64_t from;
    };
    const Case cases[] = {
        {"same machine", 1, 0, 0, 0, 5000},
        {"same machine, later", 2, 0, 0, 0, 7770},
        {"30 ms +- 10, 2 % loss", 3, 30, 10, 2, 5000},
        {"80 ms, 10 % loss", 4, 80, 0, 10, 6130},
        {"150 ms", 5, 150, 0, 0, 5500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair(c.seed, c.delayMs, c.jitterMs, c.loss);
        pair.link.SetBlackout(c.from, c.from + 20000);
        pair.Begin(NET_DELAY_AUTO, NET_DELAY_AUTO, 0);
        const int ticks = RunUntilEnded(pair, 5000);
        for (int side = 0; side < 2; ++side) {
            ASSERT_EQ(pair.sessions[side].Ended(), NET_END_LOST) << side;
            EXPECT_NE(std::strstr(pair.sessions[side].Problem(), "15 seconds"), nullptr);
        }
        EXPECT_LE(ticks * 10, c.from + NET_TIMEOUT_MS + 1000);
        const std::uint32_t end = pair.sessions[0].RecordEnd();
        EXPECT_EQ(pair.sessions[1].RecordEnd(), end);
        EXPECT_GT(end, 0u);
        for (int side = 0; side < 2; ++side) {
            ASSERT_LE(end, pair.games[side].m_hashes.size()) << side;
        }
        EXPECT_EQ(pair.games[0].m_hashes[end - 1], pair.games[1].m_hashes[end - 1]);
    }
}

} // namespace

namespace {

TEST(RollbackSessionFinish, TheFirstSideToFinishWaitsUntilTheOtherHasFinishedToo) {
    // A side that has everything ends only once the other side's finish arrives or its own
    // last hash and finish have reached the other side: until then it goes on sending its
    // inputs (whose acknowledgement lets the other finish) and its messages are still resent.
    // Ending at once, its program would leave, and on a lossy link the other side could be
    // left without them, to give the match up as lost.
    // The joiner's reliable messages held back for seconds (its hash of frame 180 and its
    // finish, resent again and again on a very lossy link) leave the host short of the hash
    // long after the joiner has everything: the joiner must still be there when they arrive.
    struct Case {
        const char* what;
        int delayMs, jitterMs, loss;
        std::int64_t holdToMs; // the joiner's reliable messages from 1 s on arrive then
    };
    const Case cases[] = {
        {"same machine", 0, 0, 0, 0},
        {"40 ms +- 10, 30 % loss", 40, 10, 30, 0},
        {"80 ms, 10 % loss", 80, 0, 10, 0},
        {"20 ms, 30 % loss, the joiner's hash resent for 9 s", 20, 5, 30, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair(77, c.delayMs, c.jitterMs, c.loss);
        if (c.holdToMs > 0) {
            pair.link.SetReliableHold(1, 1000, c.holdToMs);
        }
        pair.Begin(NET_DELAY_AUTO, NET_DELAY_AUTO, 200);
        for (int tick = 0; tick < 3000 && !(pair.sessions[0].Ended() && pair.sessions[1].Ended());
             ++tick) {
            pair.link.SetNow(tick * 10);
            for (int side = 0; side < 2; ++side) {
                const bool ended = pair.sessions[side].Ended() != NET_END_NONE;
                pair.sessions[side].Tick(pair.players[side].Next(), tick * 10);
                if (!ended && pair.sessions[side].Ended() == NET_END_FINISHED) {
                    // The other side ended first, or has every frame too and waits, or holds
                    // this side's last hash and finish (its next tick ends it).
                    EXPECT_TRUE(pair.sessions[1 - side].Ended() == NET_END_FINISHED ||
                                pair.sessions[1 - side].Finishing() ||
                                pair.link.End(side).Delivered(0))
                        << side << " ended at tick " << tick;
                }
            }
        }
        EXPECT_EQ(pair.sessions[0].Ended(), NET_END_FINISHED);
        EXPECT_EQ(pair.sessions[1].Ended(), NET_END_FINISHED);
    }
}

} // namespace

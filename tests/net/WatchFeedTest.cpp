// The watchers' feed of a net match: its messages read back as written and garbage is refused;
// a watcher taken mid-match gets the start and every confirmed frame, a second and more
// behind, and then the rest up to the players' records' last frame, and its replay verifies;
// a watcher that lags or speaks nonsense is let go and the feed goes on; a watcher takes a
// well-formed feed and refuses a host that says it out of order.
#include "MatchWorld.h"

#include "host/net/LoopbackTransport.h"
#include "net/CMatchNetGame.h"
#include "net/CWatchFeed.h"
#include "net/CWatchReceiver.h"
#include "net/WatchPacket.h"
#include "replay/CReplayPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace match_test;

namespace {

// The rig gives these settings both to the match and to the replay the feed starts from, and the
// receiver test builds its start from them too. The two sides of a rig have to agree, or a watcher
// would replay a different match from the one being played.
std::int32_t g_settings[SETTINGS_COUNT] = {0, 0,   1,   1,   17,  30, 32, 31, 46, 47, 48,
                                           0, 200, 203, 205, 208, 51, 52, 53, 0,  2,  1};

// The input depends on nothing but the frame number, so a test can work out what any frame should
// hold instead of keeping a copy. Frame 1 gives player 0 LEFT, player 1 RIGHT and UP, and level 2.
// Frame 250 gives DOWN and ATTACK (250 / 17 = 14, 14 % 4 = 2), DEFEND (250 / 23 + 1 = 11, 11 % 4 =
// 3) and one space press.
FrameInput InputAt(std::uint32_t f) {
    FrameInput input;
    const std::uint8_t moves[4] = {INPUT_KEY_LEFT, INPUT_KEY_RIGHT | INPUT_KEY_UP,
                                   INPUT_KEY_DOWN | INPUT_KEY_ATTACK, INPUT_KEY_DEFEND};
    input.players[0].keys = moves[(f / 17) % 4];
    input.players[1].keys = moves[(f / 23 + 1) % 4];
    input.players[1].joystick = static_cast<std::uint8_t>(f % 7 == 0 ? INPUT_JOY_BUTTON3 : 0);
    input.spaceDowns = f % 250 == 0 ? 1 : 0;
    input.level = f == 1 ? 2 : 0;
    return input;
}

// The host's match run on confirmed inputs, the feed on one end of a loopback link and a
// watcher on the other, ticking every 10 ms.
struct FeedRig {
    host::LoopbackLink link{5, 5, 0, 0};
    MatchWorld world;
    CMatchNetGame game;
    CWatchFeed feed;
    CWatchReceiver receiver;
    // The 0 in front fills the place of frame 0, so that hashes[f] is the state after frame f.
    std::vector<std::uint64_t> hashes{0};
    std::int64_t now = 0;

    // The start is saved before any frame is stepped, because the watcher's replay runs from frame
    // 1. Saved later, it would have the first frames applied twice on playback.
    FeedRig() {
        const std::vector<std::uint8_t> data = EnemyData();
        game.Begin(world.battle.get(), g_settings, data.data(), data.size());
        CReplay start;
        start.BeginRecording(g_settings, data.data(), data.size());
        start.m_start.Save(*world.battle);
        feed.Begin(&link.End(0), start);
    }
    // Plays and confirms the frames after the feed's last one up to and including to; nothing
    // happens if they are already there. The clock stands still here, so a test can confirm
    // hundreds of frames at one moment and let time pass separately with Tick.
    void Confirm(std::uint32_t to) {
        for (std::uint32_t f = feed.Frames() + 1; f <= to; ++f) {
            // The state is saved before the step, in slots used in turn, so a slot is written
            // again after NET_STATE_SLOTS frames. The hash below is taken after the step, and the
            // match and the feed get the same one.
            game.SaveState(static_cast<int>(f % NET_STATE_SLOTS));
            game.Step(f, InputAt(f));
            hashes.push_back(game.StateHash());
            game.Confirmed(f, InputAt(f), hashes.back());
            feed.Confirmed(f, InputAt(f), hashes.back());
        }
    }
    // The watcher joins at the current time, so the number of frames confirmed before this call is
    // what it should later report as joined.
    void Watch() {
        link.Connect();
        receiver.Begin(&link.End(1), now);
    }
    // Each round moves the clock 10 ms, so Tick(20) is 200 ms. The link gets the new time before
    // either end runs, and both ends see the same time.
    void Tick(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            now += 10;
            link.SetNow(now);
            feed.Tick(now);
            receiver.Tick(now);
        }
    }
};

// Plays the replay in a fresh world and returns the first frame that went out of step, 0 if none
// did. The number of frames played is handed back as well, since a playback that stopped early
// could also show no desync.
std::uint32_t Verify(const CReplay& replay, std::size_t* played) {
    MatchWorld again;
    // The generator is put out of place on purpose: the playback can match only if the replay's
    // own start state replaces it.
    again.battle->m_rand.SetState(777);
    CReplayPlayer player;
    player.Begin(&replay, again.battle.get());
    while (!player.Done()) {
        again.Battle().Step(player.NextInput(FrameInput()));
    }
    // The results are read between Finish and End, when the last frame has been played and the
    // player still has its replay.
    player.Finish();
    *played = player.Played();
    const std::uint32_t desync = player.FirstDesync();
    player.End();
    return desync;
}

// One buffer serves all the messages, each decoded before the next is written over it. The encoder
// returns the message's size, and as an argument it runs before the decoder reads the buffer.
TEST(WatchPacket, EachMessageReadsBackAsWritten) {
    std::uint8_t out[WATCH_MAX_MESSAGE_BYTES];
    std::uint8_t bytes[WATCH_CHUNK_BYTES];
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        // The values wrap at 256 (i = 37 gives 259, stored as 3) and neighbours always differ, so
        // a chunk shifted by a byte would not compare equal.
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    FrameInput frames[WATCH_MAX_FRAMES];
    for (int i = 0; i < WATCH_MAX_FRAMES; ++i) {
        frames[i] = InputAt(static_cast<std::uint32_t>(i + 1));
    }
    WatchMessage m;
    const char* problem = nullptr;

    ASSERT_TRUE(DecodeWatchMessage(out, EncodeWatchHello(out), &m, &problem));
    EXPECT_EQ(m.type, WATCH_MSG_HELLO);
    EXPECT_EQ(m.protocol, WATCH_PROTOCOL_VERSION);

    ASSERT_TRUE(DecodeWatchMessage(out, EncodeWatchStart(1234, 5678, out), &m, &problem));
    EXPECT_EQ(m.type, WATCH_MSG_START);
    EXPECT_EQ(m.joined, 1234u);
    EXPECT_EQ(m.startSize, 5678u);

    ASSERT_TRUE(
        DecodeWatchMessage(out, EncodeWatchChunk(4096, bytes, sizeof bytes, out), &m, &problem));
    EXPECT_EQ(m.type, WATCH_MSG_CHUNK);
    EXPECT_EQ(m.offset, 4096u);
    ASSERT_EQ(m.chunkSize, sizeof bytes);
    EXPECT_EQ(std::memcmp(m.chunk, bytes, sizeof bytes), 0);

    // The number of the first frame is separate from the inputs: the run is said to start at 77
    // though it holds the inputs made for frame 1 onwards.
    ASSERT_TRUE(DecodeWatchMessage(out, EncodeWatchFrames(77, frames, WATCH_MAX_FRAMES, out), &m,
                                   &problem));
    EXPECT_EQ(m.type, WATCH_MSG_FRAMES);
    EXPECT_EQ(m.first, 77u);
    ASSERT_EQ(m.count, WATCH_MAX_FRAMES);
    for (int i = 0; i < WATCH_MAX_FRAMES; ++i) {
        EXPECT_TRUE(m.frames[i] == frames[i]) << i;
    }

    // The bytes of the hash all differ, so a swapped or lost byte shows.
    ASSERT_TRUE(
        DecodeWatchMessage(out, EncodeWatchHash(300, 0x0123456789ABCDEFull, out), &m, &problem));
    EXPECT_EQ(m.type, WATCH_MSG_HASH);
    EXPECT_EQ(m.frame, 300u);
    EXPECT_EQ(m.hash, 0x0123456789ABCDEFull);

    ASSERT_TRUE(DecodeWatchMessage(
        out, EncodeWatchEnd(WATCH_END_LOST, 960, 0xFEDCBA9876543210ull, out), &m, &problem));
    EXPECT_EQ(m.type, WATCH_MSG_END);
    EXPECT_EQ(m.reason, WATCH_END_LOST);
    EXPECT_EQ(m.frame, 960u);
    EXPECT_EQ(m.hash, 0xFEDCBA9876543210ull);
}

// The short messages are written out by hand, and the frames ones are made by spoiling a good
// message in one place, so that each is refused for that one thing. A refusal has to give a
// problem text too.
TEST(WatchPacket, RefusesWhatIsNotOneWholeMessage) {
    std::uint8_t good[WATCH_MAX_MESSAGE_BYTES];
    FrameInput frames[2] = {InputAt(1), InputAt(2)};
    const std::size_t framesSize = EncodeWatchFrames(1, frames, 2, good);
    const std::vector<std::uint8_t> run(good, good + framesSize);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"another magic", {'Z', 'N', WATCH_MSG_HELLO, 1, 0, 0, 0}},
        {"unknown type", {'Z', 'W', 9, 1, 0, 0, 0}},
        {"hello of protocol 0", {'Z', 'W', WATCH_MSG_HELLO, 0, 0, 0, 0}},
        {"hello cut short", {'Z', 'W', WATCH_MSG_HELLO, 1, 0}},
        {"hello too long", {'Z', 'W', WATCH_MSG_HELLO, 1, 0, 0, 0, 0}},
        {"start of no bytes", {'Z', 'W', WATCH_MSG_START, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}},
        {"chunk longer than it says", {'Z', 'W', WATCH_MSG_CHUNK, 0, 0, 0, 0, 1, 0, 7, 7}},
        {"chunk of nothing", {'Z', 'W', WATCH_MSG_CHUNK, 0, 0, 0, 0, 0, 0}},
        {"chunk past any start", {'Z', 'W', WATCH_MSG_CHUNK, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 7}},
        {"hash of frame 0", {'Z', 'W', WATCH_MSG_HASH, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"end of reason 0", {'Z', 'W', WATCH_MSG_END, 0, 9, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"end of a reason past the last",
         {'Z', 'W', WATCH_MSG_END, WATCH_END_REASON_MAX + 1, 9, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    std::vector<std::uint8_t> bad = run;
    bad.pop_back();
    cases.push_back({"frames cut short", bad});
    bad = run;
    // In a frames message the magic and type take bytes 0 to 2, the first frame's number bytes 3
    // to 6, the count byte 7, and the inputs start at byte 8. Here the count says 3 while two
    // inputs follow.
    bad[7] = 3;
    cases.push_back({"frames counted wrong", bad});
    bad = run;
    bad[3] = bad[4] = bad[5] = bad[6] = 0;
    cases.push_back({"frames from frame 0", bad});
    bad = run;
    bad[8] = 0x80;
    cases.push_back({"a key the game cannot give", bad});
    bad = run;
    // The level is the sixth byte of an input, so this is the level of the first one.
    bad[8 + 5] = 4;
    cases.push_back({"a level past 3", bad});
    bad.assign(WATCH_MAX_MESSAGE_BYTES + 1, 0);
    bad[0] = 'Z';
    bad[1] = 'W';
    bad[2] = WATCH_MSG_CHUNK;
    cases.push_back({"too long", bad});
    for (const Case& c : cases) {
        WatchMessage m;
        const char* problem = nullptr;
        EXPECT_FALSE(DecodeWatchMessage(c.bytes.data(), c.bytes.size(), &m, &problem)) << c.name;
        EXPECT_NE(problem, nullptr) << c.name;
    }
    // A hello of a later protocol is taken for its version alone, whatever follows.
    const std::uint8_t later[] = {'Z', 'W', WATCH_MSG_HELLO, 2, 0, 0, 0, 9, 9, 9};
    // The same kind of tail on a hello of protocol 1 is refused above. A later version has to be
    // readable all the same, or the feed could not tell such a watcher why it is turned away.
    WatchMessage m;
    const char* problem = nullptr;
    ASSERT_TRUE(DecodeWatchMessage(later, sizeof later, &m, &problem));
    EXPECT_EQ(m.protocol, 2u);
}

TEST(WatchFeed, AWatcherMidMatchGetsEveryFrameBehindThePlayersAndItsReplayVerifies) {
    FeedRig rig;
    rig.Confirm(450);
    rig.Watch();
    rig.Tick(20);
    ASSERT_EQ(rig.receiver.State(), WatchState::WATCHING) << rig.receiver.Problem();
    EXPECT_EQ(rig.receiver.Joined(), 450u);
    EXPECT_EQ(rig.feed.Watchers(), 1);
    // Held back HOLD_FRAMES behind the confirmed frames while the match goes on.
    EXPECT_EQ(rig.receiver.Replay().m_frames.size(), 450u - CWatchFeed::HOLD_FRAMES);
    // One frame is confirmed per tick, and after each the watcher may hold at most f - HOLD_FRAMES
    // of them: the delay has to hold at every moment, not just at the end.
    for (std::uint32_t f = 451; f <= 700; ++f) {
        rig.Confirm(f);
        rig.Tick(1);
        ASSERT_LE(rig.receiver.Replay().m_frames.size() + CWatchFeed::HOLD_FRAMES, f);
    }
    // The other bound: the watcher may lag the held-back point by one batch at most, as frames are
    // sent in batches.
    EXPECT_GE(rig.receiver.Replay().m_frames.size() + CWatchFeed::HOLD_FRAMES +
                  CWatchFeed::BATCH_FRAMES,
              700u);
    // Finish names the last frame and its hash, and the feed then gives out the frames it was
    // holding back.
    rig.feed.Finish(WATCH_END_MATCH_OVER, 700, rig.hashes[700]);
    rig.Tick(5);
    ASSERT_EQ(rig.receiver.State(), WatchState::ENDED) << rig.receiver.Problem();
    EXPECT_EQ(rig.receiver.Reason(), WATCH_END_MATCH_OVER);
    EXPECT_EQ(rig.receiver.LastFrame(), 700u);
    const CReplay& replay = rig.receiver.Replay();
    ASSERT_EQ(replay.m_frames.size(), 700u);
    for (std::uint32_t f = 1; f <= 700; ++f) {
        ASSERT_TRUE(replay.m_frames[f - 1] == InputAt(f)) << f;
    }
    // One hash for every 100 frames, 100 to 700. The end's hash is for frame 700 as well and must
    // not be added a second time.
    ASSERT_EQ(replay.m_hashes.size(), 7u);
    EXPECT_EQ(replay.m_hashes.back().frame, 700u);
    EXPECT_EQ(replay.m_hashes.back().hash, rig.hashes[700]);
    std::size_t played = 0;
    EXPECT_EQ(Verify(replay, &played), 0u);
    EXPECT_EQ(played, 700u);
    // It is a replay file like any other.
    std::vector<std::uint8_t> file;
    replay.Encode(&file);
    CReplay again;
    std::string problem;
    EXPECT_TRUE(again.Decode(file.data(), file.size(), &problem)) << problem;
}

// The watcher is there before the first frame, so it joins at 0. Of the 700 confirmed frames the
// record keeps 660, and frames 661 to 700 must never reach the watcher, who could not take them
// back.
TEST(WatchFeed, AMatchCutShortEndsTheWatcherOnTheRecordsLastFrame) {
    FeedRig rig;
    rig.Watch();
    rig.Tick(5);
    rig.Confirm(700);
    rig.Tick(20);
    // A lost match's record ends on a multiple of 60 fewer than HOLD_FRAMES back: the watcher
    // never had a frame past it.
    ASSERT_LE(rig.receiver.Replay().m_frames.size(), 660u);
    rig.feed.Finish(WATCH_END_LOST, 660, rig.hashes[660]);
    rig.Tick(5);
    ASSERT_EQ(rig.receiver.State(), WatchState::ENDED) << rig.receiver.Problem();
    EXPECT_EQ(rig.receiver.Reason(), WATCH_END_LOST);
    EXPECT_EQ(rig.receiver.Joined(), 0u);
    ASSERT_EQ(rig.receiver.Replay().m_frames.size(), 660u);
    // 660 is not a multiple of 100, so this hash can have come only with the end message.
    EXPECT_EQ(rig.receiver.Replay().m_hashes.back().hash, rig.hashes[660]);
    std::size_t played = 0;
    EXPECT_EQ(Verify(rig.receiver.Replay(), &played), 0u);
}

TEST(WatchFeed, AWatcherWhoseMessagesStayUndeliveredIsLetGo) {
    FeedRig rig;
    rig.Confirm(300);
    rig.Watch();
    rig.Tick(20);
    ASSERT_EQ(rig.receiver.State(), WatchState::WATCHING);
    // Nothing the feed sends arrives for 10 s.
    rig.link.SetReliableHold(0, rig.now, rig.now + 10000);
    // Gives the feed something to send that stays undelivered.
    rig.Confirm(400);
    // This stops 200 ms short of SLOW_MS, when the watcher must still be kept; the 400 ms after it
    // go 200 ms past the limit. Both have to fit in the 10 s hold.
    rig.Tick(CWatchFeed::SLOW_MS / 10 - 20);
    EXPECT_EQ(rig.feed.Watchers(), 1);
    rig.Tick(40);
    EXPECT_EQ(rig.feed.Watchers(), 0);
    EXPECT_EQ(rig.feed.GetStats().droppedSlow, 1u);
    // The match goes on without it.
    rig.Confirm(500);
    rig.Tick(10);
    EXPECT_EQ(rig.feed.Frames(), 500u);
}

// The rig's receiver is never begun, so the bytes sent by hand are all the feed hears. An empty
// second message is not sent. In the last case the first hello is in order and the second is what
// counts as garbage.
TEST(WatchFeed, AWatcherSayingAnythingButOneHelloIsLetGo) {
    std::uint8_t hello[WATCH_MAX_MESSAGE_BYTES];
    const std::size_t helloSize = EncodeWatchHello(hello);
    const struct {
        const char* name;
        std::vector<std::uint8_t> first, second;
    } cases[] = {
        {"noise", {1, 2, 3, 4, 5}, {}},
        {"a net match's hello", {'Z', 'N', 1, 3, 0, 0, 0}, {}},
        {"a host's message", {'Z', 'W', WATCH_MSG_HASH, 1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, {}},
        {"a second hello", std::vector<std::uint8_t>(hello, hello + helloSize),
         std::vector<std::uint8_t>(hello, hello + helloSize)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FeedRig rig;
        rig.Confirm(300);
        rig.link.Connect();
        rig.Tick(1); // the feed sees the connection
        for (const std::vector<std::uint8_t>* bytes : {&c.first, &c.second}) {
            if (!bytes->empty()) {
                rig.link.End(1).Send(0, host::NET_CHANNEL_RELIABLE, bytes->data(), bytes->size());
            }
        }
        rig.Tick(5);
        EXPECT_EQ(rig.feed.Watchers(), 0);
        EXPECT_EQ(rig.feed.GetStats().garbage, 1u);
        rig.Confirm(400);
        rig.Tick(5);
        EXPECT_EQ(rig.feed.Frames(), 400u);
    }
}

// A hello of protocol 2 is well formed, so it counts as refused and not as garbage, and the
// watcher gets an end message before it is let go.
TEST(WatchFeed, AWatcherOfAnotherProtocolIsToldAndEnds) {
    FeedRig rig;
    rig.Confirm(200);
    rig.link.Connect();
    rig.Tick(1);
    const std::uint8_t later[] = {'Z', 'W', WATCH_MSG_HELLO, 2, 0, 0, 0};
    rig.link.End(1).Send(0, host::NET_CHANNEL_RELIABLE, later, sizeof later);
    rig.Tick(5);
    EXPECT_EQ(rig.feed.GetStats().refused, 1u);
    EXPECT_EQ(rig.feed.Watchers(), 0);
    host::NetEvent event;
    bool told = false;
    // The events are still here to poll because the rig's receiver was never begun on this end.
    // Each message that decodes sets told anew, so the refusal has to be the last one said.
    while (rig.link.End(1).Poll(&event)) {
        WatchMessage m;
        const char* problem = nullptr;
        if (event.type == host::NetEventType::RECEIVED &&
            DecodeWatchMessage(event.data, event.size, &m, &problem)) {
            told = m.type == WATCH_MSG_END && m.reason == WATCH_END_REFUSED;
        }
    }
    EXPECT_TRUE(told);
}

} // namespace

namespace {

// What a host says to a watcher, message by message, and the state the watcher ends in.
struct HostSays {
    const char* name;
    std::vector<std::vector<std::uint8_t>> messages;
    WatchState state;
};

// Copies the message out of the shared buffer, which the next encode call writes over.
std::vector<std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
    return std::vector<std::uint8_t>(data, data + size);
}

TEST(WatchReceiver, TakesAWellFormedFeedAndRefusesAHostThatSaysItOutOfOrder) {
    // A start that reads: the match's start as the feed makes it.
    MatchWorld world;
    const std::vector<std::uint8_t> data = EnemyData();
    CReplay head;
    head.BeginRecording(g_settings, data.data(), data.size());
    head.m_start.Save(*world.battle);
    std::vector<std::uint8_t> start;
    head.Encode(&start);
    // The cases send the whole start as one chunk at offset 0, so it has to fit in one.
    ASSERT_LE(start.size(), WATCH_CHUNK_BYTES);
    std::uint8_t out[WATCH_MAX_MESSAGE_BYTES];
    const auto startSaid =
        Bytes(out, EncodeWatchStart(0, static_cast<std::uint32_t>(start.size()), out));
    const auto chunk = Bytes(out, EncodeWatchChunk(0, start.data(), start.size(), out));
    FrameInput frames[WATCH_MAX_FRAMES];
    for (int i = 0; i < WATCH_MAX_FRAMES; ++i) {
        frames[i] = InputAt(static_cast<std::uint32_t>(i + 1));
    }
    const auto first100 = Bytes(out, EncodeWatchFrames(1, frames, 100, out));
    // The inputs of frames 1 to 20 are used again under the numbers 101 to 120; the receiver goes
    // by the numbers. The skipped run starts at 102 and so leaves out frame 101.
    const auto next20 = Bytes(out, EncodeWatchFrames(101, frames, 20, out));
    const auto skipped = Bytes(out, EncodeWatchFrames(102, frames, 20, out));
    // The hashes 42 and 7 are made up. The receiver stores what the host says and does not play
    // the match to check it.
    const auto hash100 = Bytes(out, EncodeWatchHash(100, 42, out));
    const auto hash50 = Bytes(out, EncodeWatchHash(50, 42, out));
    const auto end120 = Bytes(out, EncodeWatchEnd(WATCH_END_MATCH_OVER, 120, 7, out));
    const auto end200 = Bytes(out, EncodeWatchEnd(WATCH_END_MATCH_OVER, 200, 7, out));
    const auto later = std::vector<std::uint8_t>{'Z', 'W', WATCH_MSG_START, 2, 0, 0, 0};
    std::vector<std::uint8_t> bad = start;
    // The length stays as announced, so the start arrives complete and fails only when it is read.
    bad[bad.size() / 2] ^= 0x55;
    const auto damaged = Bytes(out, EncodeWatchChunk(0, bad.data(), bad.size(), out));
    // Offset 1 with one byte fewer ends exactly at the announced size, so the chunk is wrong for
    // its place and not for running past the end.
    const auto wrongOffset = Bytes(out, EncodeWatchChunk(1, start.data(), start.size() - 1, out));

    // Each failing case goes wrong at its last message. The hash of frame 100 has to come between
    // frames 100 and 101: the whole feed sends it there, while the case that sends it after frame
    // 120 fails.
    const HostSays cases[] = {
        {"a whole feed", {startSaid, chunk, first100, hash100, next20, end120}, WatchState::ENDED},
        {"the start so far", {startSaid, chunk, first100}, WatchState::WATCHING},
        {"noise", {{1, 2, 3}}, WatchState::FAILED},
        {"another protocol", {later}, WatchState::FAILED},
        {"a chunk before the start", {chunk}, WatchState::FAILED},
        {"a second start", {startSaid, startSaid}, WatchState::FAILED},
        {"a chunk out of place", {startSaid, wrongOffset}, WatchState::FAILED},
        {"a start that does not read", {startSaid, damaged}, WatchState::FAILED},
        {"frames before the start has come", {startSaid, first100}, WatchState::FAILED},
        {"frames with a gap", {startSaid, chunk, first100, skipped}, WatchState::FAILED},
        {"a hash of a frame not come",
         {startSaid, chunk, first100, next20, hash100},
         WatchState::FAILED},
        {"a hash off the period", {startSaid, chunk, first100, hash50}, WatchState::FAILED},
        {"an end past the frames come", {startSaid, chunk, first100, end200}, WatchState::FAILED},
    };
    for (const HostSays& c : cases) {
        SCOPED_TRACE(c.name);
        host::LoopbackLink link(3, 1, 0, 0);
        CWatchReceiver receiver;
        link.Connect();
        receiver.Begin(&link.End(1), 0);
        // The test plays the host here: all messages are queued before the clock moves, and the
        // six ticks from 0 to 50 ms deliver them in order on the reliable channel.
        for (const std::vector<std::uint8_t>& m : c.messages) {
            link.End(0).Send(0, host::NET_CHANNEL_RELIABLE, m.data(), m.size());
        }
        for (std::int64_t now = 0; now <= 50; now += 10) {
            link.SetNow(now);
            receiver.Tick(now);
        }
        EXPECT_EQ(receiver.State(), c.state) << receiver.Problem();
        if (c.state == WatchState::ENDED) {
            EXPECT_EQ(receiver.Replay().m_frames.size(), 120u);
            // One hash came for frame 100, and the end message adds its own for frame 120.
            ASSERT_EQ(receiver.Replay().m_hashes.size(), 2u);
            EXPECT_EQ(receiver.Replay().m_hashes[1].frame, 120u);
            EXPECT_EQ(receiver.Replay().m_hashes[1].hash, 7u);
        }
        if (c.state == WatchState::FAILED) {
            EXPECT_FALSE(receiver.Problem().empty());
        }
    }
}

} // namespace

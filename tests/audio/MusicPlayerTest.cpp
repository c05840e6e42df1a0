#include "audio/AudioRig.h"
#include "host/midi/MidiStream.h"
#include "platform/CMidiPlayer.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

constexpr int kSong = 171;
constexpr int kOther = 162;
// One quarter note at 480 ticks and the default tempo.
constexpr std::uint64_t kQuarter = 22050;

// A song of `blocks` blocks: each block plays one note (key 60 + block) at its start and
// lasts a quarter note (a no-op event marks its end).
Bytes Song(int blocks, int firstKey = 60) {
    std::vector<Block> list;
    for (int b = 0; b < blocks; ++b) {
        list.push_back(Block{EventBytes({{0, NoteOn(0, firstKey + b, 100), {}},
                                         {480, NoteOff(0, firstKey + b), {}},
                                         {0, Nop(), {}}})});
    }
    return Mids(480, 4096, 0, list);
}

std::vector<int> Keys(const std::vector<host::RecordingSynth::Message>& notes) {
    std::vector<int> keys;
    for (const auto& n : notes) {
        keys.push_back(static_cast<int>((n.message >> 8) & 0x7F));
    }
    return keys;
}

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.AddMids(kSong, Song(3));
        rig.AddMids(kOther, Song(1, 80));
    }
    // Renders in sound-card buffers, then lets the MIDI layer deliver what it has.
    void Run(std::uint64_t frames) {
        rig.PullInPieces(static_cast<int>(frames), 512);
        host::WaitMidiIdle();
    }
    AudioRig rig;
    CMidiPlayer player;
};

} // namespace

TEST_F(MusicPlayerTest, SongWithoutLoopPlaysOnceAndStaysPlaying) {
    ASSERT_TRUE(player.Load(kSong));
    EXPECT_EQ(player.m_blockCount, 3u);
    ASSERT_TRUE(player.Play(false));
    Run(5 * kQuarter);
    EXPECT_EQ(Keys(rig.NoteOns()), (std::vector<int>{60, 61, 62}));
    // One report per block, and none more while the song stays silent.
    EXPECT_EQ(player.m_doneCount.load(), 3u);
    EXPECT_TRUE(player.m_playing.load());
    EXPECT_FALSE(player.Play(false));
    EXPECT_TRUE(player.Stop());
    EXPECT_EQ(player.m_stream, nullptr);
    EXPECT_EQ(player.m_deviceId, host::MIDI_MAPPER);
}

TEST_F(MusicPlayerTest, LoopingSongRestartsAfterItsLastBlock) {
    for (int blocks : {3, 1}) {
        rig.AddMids(300 + blocks, Song(blocks));
        rig.synth.Clear();
        ASSERT_TRUE(player.Load(300 + blocks));
        ASSERT_TRUE(player.Play(true));
        const std::uint64_t start = rig.Frame();
        // Just past the song's end: its last block is done, the restart has run.
        Run(blocks * kQuarter + 10);
        EXPECT_TRUE(player.m_playing.load()) << blocks;
        EXPECT_EQ(player.m_doneCount.load(), 0u) << blocks;
        // The second round starts with the next buffer and is rendered up to its last event,
        // which is not played yet: no third round can start behind the test's back.
        Run(blocks * kQuarter);
        std::vector<int> expected;
        for (int round = 0; round < 2; ++round) {
            for (int b = 0; b < blocks; ++b) {
                expected.push_back(60 + b);
            }
        }
        auto notes = rig.NoteOns();
        ASSERT_EQ(Keys(notes), expected) << blocks;
        EXPECT_EQ(notes[0].frame, start);
        EXPECT_EQ(notes[static_cast<std::size_t>(blocks)].frame, start + blocks * kQuarter + 10)
            << blocks;
        EXPECT_EQ(player.m_doneCount.load(), static_cast<std::uint32_t>(blocks - 1)) << blocks;
        EXPECT_TRUE(player.Stop());
    }
}

TEST_F(MusicPlayerTest, PlayWhilePlayingChangesNothing) {
    ASSERT_TRUE(player.Load(kSong));
    ASSERT_TRUE(player.Play(false));
    const std::uint64_t start = rig.Frame();
    Run(kQuarter + 100);
    EXPECT_EQ(player.m_doneCount.load(), 1u);
    host::HMIDISTRM stream = player.m_stream;
    EXPECT_FALSE(player.Play(true));
    EXPECT_FALSE(player.m_loop.load());
    EXPECT_EQ(player.m_doneCount.load(), 1u);
    EXPECT_EQ(player.m_stream, stream);
    Run(3 * kQuarter);
    auto notes = rig.NoteOns();
    ASSERT_EQ(Keys(notes), (std::vector<int>{60, 61, 62}));
    EXPECT_EQ(notes[2].frame, start + 2 * kQuarter); // not restarted
}

TEST_F(MusicPlayerTest, LoadDuringPlayStopsTheOldSong) {
    ASSERT_TRUE(player.Load(kSong));
    ASSERT_TRUE(player.Play(true));
    Run(kQuarter / 2);
    ASSERT_TRUE(player.Load(kOther));
    EXPECT_FALSE(player.m_playing.load());
    EXPECT_EQ(player.m_stream, nullptr);
    Run(4 * kQuarter);
    EXPECT_EQ(Keys(rig.NoteOns()), (std::vector<int>{60}));
    ASSERT_TRUE(player.Play(false));
    Run(kQuarter);
    EXPECT_EQ(Keys(rig.NoteOns()), (std::vector<int>{60, 80}));
}

TEST_F(MusicPlayerTest, PauseAndResumeContinueWhereTheSongStopped) {
    ASSERT_TRUE(player.Load(kSong));
    ASSERT_TRUE(player.Play(false));
    const std::uint64_t start = rig.Frame();
    Run(kQuarter / 2);
    player.SetEnabled(false);
    EXPECT_FALSE(player.m_enabled);
    Run(10000);
    EXPECT_EQ(Keys(rig.NoteOns()), (std::vector<int>{60}));
    player.SetEnabled(true);
    Run(3 * kQuarter);
    auto notes = rig.NoteOns();
    ASSERT_EQ(Keys(notes), (std::vector<int>{60, 61, 62}));
    // Where the song paused, it went on: everything after is 10000 frames later.
    EXPECT_EQ(notes[0].frame, start);
    EXPECT_EQ(notes[1].frame - notes[0].frame, kQuarter + 10000);
    EXPECT_EQ(notes[2].frame - notes[1].frame, kQuarter);
}

TEST_F(MusicPlayerTest, EnablingWhileEnabledDoesNotResumeAPausedSong) {
    ASSERT_TRUE(player.Load(kSong));
    ASSERT_TRUE(player.Play(false));
    Run(100);
    ASSERT_TRUE(player.Pause());
    player.SetEnabled(true); // already enabled: nothing
    Run(4 * kQuarter);
    EXPECT_EQ(Keys(rig.NoteOns()), (std::vector<int>{60}));
}

TEST_F(MusicPlayerTest, WhileDisabledLoadReplacesTheSongButPlayDoesNothing) {
    ASSERT_TRUE(player.Load(kSong));
    ASSERT_TRUE(player.Play(true));
    Run(100);
    player.SetEnabled(false);
    EXPECT_TRUE(player.Load(kOther));
    EXPECT_EQ(player.m_stream, nullptr);
    EXPECT_FALSE(player.Play(true));
    player.SetEnabled(true);
    Run(kQuarter);
    EXPECT_EQ(Keys(rig.NoteOns()), (std::vector<int>{60}));
    EXPECT_TRUE(player.Play(true));
    Run(kQuarter / 2);
    EXPECT_EQ(Keys(rig.NoteOns()), (std::vector<int>{60, 80}));
}

TEST_F(MusicPlayerTest, StoppingRestartsNothing) {
    ASSERT_TRUE(player.Load(kSong));
    ASSERT_TRUE(player.Play(true));
    Run(kQuarter + 100);
    EXPECT_TRUE(player.Stop());
    EXPECT_FALSE(player.Stop());
    Run(4 * kQuarter);
    EXPECT_EQ(Keys(rig.NoteOns()), (std::vector<int>{60, 61}));
    EXPECT_FALSE(player.m_playing.load());
    EXPECT_EQ(player.m_stream, nullptr);
}

TEST_F(MusicPlayerTest, OneDoneMessagePerBlockAlsoForEmptyBlocks) {
    rig.AddMids(5, Mids(480, 4096, 0,
                        {Block{EventBytes({{0, NoteOn(0, 60, 100), {}}})}, Block{Bytes{}},
                         Block{EventBytes({{480, NoteOn(0, 61, 100), {}}})}, Block{Bytes{}}}));
    ASSERT_TRUE(player.Load(5));
    ASSERT_TRUE(player.Play(false));
    Run(100);
    EXPECT_EQ(player.m_doneCount.load(), 2u); // the first block and the empty one after it
    Run(2 * kQuarter);
    EXPECT_EQ(player.m_doneCount.load(), 4u);
    Run(2 * kQuarter);
    EXPECT_EQ(player.m_doneCount.load(), 4u);
}

TEST_F(MusicPlayerTest, StoppedSongAfterFailedOpenLeavesNothingOpen) {
    // Time division 0 cannot be set on the stream: Play fails and closes what it opened.
    rig.AddMids(6, Mids(0, 4096, 0, {Block{EventBytes({{0, NoteOn(0, 60, 100), {}}})}}));
    ASSERT_TRUE(player.Load(6));
    EXPECT_FALSE(player.Play(false));
    EXPECT_EQ(player.m_stream, nullptr);
    EXPECT_FALSE(player.m_playing.load());
    // The device is free for the next song.
    ASSERT_TRUE(player.Load(kSong));
    EXPECT_TRUE(player.Play(false));
}

TEST(MusicPlayerWithoutAudio, PlayFailsAndNothingIsOpen) {
    host::AudioSystem::Uninstall();
    std::vector<Block> blocks = {Block{EventBytes({{0, NoteOn(0, 60, 100), {}}})}};
    Bytes song = Mids(480, 4096, 0, blocks);
    host::ResourceEntry entry{host::ResourceType::Mids, 1, song.data(), song.size()};
    host::SetResourceTable(&entry, 1);
    CMidiPlayer player;
    EXPECT_TRUE(player.Load(1));
    EXPECT_FALSE(player.Play(true));
    EXPECT_EQ(player.m_stream, nullptr);
    EXPECT_FALSE(player.Stop());
    host::SetResourceTable(nullptr, 0);
}

TEST(MusicPlayerWithoutSynth, SongRunsSilentlyAndStillLoops) {
    AudioRig rig(false);
    rig.AddMids(1, Song(1));
    CMidiPlayer player;
    ASSERT_TRUE(player.Load(1));
    ASSERT_TRUE(player.Play(true));
    rig.PullInPieces(static_cast<int>(kQuarter + 10));
    host::WaitMidiIdle();
    EXPECT_TRUE(player.m_playing.load());
    EXPECT_EQ(player.m_doneCount.load(), 0u); // restarted
    EXPECT_TRUE(rig.synth.Messages().empty());
}

TEST_F(MusicPlayerTest, ALoopEndingAsMusicIsTurnedOffStartsAgainWhenItIsTurnedOn) {
    // The last block's report comes in, the music is turned off before the restart it posted
    // runs, and the restart finds the music off. Stopping the paused stream by hand makes its
    // blocks done just as the end of the song would, after the pause.
    rig.AddMids(7, Song(1));
    ASSERT_TRUE(player.Load(7));
    ASSERT_TRUE(player.Play(true));
    Run(100);
    player.SetEnabled(false);
    ASSERT_EQ(host::midiStreamStop(player.m_stream), host::MMSYSERR_NOERROR);
    host::WaitMidiIdle();
    Run(2 * kQuarter);
    EXPECT_EQ(Keys(rig.NoteOns()), (std::vector<int>{60})) << "silent while off";
    player.SetEnabled(true);
    Run(kQuarter / 2);
    EXPECT_EQ(Keys(rig.NoteOns()), (std::vector<int>{60, 60})) << "the loop goes on";
    EXPECT_TRUE(player.m_playing.load());
}

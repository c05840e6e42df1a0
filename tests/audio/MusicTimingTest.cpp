/*
 * Checks at which output frame the notes of a song reach the synth. A test builds a MIDS song in
 * memory, gives it to the rig under an id, then loads and plays it through CMidiPlayer. Time
 * advances by pulling audio from the rig, so a pull has to reach past the last expected note. The
 * recording synth keeps a frame number with its messages, and the tests compare those with frames
 * worked out by hand.
 */
#include "audio/AudioRig.h"
#include "host/midi/MidiStream.h"
#include "platform/CMidiPlayer.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

struct TimingCase {
    const char* name;
    std::uint32_t division;
    std::vector<Event> events; // key = 60 + index of the note
    // One entry for each note-on, in playing order, with the fraction cut off: a note due at
    // 6890.625 is expected at 6890.
    std::vector<std::uint64_t> expectedFrames;
};

std::vector<std::uint64_t> Frames(const std::vector<host::RecordingSynth::Message>& notes) {
    std::vector<std::uint64_t> frames;
    for (const auto& n : notes) {
        frames.push_back(n.frame);
    }
    return frames;
}

} // namespace

// A tick lasts tempo * 44100 / (1000000 * division) frames; times add up exactly, with no
// rounding carried from event to event.
TEST(MusicTiming, EventsComeAtTheFramesTheTimeDivisionAndTempoGive) {
    // At the default 500000 microseconds a quarter note, 480 ticks are 22050 frames and 240 more
    // end at 33075. In the second case the delta before the tempo event still runs at the old
    // tempo, and only the ticks after it are halved. In the third, cutting the fraction at each
    // event would give 6890 + 6890 = 13780 instead of 13781.
    const TimingCase cases[] = {
        {"default tempo, 480",
         480,
         {{0, NoteOn(0, 60, 100), {}},
          {480, NoteOn(0, 61, 100), {}},
          {240, NoteOn(0, 62, 100), {}}},
         {0, 22050, 33075}},
        {"tempo change halves the tick",
         480,
         {{0, NoteOn(0, 60, 100), {}},
          {480, Tempo(250000), {}},
          {480, NoteOn(0, 61, 100), {}},
          {960, NoteOn(0, 62, 100), {}}},
         {0, 22050 + 11025, 22050 + 11025 + 22050}},
        {"384 at 600000: fractions accumulate",
         384,
         {{0, Tempo(600000), {}},
          {100, NoteOn(0, 60, 100), {}},
          {100, NoteOn(0, 61, 100), {}},
          {1, NoteOn(0, 62, 100), {}}},
         // 68.90625 frames a tick: 6890.625, 13781.25, 13850.15625
         {6890, 13781, 13850}},
        {"events at the same tick come together",
         96,
         {{10, NoteOn(0, 60, 100), {}}, {0, NoteOn(0, 61, 100), {}}, {0, NoteOn(1, 62, 100), {}}},
         // 10 ticks at 96 per 0.5 s: 2296.875
         {2296, 2296, 2296}},
    };
    for (const TimingCase& c : cases) {
        // A new rig for each case starts the frame count at 0 and leaves no notes of the case
        // before in the record.
        AudioRig rig;
        rig.AddMids(1, Mids(c.division, 4096, 0, {Block{EventBytes(c.events)}}));
        CMidiPlayer player;
        ASSERT_TRUE(player.Load(1)) << c.name;
        ASSERT_TRUE(player.Play(false)) << c.name;
        // The latest note of the table is due at 55125, so 70000 frames reach them all.
        rig.PullInPieces(70000, 512);
        EXPECT_EQ(Frames(rig.NoteOns()), c.expectedFrames) << c.name;
    }
}

TEST(MusicTiming, BlocksFollowEachOtherWithoutAGap) {
    AudioRig rig;
    // Each block's first delta counts from the last event of the block before.
    rig.AddMids(1, Mids(480, 4096, 0,
                        {Block{EventBytes({{0, NoteOn(0, 60, 100), {}}, {480, Nop(), {}}})},
                         Block{EventBytes({{480, NoteOn(0, 61, 100), {}}})},
                         Block{EventBytes({{960, NoteOn(0, 62, 100), {}}})}}));
    CMidiPlayer player;
    ASSERT_TRUE(player.Load(1));
    ASSERT_TRUE(player.Play(false));
    rig.PullInPieces(120000, 441);
    // The Nop ends the first block at tick 480, so the next note falls on tick 960 (44100 frames)
    // and the last on 1920 (88200). Both are multiples of 441, which puts them exactly where one
    // pulled piece meets the next.
    EXPECT_EQ(Frames(rig.NoteOns()), (std::vector<std::uint64_t>{0, 44100, 88200}));
}

TEST(MusicTiming, TimeDivisionIsSetOnTheStream) {
    AudioRig rig;
    rig.AddMids(1, Mids(384, 4096, 0, {Block{EventBytes({{0, NoteOn(0, 60, 100), {}}})}}));
    CMidiPlayer player;
    ASSERT_TRUE(player.Load(1));
    EXPECT_EQ(player.m_timeDivision, 384u);
    ASSERT_TRUE(player.Play(false));
    host::MIDIPROPTIMEDIV property;
    ASSERT_EQ(host::midiStreamProperty(player.m_stream, &property,
                                       host::MIDIPROP_GET | host::MIDIPROP_TIMEDIV),
              host::MMSYSERR_NOERROR);
    EXPECT_EQ(property.timeDiv, 384u);
}

TEST(MusicTiming, ProgramChangesAreHandedToTheSynthBeforeTheyPlay) {
    AudioRig rig;
    // The second program change lies 960 ticks, a full second, into the song, so it can be
    // prepared this early only by reading ahead through both blocks.
    rig.AddMids(1,
                Mids(480, 4096, 0,
                     {Block{EventBytes({{0, 0xC0u | (48u << 8), {}}, {0, NoteOn(0, 60, 100), {}}})},
                      Block{EventBytes({{0, host::MEVT_F_LONG | 2, Bytes{0xF0, 0xF7}},
                                        {960, 0xC9u | (25u << 8), {}}})}}));
    CMidiPlayer player;
    ASSERT_TRUE(player.Load(1));
    ASSERT_TRUE(player.Play(false));
    // Both, past the long event, before a frame was rendered.
    EXPECT_EQ(rig.synth.PreparedCount(), 2);
    EXPECT_EQ(rig.synth.LastPrepared(), 0xC9u | (25u << 8));
}

/*
 * Checks the record of which keys songs play on which programs and drum kits. Messages are fed in
 * song order after BeginSong, and a note-on is counted for the program its channel holds at that
 * moment. Plays and Uses then answer questions about the result, while Known turns false once a
 * song does something the record does not follow. The last test fills the record from MIDS
 * resources through CMidiPlayer instead of by hand.
 */
#include "host/midi/SongNotes.h"
#include "host/resources/ResourceTable.h"
#include "platform/CMidiPlayer.h"
#include "support/AudioTestData.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

// Packs a short message with the status byte lowest and the data above it: ProgramChange(9, 16) is
// 0x10C9.
constexpr std::uint32_t ProgramChange(int channel, int program) {
    return 0xC0u | static_cast<std::uint32_t>(channel) | (static_cast<std::uint32_t>(program) << 8);
}
// The value goes into the third byte: Control(3, 32, 2) is 0x0220B3.
constexpr std::uint32_t Control(int channel, int control, int value) {
    return 0xB0u | static_cast<std::uint32_t>(channel) |
           (static_cast<std::uint32_t>(control) << 8) | (static_cast<std::uint32_t>(value) << 16);
}

} // namespace

TEST(SongNotes, KeysCountForTheProgramTheirChannelHolds) {
    host::SongNotes notes;
    notes.BeginSong();
    notes.Message(ProgramChange(0, 48));
    notes.Message(NoteOn(0, 60, 100));
    notes.Message(NoteOn(0, 61, 0)); // a note-off
    notes.Message(ProgramChange(0, 5));
    notes.Message(NoteOn(0, 72, 90));
    notes.Message(NoteOn(9, 38, 100)); // before the song chose a kit: for every kit
    notes.Message(ProgramChange(9, 16));
    notes.Message(NoteOn(9, 42, 100));
    EXPECT_TRUE(notes.Known());
    // Key 60 was struck while channel 0 held 48 and key 72 after the change to 5, so neither
    // counts for the other program. Drum key 38 came before the kit was chosen and counts for kits
    // 0 and 16, but 42 only for 16. Key 128 is past the MIDI range.
    struct Case {
        bool drums;
        int program, key;
        bool plays;
    } cases[] = {
        {false, 48, 60, true}, {false, 48, 61, false}, {false, 48, 72, false},
        {false, 5, 72, true},  {false, 5, 60, false},  {false, 0, 60, false},
        {true, 0, 38, true},   {true, 0, 42, false},   {true, 16, 42, true},
        {true, 16, 38, true},  {false, 38, 38, false}, {false, 48, 128, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notes.Plays(c.drums, c.program, c.key), c.plays)
            << (c.drums ? "kit " : "program ") << c.program << " key " << c.key;
    }
    EXPECT_TRUE(notes.Uses(false, 48));
    EXPECT_TRUE(notes.Uses(true, 0)); // the drum channel starts with it, played or not
    EXPECT_FALSE(notes.Uses(false, 0));
    EXPECT_FALSE(notes.Uses(false, -1));
}

// A later song may play a channel before choosing its program: the channel holds whatever an
// earlier song left there, so the key counts for every program of its kind.
TEST(SongNotes, AKeyBeforeTheSongChoseAProgramCountsForEveryProgram) {
    host::SongNotes notes;
    notes.BeginSong();
    notes.Message(ProgramChange(1, 30));
    notes.Message(ProgramChange(2, 40));
    notes.Message(ProgramChange(9, 8));
    // The new song has chosen nothing yet, but the programs met in the first one (30, 40 and kit
    // 8) stay on record as what a channel might hold.
    notes.BeginSong();
    notes.Message(NoteOn(1, 50, 100));
    notes.Message(NoteOn(9, 36, 100));
    EXPECT_TRUE(notes.Plays(false, 30, 50));
    // Program 40 was chosen on channel 2, yet the key on channel 1 counts for it too.
    EXPECT_TRUE(notes.Plays(false, 40, 50));
    EXPECT_FALSE(notes.Plays(false, 41, 50)); // no song chose it
    EXPECT_TRUE(notes.Plays(true, 0, 36));
    EXPECT_TRUE(notes.Plays(true, 8, 36));
    EXPECT_FALSE(notes.Plays(false, 30, 36));
}

TEST(SongNotes, BanksAndSystemExclusiveMessagesAreNotFollowed) {
    // Controllers 0 and 32 select a bank in MIDI. Selecting bank 0 keeps the record valid; any
    // other bank value here makes it unknown.
    struct Case {
        const char* name;
        std::uint32_t message;
        bool sysex;
        bool known;
    } cases[] = {
        {"bank 0", Control(0, 0, 0), false, true},  {"volume", Control(0, 7, 100), false, true},
        {"bank 1", Control(0, 0, 1), false, false}, {"bank LSB", Control(3, 32, 2), false, false},
        {"system exclusive", 0, true, false},
    };
    for (const Case& c : cases) {
        // A new record for each case, so that one verdict cannot carry over to the next.
        host::SongNotes notes;
        notes.BeginSong();
        if (c.sysex) {
            notes.LongMessage();
        } else {
            notes.Message(c.message);
        }
        EXPECT_EQ(notes.Known(), c.known) << c.name;
    }
}

TEST(SongNotes, TheMusicPlayerReadsThemFromSongs) {
    Bytes first = Mids(96, 4096, 0,
                       {Block{EventBytes({{0, ProgramChange(0, 61), {}},
                                          {0, NoteOn(0, 70, 100), {}},
                                          {10, Tempo(400000), {}}})},
                        Block{EventBytes({{0, NoteOn(9, 49, 100), {}},
                                          {0, 0x80000000u | 2u, Bytes{0xF0, 0xF7}}})}});
    // The flag in the header and the false passed to EventBytes belong together: both say that the
    // events carry no stream id.
    Bytes second = Mids(
        96, 4096, MIDS_NOSTREAMID,
        {Block{EventBytes({{0, ProgramChange(4, 30), {}}, {5, NoteOn(4, 40, 90), {}}}, false)}});
    host::ResourceEntry entries[] = {
        {host::ResourceType::Mids, 1, first.data(), first.size()},
        {host::ResourceType::Mids, 2, second.data(), second.size()},
    };
    host::SetResourceTable(entries, 2);
    host::SongNotes notes;
    // Song 2 is added alone first, which shows that song 1 is not read unless it is asked for.
    const int one[] = {2};
    EXPECT_TRUE(CMidiPlayer::AddSongsTo(one, 1, &notes));
    EXPECT_TRUE(notes.Known());
    EXPECT_TRUE(notes.Plays(false, 30, 40));
    EXPECT_FALSE(notes.Plays(false, 61, 70));
    const int all[] = {1, 2, 3};
    EXPECT_FALSE(CMidiPlayer::AddSongsTo(all, 3, &notes)); // song 3 is missing
    // The missing song makes the call return false, but the songs that exist are still added. Key
    // 49 sits in the first song's second block and was struck with no kit chosen, hence kit 0
    // below.
    EXPECT_TRUE(notes.Plays(false, 61, 70));
    EXPECT_TRUE(notes.Plays(true, 0, 49));
    EXPECT_FALSE(notes.Known()); // the first song's system exclusive message
    // The entries point into this test's own buffers, so the table is emptied before they go.
    host::SetResourceTable(nullptr, 0);
}

// The composition language and the packer the songs are written with.
#include "tools/resgen/songs/MidsWriter.h"
#include "tools/resgen/songs/Score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

struct NoteOn {
    int tick;
    int key;
};

// Keeps only short messages whose status nibble is 0x90 and takes the key from the second byte.
// The order is that of SortedEvents, so the tests can index the result by position.
std::vector<NoteOn> NoteOns(const Score& s) {
    std::vector<NoteOn> out;
    for (const ScoreEvent& e : s.SortedEvents()) {
        if (e.kind == ScoreEvent::kShort && (e.data & 0xF0) == 0x90) {
            out.push_back({e.tick, static_cast<int>((e.data >> 8) & 0x7F)});
        }
    }
    return out;
}

TEST(SongsScoreTest, NoteNamesFollowMiddleCIsC4) {
    struct Case {
        const char* text;
        int key;
    };
    // An octave spans 12 keys and c4 is 60, so c-1 lands on 0 and g9 on 127, the ends of the MIDI
    // key range. An unknown letter or a missing octave gives -1.
    const Case cases[] = {{"c4", 60},  {"c#4", 61}, {"bb3", 58}, {"b3", 59}, {"a0", 21},
                          {"g9", 127}, {"c-1", 0},  {"e5", 76},  {"x4", -1}, {"c", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Score::ParseNote(c.text), c.key) << c.text;
    }
}

TEST(SongsScoreTest, MelodyTokensAdvanceBySixteenthsAndRestsMakeNoNote) {
    Score s(480);
    int end = s.Melody(0, 0, "c5:4 r:2 d5:2 e5 f5:8", 100);
    // At 480 ticks a quarter, a sixteenth is 120 ticks. The rest counts towards the returned end,
    // 18 * 120 = 2160, though it leaves no event.
    EXPECT_EQ(end, (4 + 2 + 2 + 2 + 8) * 120);
    std::vector<NoteOn> on = NoteOns(s);
    ASSERT_EQ(on.size(), 4u);
    EXPECT_EQ(on[0].tick, 0);
    EXPECT_EQ(on[1].tick, 6 * 120);
    EXPECT_EQ(on[1].key, 74);
    EXPECT_EQ(on[2].tick, 8 * 120); // "e5" keeps the previous length of two sixteenths
    EXPECT_EQ(on[3].tick, 10 * 120);
    EXPECT_THROW(s.Melody(0, 0, "h5:4", 100), std::invalid_argument);
}

TEST(SongsScoreTest, ChordsAreVoicedCloseAroundTheirCentre) {
    Score s(384);
    s.Chord(2, 0, 384, "Em", 64, 80);
    s.Chord(2, 384, 384, "B7", 64, 80);
    std::vector<int> em;
    std::vector<int> b7;
    // The two chords start at ticks 0 and 384, so the tick alone tells their notes apart.
    for (const NoteOn& n : NoteOns(s)) {
        (n.tick == 0 ? em : b7).push_back(n.key);
    }
    std::sort(em.begin(), em.end());
    std::sort(b7.begin(), b7.end());
    EXPECT_EQ(em, (std::vector<int>{59, 64, 67}));     // B3 E4 G4
    EXPECT_EQ(b7, (std::vector<int>{59, 63, 66, 69})); // B3 D#4 F#4 A4
    EXPECT_THROW(s.Chord(2, 0, 384, "Cwhat", 64, 80), std::invalid_argument);
}

TEST(SongsScoreTest, AtOneTickNoteOffsComeBeforeNoteOnsSoRepeatedNotesSound) {
    Score s(480);
    s.Note(0, 0, 480, 60, 100);
    s.Note(0, 480, 480, 60, 100);
    std::vector<ScoreEvent> e = s.SortedEvents();
    // Sorted, the events are on at 0, off at 480, on at 480, off at 960. With the middle two
    // swapped, the first note's off would silence the second note.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[1].tick, 480);
    EXPECT_EQ(e[1].data & 0xF0, 0x80u);
    EXPECT_EQ(e[2].data & 0xF0, 0x90u);
}

TEST(SongsScoreTest, WriterSharesEventsEvenlyAndRefusesOverfullOrEmptyBlocks) {
    Score s(480);
    s.Tempo(0, 120.0);
    for (int i = 0; i < 9; ++i) {
        s.Note(0, i * 120, 60, 60 + i, 100);
    }
    s.End(1920);
    // 1 tempo + 18 note events + 1 no-op = 20 records in 3 blocks: 6, 7, 7.
    std::vector<std::uint8_t> bytes = MidsWriter::Write(s, 3);
    // Skips the RIFF header, the fmt chunk's header and body, the data chunk's header and the
    // block count, reaching the first block header at byte 44.
    std::size_t at = 12 + 8 + 12 + 8 + 4;
    std::vector<std::uint32_t> sizes;
    for (int b = 0; b < 3; ++b) {
        // The byte count is the second field of the 8-byte block header. Its low two bytes are
        // enough here, as 7 records take 84 bytes.
        std::uint32_t n = bytes[at + 4] | (bytes[at + 5] << 8);
        sizes.push_back(n / 12);
        at += 8 + n;
    }
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{6, 7, 7}));
    EXPECT_EQ(at, bytes.size());
    // 20 records cannot fill 21 blocks, so one would be empty.
    EXPECT_THROW(MidsWriter::Write(s, 21), std::runtime_error);

    Score big(480);
    for (int i = 0; i < 200; ++i) {
        big.Note(0, i * 10, 5, 60, 100); // 400 records: more than one block can carry
    }
    // At 12 bytes a record, 400 records take 4800 bytes, over the 4096 a block may hold; split in
    // two they fit.
    EXPECT_THROW(MidsWriter::Write(big, 1), std::runtime_error);
    EXPECT_NO_THROW(MidsWriter::Write(big, 2));
}

} // namespace

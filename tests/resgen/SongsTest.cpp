// Reads every generated song back as the music player will and checks the stream: the
// RIFF form, the fmt values, the blocks and their size limit, every event record, the
// tempo, notes that all end, loops that end on a bar line, and the length of each song.
#include "GeneratedFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using audiotest::Le32At;
using audiotest::TagAt;

std::string SongFile(int id) {
    return "mids-" + std::to_string(id) + ".mids";
}

struct Event {
    std::uint64_t tick;
    std::uint32_t event;
};

struct Song {
    std::uint32_t division = 0;
    std::uint32_t maxBlock = 0;
    std::uint32_t flags = 0;
    std::vector<std::uint32_t> blockBytes;
    std::vector<Event> events;
};

// Walks the RIFF form and the blocks of the data chunk; every structural fault fails.
Song Parse(const std::vector<std::uint8_t>& b) {
    Song song;
    EXPECT_GE(b.size(), 12u);
    if (b.size() < 12) {
        return song;
    }
    EXPECT_EQ(TagAt(b, 0), "RIFF");
    EXPECT_EQ(TagAt(b, 8), "MIDS");
    EXPECT_EQ(Le32At(b, 4), b.size() - 8);
    std::size_t at = 12;
    bool haveFmt = false;
    bool haveData = false;
    while (at + 8 <= b.size()) {
        std::string tag = TagAt(b, at);
        std::uint32_t size = Le32At(b, at + 4);
        std::size_t body = at + 8;
        EXPECT_LE(body + size, b.size()) << tag;
        if (body + size > b.size()) {
            return song;
        }
        if (tag == "fmt ") {
            EXPECT_EQ(size, 12u);
            song.division = Le32At(b, body);
            song.maxBlock = Le32At(b, body + 4);
            song.flags = Le32At(b, body + 8);
            haveFmt = true;
        } else if (tag == "data") {
            haveData = true;
            std::uint32_t count = Le32At(b, body);
            std::size_t p = body + 4;
            std::uint64_t tick = 0;
            for (std::uint32_t i = 0; i < count; ++i) {
                EXPECT_LE(p + 8, body + size) << "block " << i;
                if (p + 8 > body + size) {
                    return song;
                }
                std::uint32_t bytes = Le32At(b, p + 4);
                song.blockBytes.push_back(bytes);
                p += 8;
                EXPECT_LE(p + bytes, body + size) << "block " << i;
                EXPECT_EQ(bytes % 12, 0u) << "block " << i;
                if (p + bytes > body + size) {
                    return song;
                }
                for (std::size_t r = p; r + 12 <= p + bytes; r += 12) {
                    tick += Le32At(b, r);
                    EXPECT_EQ(Le32At(b, r + 4), 0u) << "stream id, block " << i;
                    song.events.push_back({tick, Le32At(b, r + 8)});
                }
                p += bytes;
            }
            EXPECT_EQ(p, body + size) << "bytes after the last block";
        }
        at = body + size + (size & 1);
    }
    EXPECT_TRUE(haveFmt);
    EXPECT_TRUE(haveData);
    return song;
}

// Seconds from the start to the tick, following the tempo events.
double Seconds(const Song& song, std::uint64_t tick) {
    double seconds = 0.0;
    double usPerQuarter = 500000.0;
    std::uint64_t last = 0;
    for (const Event& e : song.events) {
        if (e.tick > tick) {
            break;
        }
        seconds += static_cast<double>(e.tick - last) * usPerQuarter / song.division / 1e6;
        last = e.tick;
        if ((e.event >> 24) == 0x01) {
            usPerQuarter = e.event & 0xFFFFFF;
        }
    }
    return seconds + static_cast<double>(tick - last) * usPerQuarter / song.division / 1e6;
}

struct Expected {
    int id;
    std::uint32_t blocks;
    std::uint32_t division;
    bool loops;
    double minSeconds;
    double maxSeconds;
};

const Expected kSongs[] = {
    {162, 2, 480, false, 8.0, 10.5},    // the logo's opening
    {148, 6, 384, true, 30.0, 90.0},    // title
    {171, 69, 480, true, 120.0, 200.0}, // match, two minutes or more
    {169, 2, 384, false, 3.0, 5.0},     // round end after player 1 lost
    {172, 1, 384, false, 3.0, 5.0},     // round end after player 2 lost
};

class SongsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_songs = std::make_unique<GeneratedFolder>(GenerateSongs);
        ASSERT_TRUE(s_songs->Ok());
    }
    static void TearDownTestSuite() { s_songs.reset(); }
    static std::vector<std::uint8_t> Bytes(int id) { return s_songs->Read(SongFile(id)); }
    static std::unique_ptr<GeneratedFolder> s_songs;
};

std::unique_ptr<GeneratedFolder> SongsTest::s_songs;

TEST_F(SongsTest, FormatBlockCountAndTimeDivisionAreWhatThePlayerExpects) {
    for (const Expected& e : kSongs) {
        SCOPED_TRACE(e.id);
        Song song = Parse(Bytes(e.id));
        EXPECT_EQ(song.division, e.division);
        EXPECT_EQ(song.maxBlock, 4096u);
        EXPECT_EQ(song.flags, 0u);
        EXPECT_EQ(song.blockBytes.size(), e.blocks);
        for (std::uint32_t bytes : song.blockBytes) {
            EXPECT_GT(bytes, 0u);
            EXPECT_LE(bytes, 4096u);
        }
    }
}

TEST_F(SongsTest, EveryRecordIsAShortMessageATempoOrANoOp) {
    for (const Expected& e : kSongs) {
        SCOPED_TRACE(e.id);
        Song song = Parse(Bytes(e.id));
        ASSERT_FALSE(song.events.empty());
        EXPECT_EQ(song.events.front().event >> 24, 0x01u) << "the tempo comes first";
        EXPECT_EQ(song.events.front().tick, 0u);
        for (const Event& ev : song.events) {
            std::uint32_t type = ev.event >> 24;
            ASSERT_LE(type, 0x02u) << "unknown event type at tick " << ev.tick;
            if (type == 0x01) {
                std::uint32_t us = ev.event & 0xFFFFFF;
                EXPECT_GE(us, 250000u);  // 240 beats a minute
                EXPECT_LE(us, 1500000u); // 40 beats a minute
            } else if (type == 0x00) {
                std::uint32_t status = ev.event & 0xFF;
                std::uint32_t d1 = (ev.event >> 8) & 0xFF;
                std::uint32_t d2 = (ev.event >> 16) & 0xFF;
                EXPECT_GE(status, 0x80u);
                EXPECT_LT(status, 0xF0u);
                EXPECT_LT(d1, 0x80u);
                EXPECT_LT(d2, 0x80u);
            }
        }
    }
}

TEST_F(SongsTest, EveryNoteEndsBeforeItsKeySoundsAgainAndLoopsCloseOnABarLine) {
    for (const Expected& e : kSongs) {
        SCOPED_TRACE(e.id);
        Song song = Parse(Bytes(e.id));
        ASSERT_FALSE(song.events.empty());
        std::map<std::uint32_t, int> sounding; // channel << 8 | key
        bool drums = false;
        for (const Event& ev : song.events) {
            if ((ev.event >> 24) != 0x00) {
                continue;
            }
            std::uint32_t kind = ev.event & 0xF0;
            std::uint32_t channel = ev.event & 0x0F;
            std::uint32_t key = (ev.event >> 8) & 0x7F;
            std::uint32_t velocity = (ev.event >> 16) & 0x7F;
            if (kind == 0x90 && velocity > 0) {
                // A second note-on of a sounding key would be cut short by the first one's
                // note-off: each voice of a channel plays one note of a key at a time.
                EXPECT_EQ(sounding[channel << 8 | key], 0)
                    << "overlapping notes, channel " << channel << " key " << key << " tick "
                    << ev.tick;
                ++sounding[channel << 8 | key];
                drums = drums || channel == 9;
            } else if (kind == 0x80 || kind == 0x90) {
                int& n = sounding[channel << 8 | key];
                EXPECT_GT(n, 0) << "note-off without a note, channel " << channel << " key " << key
                                << " tick " << ev.tick;
                --n;
            }
        }
        for (const auto& [note, n] : sounding) {
            EXPECT_EQ(n, 0) << "still sounding: channel " << (note >> 8) << " key "
                            << (note & 0xFF);
        }
        EXPECT_TRUE(drums) << "no drums on channel 10";
        if (e.loops) {
            std::uint64_t end = song.events.back().tick;
            EXPECT_EQ(end % (4 * e.division), 0u) << "the loop must close on a bar line";
            EXPECT_GT(end, 0u);
        }
    }
}

TEST_F(SongsTest, EachChannelGetsItsInstrumentBeforeItsFirstNote) {
    for (const Expected& e : kSongs) {
        SCOPED_TRACE(e.id);
        Song song = Parse(Bytes(e.id));
        bool program[16] = {};
        bool volume[16] = {};
        for (const Event& ev : song.events) {
            if ((ev.event >> 24) != 0x00) {
                continue;
            }
            std::uint32_t kind = ev.event & 0xF0;
            std::uint32_t channel = ev.event & 0x0F;
            if (kind == 0xC0) {
                program[channel] = true;
            } else if (kind == 0xB0 && ((ev.event >> 8) & 0x7F) == 7) {
                volume[channel] = true;
            } else if (kind == 0x90) {
                EXPECT_TRUE(volume[channel]) << "channel " << channel;
                if (channel != 9) {
                    EXPECT_TRUE(program[channel]) << "channel " << channel;
                }
            }
        }
    }
}

TEST_F(SongsTest, EachSongLastsAsLongAsItsRoleAsks) {
    for (const Expected& e : kSongs) {
        SCOPED_TRACE(e.id);
        Song song = Parse(Bytes(e.id));
        ASSERT_FALSE(song.events.empty());
        double seconds = Seconds(song, song.events.back().tick);
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);
    }
}

TEST_F(SongsTest, TheGeneratorGivesIdenticalBytesOnEveryRun) {
    GeneratedFolder other(GenerateSongs);
    ASSERT_TRUE(other.Ok());
    for (const Expected& e : kSongs) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(Bytes(e.id), other.Read(SongFile(e.id)));
    }
}

} // namespace

// The match song starts again at every round, and rounds last 15 to 40 seconds: what a round
// hears is the song's first half minute, so that is where its voices and its tune must be.
TEST_F(SongsTest, TheMatchSongPutsItsVoicesAndMostOfItsNotesInItsFirstHalfMinute) {
    Song song = Parse(Bytes(171));
    ASSERT_FALSE(song.events.empty());
    std::set<std::uint32_t> early;          // channel << 8 | key, sounding before 30 s
    std::set<std::uint32_t> all;            // over the whole song
    std::map<std::uint32_t, double> enters; // first note of each channel, seconds
    for (const Event& ev : song.events) {
        std::uint32_t kind = ev.event & 0xF0;
        if ((ev.event >> 24) != 0x00 || kind != 0x90 || ((ev.event >> 16) & 0x7F) == 0) {
            continue;
        }
        std::uint32_t channel = ev.event & 0x0F;
        std::uint32_t note = channel << 8 | ((ev.event >> 8) & 0x7F);
        double at = Seconds(song, ev.tick);
        all.insert(note);
        if (at < 30.0) {
            early.insert(note);
        }
        if (enters.count(channel) == 0) {
            enters[channel] = at;
        }
    }
    // Every voice of the song (seven instruments and the drums) enters within 20 seconds.
    EXPECT_EQ(enters.size(), 8u);
    for (const auto& [channel, at] : enters) {
        EXPECT_LT(at, 20.0) << "channel " << channel;
    }
    // Three quarters of the song's different notes are heard in the first 30 seconds.
    EXPECT_GE(4 * early.size(), 3 * all.size()) << early.size() << " of " << all.size();
}

// The trimmer reads the installed SoundFont, a file from outside the game: these tests feed it
// a tiny SoundFont made here, whole and spoilt in the ways the fuzzer (fuzz_soundfont) found
// or that a hostile file could try. A spoilt file builds nothing and the whole file is loaded.
#include "TinySoundFont.h"

#include "host/bytes/LittleEndian.h"
#include "host/fluidsynth/TrimmedSoundFont.h"
#include "host/midi/SongNotes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using audiotest::TinySoundFont;

namespace {

std::uint32_t NoteOn(std::uint32_t channel, std::uint32_t key) {
    return 0x90u | channel | (key << 8) | (100u << 16);
}

// The piano's low and high keys and a bass drum.
host::SongNotes PianoAndDrum() {
    host::SongNotes notes;
    notes.BeginSong();
    notes.Message(0xC0u);
    notes.Message(NoteOn(0, 30));
    notes.Message(NoteOn(0, 100));
    notes.Message(0xC9u);
    notes.Message(NoteOn(9, 36));
    return notes;
}

std::vector<std::uint8_t> ReadAll(const host::TrimmedSoundFont& part) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(part.Size()));
    EXPECT_TRUE(part.ReadAt(0, bytes.data(), bytes.size()));
    return bytes;
}

bool BuildFrom(const std::vector<std::uint8_t>& bytes, host::TrimmedSoundFont* part,
               const host::SongNotes& notes) {
    // A folder of this test's own: ctest runs this file's tests side by side, and a file
    // cut short under another test's mapping would fault there.
    const ScratchFolder folder;
    const std::string path = folder.File("input.sf2");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        ADD_FAILURE() << "cannot write " << path;
        return false;
    }
    if (!bytes.empty()) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
    }
    std::fclose(out);
    const bool built = part->Build(path.c_str(), notes);
    std::remove(path.c_str());
    return built;
}

} // namespace

TEST(TrimmedSoundFontInput, TheTinySoundFontBuildsAndItsPartBuildsAgain) {
    const host::SongNotes notes = PianoAndDrum();
    const std::vector<std::uint8_t> file = TinySoundFont().Bytes();
    host::TrimmedSoundFont part;
    ASSERT_TRUE(BuildFrom(file, &part, notes));
    EXPECT_EQ(part.Presets(), 2);
    EXPECT_EQ(part.Samples(), 2);
    std::uint8_t byte;
    EXPECT_FALSE(part.ReadAt(part.Size(), &byte, 1));
    EXPECT_FALSE(part.ReadAt(1, &byte, ~std::uint64_t{0}));

    host::TrimmedSoundFont again;
    ASSERT_TRUE(BuildFrom(ReadAll(part), &again, notes));
    EXPECT_EQ(again.Presets(), 2);
    EXPECT_EQ(again.Samples(), 2);
    EXPECT_EQ(ReadAll(again), ReadAll(part));
}

TEST(TrimmedSoundFontInput, OnlyTheSampleTheKeysReachIsKept) {
    host::SongNotes notes;
    notes.BeginSong();
    notes.Message(0xC0u);
    notes.Message(NoteOn(0, 30));
    notes.Message(0xC9u);
    host::TrimmedSoundFont part;
    ASSERT_TRUE(BuildFrom(TinySoundFont().Bytes(), &part, notes));
    EXPECT_EQ(part.Samples(), 1);
    EXPECT_LT(part.Size(), TinySoundFont().Bytes().size());
}

TEST(TrimmedSoundFontInput, EveryShortenedFileBuildsNothing) {
    const std::vector<std::uint8_t> file = TinySoundFont().Bytes();
    const host::SongNotes notes = PianoAndDrum();
    for (std::size_t size = 0; size < file.size(); ++size) {
        std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<long>(size));
        host::TrimmedSoundFont part;
        EXPECT_FALSE(BuildFrom(cut, &part, notes)) << size << " bytes";
        EXPECT_FALSE(part.IsBuilt());
    }
}

TEST(TrimmedSoundFontInput, SpoiltFilesBuildNothing) {
    using host::PutLe16;
    using host::PutLe32;
    struct Case {
        const char* name;
        std::function<void(TinySoundFont&)> spoil;
    };
    const Case cases[] = {
        {"a table whose size is not whole records", [](TinySoundFont& f) { f.pbag.pop_back(); }},
        {"a table claiming more bytes than the file holds",
         [](TinySoundFont& f) { f.igen.insert(f.igen.end(), 4, 0); }}, // patched below
        {"24-bit samples", [](TinySoundFont& f) { f.sm24.assign(78, 0); }},
        {"the drum kit missing", [](TinySoundFont& f) { PutLe16(f.phdr.data() + 38 + 22, 1); }},
        {"a preset's bags running backwards",
         [](TinySoundFont& f) { PutLe16(f.phdr.data() + 38 + 24, 4); }},
        {"a preset's last bag past the table",
         [](TinySoundFont& f) { PutLe16(f.phdr.data() + 2 * 38 + 24, 9); }},
        {"a zone's generators past the table",
         [](TinySoundFont& f) { PutLe16(f.pbag.data() + 12, 40); }},
        {"an instrument past the table", [](TinySoundFont& f) { PutLe16(f.pgen.data() + 6, 5); }},
        {"a sample past the table", [](TinySoundFont& f) { PutLe16(f.igen.data() + 6, 2); }},
        {"a sample running past the sample points",
         [](TinySoundFont& f) { PutLe32(f.shdr.data() + 46 + 24, 400); }},
        {"a sample ending before it starts",
         [](TinySoundFont& f) {
             PutLe32(f.shdr.data() + 24, 0);
             PutLe32(f.shdr.data() + 20, 5);
         }},
        {"a loop outside its sample", [](TinySoundFont& f) { PutLe32(f.shdr.data() + 32, 200); }},
        {"two presets sharing zones, their bags out of order",
         [](TinySoundFont& f) {
             // Piano [0, 3), an unused preset [3, 0), the kit [0, 3).
             f.phdr.clear();
             for (int p : {0, 5, 0, 0}) {
                 const int banks[] = {0, 0, 128, 0};
                 const int bags[] = {0, 3, 0, 3};
                 std::vector<std::uint8_t> record(38, 0);
                 PutLe16(record.data() + 20, static_cast<std::uint16_t>(p));
                 PutLe16(record.data() + 22, static_cast<std::uint16_t>(banks[f.phdr.size() / 38]));
                 PutLe16(record.data() + 24, static_cast<std::uint16_t>(bags[f.phdr.size() / 38]));
                 f.phdr.insert(f.phdr.end(), record.begin(), record.end());
             }
         }},
        {"zones sharing generators, their bags out of order",
         [](TinySoundFont& f) {
             PutLe16(f.ibag.data() + 4, 0);
             PutLe16(f.ibag.data(), 2);
         }},
        {"two samples on the same points",
         [](TinySoundFont& f) {
             PutLe32(f.shdr.data() + 24, 110);
             PutLe32(f.shdr.data() + 46 + 20, 0);
             PutLe32(f.shdr.data() + 46 + 28, 8);
             PutLe32(f.shdr.data() + 46 + 32, 24);
         }},
        {"a ROM sample", [](TinySoundFont& f) { PutLe16(f.shdr.data() + 44, 0x8001); }},
    };
    const host::SongNotes notes = PianoAndDrum();
    for (const Case& c : cases) {
        TinySoundFont font;
        c.spoil(font);
        std::vector<std::uint8_t> bytes = font.Bytes();
        if (std::string(c.name) == "a table claiming more bytes than the file holds") {
            // The igen chunk's size field claims 4 GB of generators.
            for (std::size_t at = 0; at + 8 <= bytes.size(); ++at) {
                if (std::string(bytes.begin() + static_cast<long>(at),
                                bytes.begin() + static_cast<long>(at) + 4) == "igen") {
                    PutLe32(bytes.data() + at + 4, 0xFFFFFFF0u);
                }
            }
        }
        host::TrimmedSoundFont part;
        EXPECT_FALSE(BuildFrom(bytes, &part, notes)) << c.name;
        EXPECT_FALSE(part.IsBuilt()) << c.name;
        EXPECT_EQ(part.Size(), 0u) << c.name;
    }
}

// Key ranges above the last key: the zones answer the keys there are.
TEST(TrimmedSoundFontInput, KeyRangesPastTheLastKeyAreCut) {
    TinySoundFont font;
    font.igen[10] = 128; // the high zone: keys 128 to 255, none of them a key
    font.igen[11] = 255;
    font.pgen[11] = 255; // the piano's high zone: keys 64 to 255
    host::TrimmedSoundFont part;
    ASSERT_TRUE(BuildFrom(font.Bytes(), &part, PianoAndDrum()));
    EXPECT_EQ(part.Presets(), 2);
    EXPECT_EQ(part.Samples(), 1); // the high zone answers no key
}

// The other half of a stereo pair stays, whichever half the keys reach, and a link back to a
// sample already kept ends the walk.
TEST(TrimmedSoundFontInput, StereoPartnersStayTogether) {
    host::SongNotes notes;
    notes.BeginSong();
    notes.Message(0xC0u);
    notes.Message(NoteOn(0, 100)); // the high zone only: sample 1
    notes.Message(0xC9u);
    for (int linked : {0, 1}) {
        TinySoundFont font;
        if (linked) {
            host::PutLe16(font.shdr.data() + 42, 1); // left, linked to 1
            host::PutLe16(font.shdr.data() + 44, 4);
            host::PutLe16(font.shdr.data() + 46 + 42, 0); // right, linked to 0
            host::PutLe16(font.shdr.data() + 46 + 44, 2);
        }
        host::TrimmedSoundFont part;
        ASSERT_TRUE(BuildFrom(font.Bytes(), &part, notes));
        EXPECT_EQ(part.Samples(), linked ? 2 : 1);
    }
}

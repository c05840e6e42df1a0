/*
 * Checks how the RIFF reader finds its way through files built in memory, and that it refuses
 * sizes the data cannot back. The reader keeps a current container and a current chunk: FindForm
 * enters the file, FindList narrows the search to one list, FindChunk picks a chunk there and Read
 * consumes it. A test that has entered a list must call FindForm again before it can reach another
 * one.
 */
#include "host/riff/RiffReader.h"
#include "support/AudioTestData.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace audiotest;

namespace {

// The offsets patched further down rest on this layout: RIFF size at 4, form type at 8, "fact" at
// 12 with its size at 16, a pad byte at 23, "data" at 24 with its size at 28 and its body at 32.
// With the last pad byte the file has 38 bytes.
Bytes TwoChunkForm() {
    Bytes chunks = Chunk("fact", Bytes{1, 2, 3}); // odd: padded
    Bytes data = Chunk("data", Bytes{9, 8, 7, 6, 5});
    chunks.insert(chunks.end(), data.begin(), data.end());
    return Riff("WAVE", chunks);
}

} // namespace

TEST(RiffReader, FindsTheFormAndAChunkBehindAnOddOne) {
    Bytes file = TwoChunkForm();
    host::RiffReader reader(file.data(), file.size());
    ASSERT_TRUE(reader.FindForm("WAVE"));
    ASSERT_TRUE(reader.FindChunk("data"));
    EXPECT_EQ(reader.ChunkSize(), 5u);
    std::uint8_t out[8] = {};
    EXPECT_EQ(reader.Read(out, 3), 3u);
    EXPECT_EQ(reader.Read(out + 3, 8), 2u); // stops at the chunk's end
    // Compares the two reads as one run: the second went on where the first stopped.
    EXPECT_EQ(std::memcmp(out, "\x09\x08\x07\x06\x05", 5), 0);
    EXPECT_FALSE(reader.FindChunk("fmt "));
    EXPECT_FALSE(reader.FindForm("MIDS"));
}

TEST(RiffReader, EntersAListAndFindsTheChunksInsideIt) {
    Bytes info = Chunk("LIST", [] {
        Bytes body{'I', 'N', 'F', 'O'};
        Bytes name = Chunk("INAM", Bytes{'a', 'b', 'c'});
        body.insert(body.end(), name.begin(), name.end());
        return body;
    }());
    Bytes tables = Chunk("LIST", [] {
        Bytes body{'p', 'd', 't', 'a'};
        Bytes phdr = Chunk("phdr", Bytes{1, 2, 3, 4});
        body.insert(body.end(), phdr.begin(), phdr.end());
        return body;
    }());
    Bytes chunks = info;
    chunks.insert(chunks.end(), tables.begin(), tables.end());
    Bytes file = Riff("sfbk", chunks);
    host::RiffReader reader(file.data(), file.size());
    ASSERT_TRUE(reader.FindForm("sfbk"));
    EXPECT_FALSE(reader.FindChunk("phdr")); // inside a list, not in the form itself
    ASSERT_TRUE(reader.FindList("pdta"));
    // The list's body is 16 bytes: 4 for the type "pdta", then 8 of header and 4 of data for
    // "phdr". The type is not counted, which leaves 12.
    EXPECT_EQ(reader.Form().size, 12u);
    ASSERT_TRUE(reader.FindChunk("phdr"));
    EXPECT_EQ(reader.ChunkSize(), 4u);
    EXPECT_FALSE(reader.FindChunk("INAM")); // that one is in the other list
    EXPECT_FALSE(reader.FindList("INFO"));  // lists are found from the form
    ASSERT_TRUE(reader.FindForm("sfbk"));
    ASSERT_TRUE(reader.FindList("INFO"));
    EXPECT_TRUE(reader.FindChunk("INAM"));
    ASSERT_TRUE(reader.FindForm("sfbk"));
    EXPECT_FALSE(reader.FindList("sdta"));
}

TEST(RiffReader, RefusesSizesThatRunPastTheData) {
    struct Case {
        const char* name;
        std::size_t cut; // bytes kept from the end (0: all)
        int patchAt;     // offset of a 32-bit size to overwrite (-1: none)
        std::uint32_t patch;
        bool formFound;
        bool dataFound;
    };
    const Bytes good = TwoChunkForm();
    // The form ends at 38 and the data body starts at 32, so a size of 6 would still fit and 7 is
    // one too many. A size of 0xFFFFFFFF plus the 8 header bytes wraps to 7 in 32 bits. An
    // oversized first chunk leaves the form valid but hides what lies behind it.
    const Case cases[] = {
        {"intact", 0, -1, 0, true, true},
        {"RIFF size one past the end", 0, 4, static_cast<std::uint32_t>(good.size() - 8 + 1), false,
         false},
        {"RIFF size wraps", 0, 4, 0xFFFFFFFFu, false, false},
        {"first chunk runs past the form", 0, 16, 0x7FFFFFF0u, true, false},
        {"data chunk one past the form", 0, 28, 7, true, false},
        {"truncated in the data chunk", 3, -1, 0, false, false},
        {"only the RIFF header", good.size() - 8, -1, 0, false, false},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        if (c.patchAt >= 0) {
            // RIFF sizes are little-endian, so the lowest byte goes first.
            for (int i = 0; i < 4; ++i) {
                file[static_cast<std::size_t>(c.patchAt + i)] =
                    static_cast<std::uint8_t>(c.patch >> (8 * i));
            }
        }
        file.resize(file.size() - c.cut);
        // Hand the reader a copy of exactly that size, so the sanitizer sees any overread.
        std::vector<std::uint8_t> exact(file.begin(), file.end());
        host::RiffReader reader(exact.data(), exact.size());
        EXPECT_EQ(reader.FindForm("WAVE"), c.formFound) << c.name;
        EXPECT_EQ(reader.FindChunk("data"), c.dataFound) << c.name;
        std::uint8_t out[16];
        // Called even after a failed search: whatever size a header claims, no more than the 5
        // real data bytes may come out.
        EXPECT_LE(reader.Read(out, sizeof out), 5u) << c.name;
    }
}

TEST(RiffReader, EmptyOrNullDataFindsNothing) {
    // The size of 100 must not be believed when there is no data behind it.
    host::RiffReader none(nullptr, 100);
    EXPECT_FALSE(none.FindForm("WAVE"));
    std::uint8_t byte = 0;
    EXPECT_EQ(none.Read(&byte, 1), 0u);
    // Seven bytes break off inside the RIFF size field.
    Bytes small = {'R', 'I', 'F', 'F', 4, 0, 0};
    host::RiffReader shortFile(small.data(), small.size());
    EXPECT_FALSE(shortFile.FindForm("WAVE"));
}

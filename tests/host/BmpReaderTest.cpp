/*
 * Checks the bitmap reader and writer against each other and against bytes laid down by hand. One
 * file is built without the writer, so a mistake that reader and writer share would still show
 * there; the round trips then vary depth, row order, header size and table length. The refusal
 * tests take a file the writer made, cut it short or overwrite one field, and expect an error text
 * where success returns null. The writer signals its own refusals with an empty vector. Field
 * offsets count from the start of the file, with 14 bytes of file header before the info header.
 */
#include "host/bmp/BmpReader.h"
#include "host/bmp/BmpWriter.h"
#include "host/bytes/LittleEndian.h"

#include "support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using host::BmpWriteOptions;
using host::DecodedBitmap;

// Stores the lowest byte first, as bitmap files do: 1025 becomes 01 04 00 00. Nothing checks the
// range, so `at + 4` must not exceed the vector's size.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A 3x2 8-bit file with two colours, written byte by byte: rows bottom-up, padded to 4.
std::vector<std::uint8_t> HandMadeFile() {
    // File header, info header, two colours of 4 bytes and two rows of 4 bytes: 70 in all. Fields
    // not set below stay zero, among them the compression at 30, which means uncompressed.
    std::vector<std::uint8_t> b(14 + 40 + 8 + 8, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    // The pixels begin at 62 = 14 + 40 + 8, right after the colour table.
    Put32(b, 10, 62);
    Put32(b, 14, 40);
    Put32(b, 18, 3);
    // A positive height means the bottom row is stored first, so the row copied to 62 is y = 1.
    Put32(b, 22, 2);
    Put16(b, 26, 1);
    Put16(b, 28, 8);
    Put32(b, 46, 2);                                           // two colours used
    const std::uint8_t table[8] = {30, 20, 10, 0, 3, 2, 1, 0}; // blue, green, red, 0
    std::memcpy(&b[54], table, 8);
    const std::uint8_t bottom[4] = {1, 0, 1, 0xEE}; // last byte is padding
    const std::uint8_t top[4] = {0, 1, 1, 0xEE};
    std::memcpy(&b[62], bottom, 4);
    std::memcpy(&b[66], top, 4);
    return b;
}

TEST(BmpReader, ReadsAHandMadeFile) {
    const std::vector<std::uint8_t> file = HandMadeFile();
    DecodedBitmap bmp;
    ASSERT_EQ(host::ReadBmp(file.data(), file.size(), &bmp), nullptr);
    EXPECT_EQ(bmp.width, 3);
    EXPECT_EQ(bmp.height, 2);
    EXPECT_EQ(bmp.bitsPerPixel, 8);
    EXPECT_EQ(bmp.colourCount, 2);
    EXPECT_EQ(bmp.colours[0].red, 10);
    EXPECT_EQ(bmp.colours[0].green, 20);
    EXPECT_EQ(bmp.colours[0].blue, 30);
    EXPECT_EQ(bmp.colours[1].red, 1);
    // Two unsigned bytes add up to 0 only if both are 0, so one check covers both entries.
    EXPECT_EQ(bmp.colours[2].red + bmp.colours[255].blue, 0); // not in the file: black
    // Three bytes to a row, top row first: the 0xEE padding must be gone and the file's row order
    // reversed.
    const std::vector<std::uint8_t> topDown = {0, 1, 1, 1, 0, 1};
    EXPECT_EQ(bmp.pixels, topDown);
}

// The options are listed as bits per pixel, top-down, info header size, table entries, file header
// present and important colours.
struct Layout {
    const char* what;
    BmpWriteOptions options;
};

TEST(BmpReader, ReadsEveryLayoutTheWriterMakes) {
    const Layout layouts[] = {
        {"8-bit bottom-up", {}},
        {"8-bit top-down", {8, true, 40, 0, true}},
        {"4-bit bottom-up", {4, false, 40, 0, true}},
        {"4-bit top-down, short table", {4, true, 40, 11, true}},
        {"larger info header (108)", {8, false, 108, 0, true}},
        {"largest info header (124), short table", {8, false, 124, 200, true}},
        {"packed, as a resource holds it", {8, false, 40, 0, false}},
        {"packed 4-bit", {4, false, 40, 16, false}},
        {"table named used and important, as the generator writes", {8, false, 40, 256, true, 256}},
    };
    // At 8 bits these widths need 3, 2, 1, 3 and 0 bytes of row padding. At 4 bits the odd ones
    // also leave half a byte unused.
    for (const int width : {1, 2, 3, 5, 8}) {
        for (const Layout& layout : layouts) {
            // Keeps each pixel within the depth and the shortest table used with it, 11 or 200
            // entries. At 4 bits, x = 7 and y = 2 give 49 + 6 + 1 = 56, which becomes 1.
            const int limit = layout.options.bitsPerPixel == 4 ? 11 : 200;
            DecodedBitmap original =
                MakeBitmap(width, 3, [&](int x, int y) { return (x * 7 + y * 3 + 1) % limit; });
            // Entry 5 lies inside even the 11-entry table, and its three values differ, so swapped
            // channels would show.
            original.colours[5] = host::BitmapColour{250, 128, 3};
            const std::vector<std::uint8_t> file = host::WriteBmp(original, layout.options);
            ASSERT_FALSE(file.empty()) << layout.what;
            DecodedBitmap read;
            ASSERT_EQ(host::ReadBmp(file.data(), file.size(), &read), nullptr)
                << layout.what << " width " << width;
            EXPECT_EQ(read.width, width);
            EXPECT_EQ(read.height, 3);
            EXPECT_EQ(read.bitsPerPixel, layout.options.bitsPerPixel);
            EXPECT_EQ(read.pixels, original.pixels) << layout.what << " width " << width;
            EXPECT_EQ(read.colours[5].red, 250);
            EXPECT_EQ(read.colours[5].green, 128);
            EXPECT_EQ(read.colours[5].blue, 3);
        }
    }
}

TEST(BmpReader, AcceptsTheLargestSizeTheGameUses) {
    DecodedBitmap big = MakeBitmap(1024, 1024, [](int x, int y) { return (x ^ y) & 0xFF; });
    const std::vector<std::uint8_t> file = host::WriteBmp(big);
    DecodedBitmap read;
    ASSERT_EQ(host::ReadBmp(file.data(), file.size(), &read), nullptr);
    // These two pixels hold 255 and 250. Read upside down, the first would come from row 1023 and
    // be 0.
    EXPECT_EQ(read.At(1023, 0), big.At(1023, 0));
    EXPECT_EQ(read.At(5, 1023), big.At(5, 1023));
}

TEST(BmpReader, RefusesEveryTruncation) {
    for (const BmpWriteOptions& options :
         {BmpWriteOptions{}, BmpWriteOptions{4, true, 40, 0, false}}) {
        const std::vector<std::uint8_t> file =
            host::WriteBmp(MakeBitmap(5, 3, [](int x, int) { return x; }), options);
        // Stops one byte short of the whole file. Both layouts pad a row of 5 pixels, so losing
        // just the last padding byte must already be refused.
        for (std::size_t size = 0; size < file.size(); ++size) {
            // A copy of exactly that length, so a read past it is caught by the sanitizer.
            std::vector<std::uint8_t> prefix(file.begin(), file.begin() + size);
            DecodedBitmap read;
            // An empty vector's `data()` may or may not be null, so the null pointer is passed
            // outright for length 0.
            EXPECT_NE(host::ReadBmp(prefix.empty() ? nullptr : prefix.data(), size, &read), nullptr)
                << "length " << size;
        }
    }
}

struct Damage {
    const char* what;
    std::size_t offset; // into the 8-bit file with a file header
    int bytes;          // 2 or 4
    // With `bytes` at 2, only the low 16 bits are stored.
    std::uint32_t value;
    const char* reason; // part of the error text
};

TEST(BmpReader, RefusesWhatTheGameCannotUse) {
    const Damage cases[] = {
        {"not a bitmap, a core header", 14, 4, 12, "header"},
        {"header size past the end", 14, 4, 0x7FFFFFF0u, "header"},
        {"24-bit", 28, 2, 24, "depth"},
        {"1-bit", 28, 2, 1, "depth"},
        {"run-length compressed", 30, 4, 1, "compression"},
        {"bit fields", 30, 4, 3, "compression"},
        {"two planes", 26, 2, 2, "plane"},
        {"zero width", 18, 4, 0, "width"},
        {"negative width", 18, 4, static_cast<std::uint32_t>(-4), "width"},
        {"zero height", 22, 4, 0, "height"},
        {"too wide", 18, 4, 1025, "larger"},
        {"too tall top-down", 22, 4, static_cast<std::uint32_t>(-1025), "larger"},
        {"most negative height", 22, 4, 0x80000000u, "larger"},
        {"too many colours", 46, 4, 257, "colour table"},
        {"colour table past the end", 46, 4, 256, "past the end"},
        {"pixels past the end", 10, 4, 0xFFFFFFF0u, "past the end"},
        {"pixels inside the header", 10, 4, 20, "overlaps"},
    };
    // Pixels go up to 6, well within the 16 entries written below. That table ends at 54 + 64 =
    // 118, while 256 entries would need 54 + 1024 = 1078 bytes, far more than the file has.
    DecodedBitmap original = MakeBitmap(4, 4, [](int x, int y) { return x + y; });
    for (const Damage& c : cases) {
        // A short table (16 entries) so that a count of 256 runs past the pixels' end.
        std::vector<std::uint8_t> file = host::WriteBmp(original, {8, false, 40, 16, true});
        ASSERT_FALSE(file.empty());
        if (c.bytes == 2) {
            Put16(file, c.offset, static_cast<std::uint16_t>(c.value));
        } else {
            Put32(file, c.offset, c.value);
        }
        DecodedBitmap read;
        // A value no bitmap can have, so any write to the result before the refusal would show.
        read.width = -7;
        const char* error = host::ReadBmp(file.data(), file.size(), &read);
        ASSERT_NE(error, nullptr) << c.what;
        // Matching the reason proves that the damaged field was what got refused, not something
        // else in the file.
        EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(read.width, -7) << c.what; // untouched
    }
}

TEST(BmpReader, RefusesA4BitTableLargerThanSixteen) {
    std::vector<std::uint8_t> file =
        host::WriteBmp(MakeBitmap(4, 4, [](int, int) { return 1; }), {4, false, 40, 0, true});
    // Offset 46 holds the number of colours used. A 4-bit pixel can name only entries 0 to 15, so
    // 17 is one too many.
    Put32(file, 46, 17);
    DecodedBitmap read;
    EXPECT_NE(host::ReadBmp(file.data(), file.size(), &read), nullptr);
}

TEST(BmpWriter, NamesTheImportantColoursOnlyWhenAsked) {
    const DecodedBitmap bitmap = MakeBitmap(3, 2, [](int x, int) { return x; });
    // The important-colour count is the last field of the 40-byte header, at 14 + 36 = 50. A
    // refused, empty file gives ~0u, which matches none of the counts expected below, instead of a
    // read out of range.
    auto important = [](const std::vector<std::uint8_t>& file) {
        return file.size() < 54 ? ~0u : host::ReadLe32(file.data() + 50);
    };
    EXPECT_EQ(important(host::WriteBmp(bitmap)), 0u);
    EXPECT_EQ(important(host::WriteBmp(bitmap, {4, false, 40, 16, true, 16})), 16u);
    EXPECT_EQ(important(host::WriteBmp(bitmap, {8, false, 40, 0, true, 256})), 256u);
    // More important colours than the table holds is no bitmap.
    EXPECT_TRUE(host::WriteBmp(bitmap, {4, false, 40, 8, true, 9}).empty());
    // With a full 8-bit table 256 is accepted above, but a negative count is refused.
    EXPECT_TRUE(host::WriteBmp(bitmap, {8, false, 40, 0, true, -1}).empty());
}

// The value 16 needs a fifth bit. In the second call the pixels would fit, and it is the depth of
// 24 itself that is refused.
TEST(BmpWriter, RefusesPixelsTheDepthCannotHold) {
    EXPECT_TRUE(
        host::WriteBmp(MakeBitmap(2, 2, [](int, int) { return 16; }), {4, false, 40, 0, true})
            .empty());
    EXPECT_TRUE(
        host::WriteBmp(MakeBitmap(2, 2, [](int, int) { return 1; }), {24, false, 40, 0, true})
            .empty());
}

} // namespace

// The overlay's bitmap font: glyph lines read as 8 or 16 pixels wide, damaged lines passed
// over, UTF-8 read a character at a time, and a file that is not there said so.
#include "app/CPixelFont.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// 'A' 8 wide; U+4E2D 16 wide; '?' for what the font lacks.
const char FONT[] = "0041:0000000018242442427E424242420000\n"
                    "4E2D:0080008000803FFE208220822082208220823FFE008000800080008000800000\r\n"
                    "003F:00000000003C42420204081010001010\n";

TEST(PixelFontTest, ReadsNarrowAndWideGlyphsRowByRow) {
    CPixelFont font;
    EXPECT_FALSE(font.Loaded());
    ASSERT_EQ(font.Parse(FONT, sizeof(FONT) - 1), 3);
    EXPECT_TRUE(font.Loaded());
    std::uint16_t rows[CPixelFont::HEIGHT];
    ASSERT_EQ(font.Glyph(U'A', rows), 8);
    EXPECT_EQ(rows[3], 0x0000);
    EXPECT_EQ(rows[4], 0x1800) << "the leftmost pixel in bit 15";
    EXPECT_EQ(rows[9], 0x7E00);
    EXPECT_EQ(rows[15], 0x0000);
    ASSERT_EQ(font.Glyph(U'\u4E2D', rows), 16);
    EXPECT_EQ(rows[0], 0x0080);
    EXPECT_EQ(rows[3], 0x3FFE);
    EXPECT_EQ(rows[14], 0x0080) << "a line ending in CR LF reads the same";
    EXPECT_EQ(font.Glyph(U'B', rows), 0) << "not in the font";
    EXPECT_EQ(font.Glyph(U'\U0001F600', rows), 0) << "outside the plane";
}

TEST(PixelFontTest, PassesOverLinesThatAreNotGlyphs) {
    const char text[] = "# a comment\n"
                        "0042:00000000\n"                          // too short
                        "0043:0000000018242442427E42424242000G\n"  // not hex
                        "10000:0000000018242442427E424242420000\n" // another plane
                        "44:0000000018242442427E424242420000\n"    // a short code point
                        "0045-0000000018242442427E424242420000\n"  // no colon
                        "0046:0000000018242442427E424242420000\n"; // good
    CPixelFont font;
    EXPECT_EQ(font.Parse(text, sizeof(text) - 1), 1);
    std::uint16_t rows[CPixelFont::HEIGHT];
    for (char32_t c : {U'B', U'C', U'D', U'E'}) {
        EXPECT_EQ(font.Glyph(c, rows), 0) << static_cast<int>(c);
    }
    EXPECT_EQ(font.Glyph(U'F', rows), 8);
}

TEST(PixelFontTest, DecodesUtf8AndMeasuresWithTheStandInForMissingCharacters) {
    const struct {
        std::string text;
        std::vector<char32_t> codes;
    } cases[] = {
        {"A", {U'A'}},
        {"\xE4\xB8\xAD", {U'\u4E2D'}},
        {"\xEF\xBD\xB1", {U'\uFF71'}}, // half-width kana
        {"\xF0\x9F\x98\x80", {U'\U0001F600'}},
        {"\xE4\xB8", {U'\uFFFD', U'\uFFFD'}}, // cut short
        {"\xE4"
         "A",
         {U'\uFFFD', U'A'}}, // a lead byte without its tail
        {"\x80"
         "A",
         {U'\uFFFD', U'A'}}, // a tail byte alone
    };
    for (const auto& c : cases) {
        std::vector<char32_t> codes;
        std::size_t pos = 0;
        while (c.text[pos] != 0) {
            codes.push_back(CPixelFont::NextCodePoint(c.text.c_str(), &pos));
        }
        EXPECT_EQ(pos, c.text.size()) << "not past the end";
        EXPECT_EQ(codes, c.codes) << c.text;
    }
    CPixelFont font;
    font.Parse(FONT, sizeof(FONT) - 1);
    EXPECT_EQ(font.TextWidth("A\xE4\xB8\xAD"
                             "A"),
              32);
    EXPECT_EQ(font.TextWidth("AB"), 16) << "B is drawn as '?'";
    EXPECT_EQ(font.TextWidth(""), 0);
}

TEST(PixelFontTest, AFileThatCannotBeReadOrHoldsNoGlyphIsSaidSo) {
    ScratchFolder folder;
    CPixelFont font;
    std::string problem;
    EXPECT_FALSE(font.Load(folder.File("missing.hex"), &problem));
    EXPECT_NE(problem.find("missing.hex"), std::string::npos) << problem;
    std::ofstream(folder.File("empty.hex")) << "no glyphs here\n";
    EXPECT_FALSE(font.Load(folder.File("empty.hex"), &problem));
    EXPECT_NE(problem.find("no glyph"), std::string::npos) << problem;
    EXPECT_FALSE(font.Loaded());
    std::ofstream(folder.File("font.hex")) << FONT;
    EXPECT_TRUE(font.Load(folder.File("font.hex"), &problem));
    EXPECT_TRUE(font.Loaded());
    std::uint16_t rows[CPixelFont::HEIGHT];
    EXPECT_EQ(font.Glyph(U'\u4E2D', rows), 16) << "read from the file when first drawn";
    EXPECT_EQ(rows[3], 0x3FFE);
}

// The flags of this process's open file at path, as /proc/self/fdinfo gives them (octal); -1
// when no descriptor has it open.
long OpenFlagsOf(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) != path) {
            continue;
        }
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string key;
        std::string value;
        while (info >> key >> value) {
            if (key == "flags:") {
                return std::stol(value, nullptr, 8);
            }
        }
    }
    return -1;
}

TEST(PixelFontTest, TheFileKeptOpenIsClosedInProgramsTheWindowStarts) {
    ScratchFolder folder;
    const std::string path = folder.File("font.hex");
    std::ofstream(path) << FONT;
    CPixelFont font;
    std::string problem;
    ASSERT_TRUE(font.Load(path, &problem)) << problem;
    const long flags = OpenFlagsOf(path);
    ASSERT_NE(flags, -1) << "the font keeps its file open";
    EXPECT_NE(flags & O_CLOEXEC, 0) << "the video exporter would inherit it";
}

// A glyph in a block of its own for more blocks than the font keeps: glyph k has k in its
// first two rows.
std::string GlyphPerBlock(int count) {
    std::string text;
    char line[64];
    for (int k = 0; k < count; ++k) {
        std::snprintf(line, sizeof line, "%04X:%02X%02X%028d\n", k * CPixelFont::BLOCK, k & 0xFF,
                      k >> 8, 0);
        text += line;
    }
    return text;
}

TEST(PixelFontTest, ReadsABlockWhenFirstDrawnAndTheOneUsedLongestAgoGivesWay) {
    constexpr int COUNT = CPixelFont::CACHED_BLOCKS + 8;
    const std::string text = GlyphPerBlock(COUNT);
    CPixelFont font;
    ASSERT_EQ(font.Parse(text.data(), text.size()), COUNT);
    EXPECT_EQ(font.BlockReads(), 0) << "nothing read before it is drawn";
    std::uint16_t rows[CPixelFont::HEIGHT];
    const auto expectGlyph = [&](int k) {
        ASSERT_EQ(font.Glyph(static_cast<char32_t>(k * CPixelFont::BLOCK), rows), 8) << k;
        EXPECT_EQ(rows[0], (k & 0xFF) << 8) << k;
        EXPECT_EQ(rows[1], (k >> 8) << 8) << k;
    };
    for (int k = 0; k < COUNT; ++k) {
        expectGlyph(k);
    }
    EXPECT_EQ(font.BlockReads(), COUNT);
    // Kept: drawn again without reading; a code point the block lacks needs no read either.
    expectGlyph(COUNT - 1);
    EXPECT_EQ(font.Glyph(static_cast<char32_t>((COUNT - 1) * CPixelFont::BLOCK + 1), rows), 0);
    EXPECT_EQ(font.BlockReads(), COUNT);
    // The first blocks gave way to the last ones and are read again, right.
    expectGlyph(0);
    expectGlyph(1);
    EXPECT_EQ(font.BlockReads(), COUNT + 2);
    // A block with no glyph at all is known without a read.
    EXPECT_EQ(font.Glyph(static_cast<char32_t>(COUNT * CPixelFont::BLOCK), rows), 0);
    EXPECT_EQ(font.BlockReads(), COUNT + 2);
}

} // namespace

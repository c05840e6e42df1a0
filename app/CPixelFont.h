#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The overlay's lettering: a bitmap font of glyphs 16 pixels high and 8 or 16 wide (Latin
// and half-width kana 8, kanji 16), read from a file in GNU Unifont's ".hex" form, one glyph a
// line: the code point and its rows in hexadecimal ("0041:0000000018242442427E424242420000").
// Debian's unifont package has them in /usr/share/unifont. Drawn a whole number of screen
// pixels to each of its pixels, it stays sharp at every size.
class CPixelFont {
public:
    static constexpr int HEIGHT = 16;
    // Where the font is looked for when no path is given: the Japanese forms first.
    static constexpr const char* SYSTEM_PATHS[2] = {"/usr/share/unifont/unifont_jp.hex",
                                                    "/usr/share/unifont/unifont.hex"};

    // Reads the glyphs of the Basic Multilingual Plane from path; false, with the reason,
    // when the file cannot be read or holds no glyph. A line that is not a glyph of that plane
    // (a comment, another plane, a damaged line) is passed over.
    bool Load(const std::string& path, std::string* problem);
    // The first of SYSTEM_PATHS that reads.
    bool LoadSystem(std::string* problem);
    // Glyphs from text in the same form (tests).
    int Parse(const char* text, std::size_t size);
    bool Loaded() const { return m_glyphs > 0; }

    // The width of the glyph for code point c (8 or 16; 0 when the font has none) and its rows
    // into rows, the leftmost pixel in bit 15.
    int Glyph(char32_t c, std::uint16_t (&rows)[HEIGHT]) const;
    // Width in font pixels of UTF-8 text (ended by a zero byte); a character the font lacks
    // takes the width of '?'.
    int TextWidth(const char* utf8) const;
    // The code point at utf8[*pos] (not the ending zero), *pos moved past it; a broken
    // sequence reads as one U+FFFD for its first byte.
    static char32_t NextCodePoint(const char* utf8, std::size_t* pos);

private:
    // 65536 glyphs of 16 rows, and each one's width (0: none), allocated once by Load.
    std::vector<std::uint16_t> m_rows;
    std::vector<std::uint8_t> m_widths;
    int m_glyphs = 0;
};

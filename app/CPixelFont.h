#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The overlay's lettering: a bitmap font of glyphs 16 pixels high and 8 or 16 wide (Latin
// and half-width kana 8, kanji 16), read from a file in GNU Unifont's ".hex" form, one glyph a
// line: the code point and its rows in hexadecimal ("0041:0000000018242442427E424242420000").
// Debian's unifont package has them in /usr/share/unifont. Drawn a whole number of screen
// pixels to each of its pixels, it stays sharp at every size.
//
// The file holds some 57000 glyphs (2 MB as rows) of which the overlay's texts use a few
// hundred, so Load only notes where each block of BLOCK code points lies in the file and
// keeps the file open; a block's glyphs are read when one of them is first drawn, into one
// of CACHED_BLOCKS fixed slots (the one used longest ago gives way when all are taken).
// Glyph reads the file then, and so the font belongs to one thread (the window's).
class CPixelFont {
public:
    static constexpr int HEIGHT = 16;
    static constexpr int BLOCK = 16;
    static constexpr int CACHED_BLOCKS = 256;
    // Where the font is looked for when no path is given: the Japanese forms first.
    static constexpr const char* SYSTEM_PATHS[2] = {"/usr/share/unifont/unifont_jp.hex",
                                                    "/usr/share/unifont/unifont.hex"};

    CPixelFont() = default;
    ~CPixelFont();
    CPixelFont(const CPixelFont&) = delete;
    CPixelFont& operator=(const CPixelFont&) = delete;

    // Takes the glyphs of the Basic Multilingual Plane from path, in place of any font read
    // before; false, with the reason, when the file cannot be read or holds no glyph. A line
    // that is not a glyph of that plane (a comment, another plane, a damaged line) is passed
    // over.
    bool Load(const std::string& path, std::string* problem);
    // The first of SYSTEM_PATHS that reads.
    bool LoadSystem(std::string* problem);
    // Glyphs from text in the same form (tests), in place of any font read before; the number
    // of glyphs in it.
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

    // How many times a block was read from the file (tests and measurements).
    long BlockReads() const { return m_blockReads; }

private:
    static constexpr int BLOCKS = 0x10000 / BLOCK;

    struct Block {
        std::uint16_t rows[BLOCK][HEIGHT];
        std::uint8_t widths[BLOCK]; // 0: none
    };

    // Notes where every block lies in m_file; the number of glyphs.
    int Index();
    // Reads block b into a slot (the one used longest ago, when all are taken); its slot.
    int ReadBlock(int b) const;
    void Close();

    std::FILE* m_file = nullptr;
    std::string m_text; // Parse's text, which m_file reads
    int m_glyphs = 0;
    // Where each block's lines begin and end in the file (equal: the font has none of it).
    std::uint32_t m_blockBegin[BLOCKS] = {};
    std::uint32_t m_blockEnd[BLOCKS] = {};
    // The slots (touched only as blocks are read), the block each holds plus one (0: none),
    // when each was last used, and each block's slot plus one (0: not read).
    mutable Block m_slots[CACHED_BLOCKS];
    mutable std::int32_t m_slotBlock[CACHED_BLOCKS] = {};
    mutable std::uint32_t m_slotUsed[CACHED_BLOCKS] = {};
    mutable std::int16_t m_blockSlot[BLOCKS] = {};
    mutable std::uint32_t m_uses = 0;
    mutable long m_blockReads = 0;
};

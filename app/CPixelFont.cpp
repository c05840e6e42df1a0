/*
 * Looks up bitmap glyphs in a hex font file without holding the whole font in memory. Index goes
 * through the file once and notes a byte range for each block of code points; Glyph later finds a
 * block in its slot or has ReadBlock seek to the range and parse it. Both passes share NextLine
 * and ReadGlyphLine, so they agree on what a glyph is. Parse puts a stream over its own text into
 * m_file, and the rest works unchanged. The file stays open between calls, and even const lookups
 * move its position and change the slots.
 */
#include "app/CPixelFont.h"

#include <cstring>

namespace {

constexpr std::size_t PLANE = 0x10000;

// -1 ends the code point in ReadGlyphLine, and rejects the line when it turns up among the row
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// One line of the file without its line end: a glyph of the plane, its code point, width
// and rows; false for anything else.
bool ReadGlyphLine(const char* text, std::size_t length, std::uint32_t* code, int* width,
                   std::uint16_t (&rows)[CPixelFont::HEIGHT]) {
    // A file with CRLF line ends leaves the '\r' here; counted as a row digit it would fail the
    // length test below.
    if (length > 0 && text[length - 1] == '\r') {
        --length;
    }
    // The code point: four to six hex digits, then ':'.
    std::size_t p = 0;
    std::uint32_t value = 0;
    int digits = 0;
    // Stopping after seven digits keeps value within 28 bits, so it cannot overflow; a longer run
    // then fails for want of the ':'.
    while (p < length && HexDigit(text[p]) >= 0 && digits < 7) {
        value = value * 16 + static_cast<std::uint32_t>(HexDigit(text[p]));
        ++p;
        ++digits;
    }
    if (digits < 4 || p >= length || text[p] != ':' || value >= PLANE) {
        return false;
    }
    const std::size_t bits = length - p - 1;
    if (bits != 32 && bits != 64) {
        return false;
    }
    for (int r = 0; r < CPixelFont::HEIGHT; ++r) {
        rows[r] = 0;
    }
    // 32 digits: a byte a row, 8 wide; 64: two bytes a row, 16 wide.
    const std::size_t perRow = bits / CPixelFont::HEIGHT;
    for (std::size_t d = 0; d < bits; ++d) {
        const int v = HexDigit(text[p + 1 + d]);
        // rows may be partly filled by now; code and width are written only on success, so callers
        // use the results only after true.
        if (v < 0) {
            return false;
        }
        const std::size_t row = d / perRow;
        // The first digit goes to the top four bits, so an 8-wide glyph fills bits 15 to 8 and
        // leaves the others 0: the row "18" becomes 1 << 12 | 8 << 8 = 0x1800.
        const std::size_t shift = 12 - 4 * (d % perRow);
        rows[row] = static_cast<std::uint16_t>(rows[row] | (v << shift));
    }
    *code = value;
    *width = bits == 32 ? 8 : 16;
    return true;
}

// The next line of in, at most LINE_CHARS characters (a longer one is read whole and given as
// empty, being no glyph); false at the end. *offset moves past it.
constexpr std::size_t LINE_CHARS = 96;

bool NextLine(std::FILE* in, char (&line)[LINE_CHARS], std::size_t* length, std::uint32_t* offset) {
    if (std::fgets(line, sizeof line, in) == nullptr) {
        return false;
    }
    // The line end counts towards the offset too, because ReadBlock seeks to these positions.
    std::size_t read = std::strlen(line);
    *offset += static_cast<std::uint32_t>(read);
    const bool whole = read > 0 && line[read - 1] == '\n';
    *length = whole ? read - 1 : read;
    // No line end means a line too long for the buffer or a last line without one. At the end of
    // the file the line is kept as it is.
    if (!whole && !std::feof(in)) {
        char rest[LINE_CHARS];
        // The remainder has to be read here, or the next call would take it for a line of its own.
        while (std::fgets(rest, sizeof rest, in) != nullptr) {
            read = std::strlen(rest);
            *offset += static_cast<std::uint32_t>(read);
            if (read > 0 && rest[read - 1] == '\n') {
                break;
            }
        }
        *length = 0;
    }
    return true;
}

} // namespace

CPixelFont::~CPixelFont() {
    Close();
}

// The stream is closed before m_text is cleared, because after Parse it reads that string's
// buffer. The glyphs in m_slots may stay: with m_blockSlot zeroed nothing leads to them.
// m_blockReads goes on counting from one font to the next.
void CPixelFont::Close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_text.clear();
    m_glyphs = 0;
    std::memset(m_blockBegin, 0, sizeof m_blockBegin);
    std::memset(m_blockEnd, 0, sizeof m_blockEnd);
    std::memset(m_slotBlock, 0, sizeof m_slotBlock);
    std::memset(m_slotUsed, 0, sizeof m_slotUsed);
    std::memset(m_blockSlot, 0, sizeof m_blockSlot);
    m_uses = 0;
}

bool CPixelFont::Load(const std::string& path, std::string* problem) {
    Close();
    // "e": closed in the programs the window starts (the video exporter), which have no use
    // for it.
    m_file = std::fopen(path.c_str(), "rbe");
    if (m_file == nullptr) {
        *problem = path + ": cannot be read";
        return false;
    }
    if (Index() == 0) {
        Close();
        *problem = path + ": no glyph in it";
        return false;
    }
    return true;
}

bool CPixelFont::LoadSystem(std::string* problem) {
    std::string first;
    for (const char* path : SYSTEM_PATHS) {
        if (Load(path, problem)) {
            return true;
        }
        // Each failed Load overwrites the reason; the first one is kept, as it concerns the
        // preferred path.
        if (first.empty()) {
            first = *problem;
        }
    }
    *problem = first;
    return false;
}

int CPixelFont::Parse(const char* text, std::size_t size) {
    Close();
    if (size == 0) {
        return 0;
    }
    // Blocks are read long after this call returns, so the text is copied and the caller's buffer
    // need not last.
    m_text.assign(text, size);
    // The text is read as the file would be: one way of reading blocks for both.
    m_file = fmemopen(m_text.data(), m_text.size(), "rb");
    if (m_file == nullptr || Index() == 0) {
        Close();
        return 0;
    }
    return m_glyphs;
}

int CPixelFont::Index() {
    char line[LINE_CHARS];
    std::size_t length = 0;
    std::uint32_t offset = 0;
    std::uint32_t begin = 0;
    std::uint16_t rows[HEIGHT];
    int read = 0;
    while (NextLine(m_file, line, &length, &offset)) {
        std::uint32_t code = 0;
        int width = 0;
        if (ReadGlyphLine(line, length, &code, &width, rows)) {
            // Integer division picks the block: U+0041 / 16 is block 4.
            const std::uint32_t b = code / BLOCK;
            // begin is where this line starts and offset where it ends, NextLine having moved past
            // it. Equal ends mean that no glyph of the block was met before.
            if (m_blockBegin[b] == m_blockEnd[b]) {
                m_blockBegin[b] = begin;
                m_blockEnd[b] = offset;
            } else {
                // The file is in code point order; should it not be, a block's range grows.
                m_blockBegin[b] = begin < m_blockBegin[b] ? begin : m_blockBegin[b];
                m_blockEnd[b] = offset > m_blockEnd[b] ? offset : m_blockEnd[b];
            }
            // Lines are counted, so a code point given twice counts twice.
            ++read;
        }
        begin = offset;
    }
    m_glyphs = read;
    return read;
}

int CPixelFont::ReadBlock(int b) const {
    int slot = 0;
    for (int s = 0; s < CACHED_BLOCKS; ++s) {
        // Slots fill in order and are emptied only all together by Close, so the first empty one
        // ends the search. With none empty, the smallest m_slotUsed decides.
        if (m_slotBlock[s] == 0) {
            slot = s;
            break;
        }
        if (m_slotUsed[s] < m_slotUsed[slot]) {
            slot = s;
        }
    }
    // The block that gives way must lose its entry, or Glyph would still find this slot for it and
    // return another block's glyphs.
    if (m_slotBlock[slot] != 0) {
        m_blockSlot[m_slotBlock[slot] - 1] = 0;
    }
    m_slotBlock[slot] = b + 1;
    m_blockSlot[b] = static_cast<std::int16_t>(slot + 1);
    Block& block = m_slots[slot];
    // Width 0 marks a glyph as absent. The old block's rows may remain, since Glyph copies rows
    // only for a width other than 0.
    std::memset(block.widths, 0, sizeof block.widths);
    ++m_blockReads;
    std::uint32_t offset = m_blockBegin[b];
    // After a failed seek the block stays cached with no glyphs, so its characters count as
    // missing until the slot is reused.
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) {
        return slot;
    }
    char line[LINE_CHARS];
    std::size_t length = 0;
    while (offset < m_blockEnd[b] && NextLine(m_file, line, &length, &offset)) {
        std::uint32_t code = 0;
        int width = 0;
        std::uint16_t rows[HEIGHT];
        // A range that has grown may also cover lines of other blocks, so the block is tested
        // again. Of two lines for one code point the later one stays.
        if (ReadGlyphLine(line, length, &code, &width, rows) &&
            code / BLOCK == static_cast<std::uint32_t>(b)) {
            const std::uint32_t i = code % BLOCK;
            std::memcpy(block.rows[i], rows, sizeof rows);
            block.widths[i] = static_cast<std::uint8_t>(width);
        }
    }
    return slot;
}

int CPixelFont::Glyph(char32_t c, std::uint16_t (&rows)[HEIGHT]) const {
    if (c >= PLANE || m_file == nullptr) {
        return 0;
    }
    const int b = static_cast<int>(c / BLOCK);
    if (m_blockBegin[b] == m_blockEnd[b]) {
        return 0;
    }
    // Taking off the one turns the 0 of an unread block into -1.
    int slot = m_blockSlot[b] - 1;
    if (slot < 0) {
        slot = ReadBlock(b);
    }
    // Stamped on every lookup, cached or just read, so the smallest stamp belongs to the slot used
    // longest ago.
    m_slotUsed[slot] = ++m_uses;
    const Block& block = m_slots[slot];
    const int width = block.widths[c % BLOCK];
    if (width != 0) {
        std::memcpy(rows, block.rows[c % BLOCK], sizeof rows);
    }
    return width;
}

int CPixelFont::TextWidth(const char* utf8) const {
    int width = 0;
    std::size_t pos = 0;
    std::uint16_t rows[HEIGHT];
    while (utf8[pos] != 0) {
        const int w = Glyph(NextCodePoint(utf8, &pos), rows);
        // If the font lacks '?' as well, the character adds nothing.
        width += w != 0 ? w : Glyph(U'?', rows);
    }
    return width;
}

char32_t CPixelFont::NextCodePoint(const char* utf8, std::size_t* pos) {
    const auto lead = static_cast<unsigned char>(utf8[*pos]);
    if (lead < 0x80) {
        ++*pos;
        return lead;
    }
    const int extra = (lead & 0xE0) == 0xC0   ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : 0;
    // A continuation byte without a lead, or a byte from 0xF8 up, matches none of the patterns.
    if (extra == 0) {
        ++*pos;
        return U'\uFFFD';
    }
    // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes. E3 81 82 gives 0x3, then 0xC1, then 0x3042.
    char32_t code = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // The ending zero is no continuation byte: a sequence cut short stops there.
        const auto next = static_cast<unsigned char>(utf8[*pos + static_cast<std::size_t>(k)]);
        // Only the lead byte is passed over, so the byte that broke the sequence is read again as
        // a start: E3 41 gives U+FFFD and then 'A'.
        if ((next & 0xC0) != 0x80) {
            ++*pos;
            return U'\uFFFD';
        }
        code = (code << 6) | (next & 0x3F);
    }
    *pos += static_cast<std::size_t>(extra) + 1;
    return code;
}

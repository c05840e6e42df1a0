#include "app/CPixelFont.h"

#include <fstream>
#include <iterator>

namespace {

constexpr std::size_t PLANE = 0x10000;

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

} // namespace

bool CPixelFont::Load(const std::string& path, std::string* problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *problem = path + ": cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (Parse(text.data(), text.size()) == 0) {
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
        if (first.empty()) {
            first = *problem;
        }
    }
    *problem = first;
    return false;
}

int CPixelFont::Parse(const char* text, std::size_t size) {
    if (m_rows.empty()) {
        m_rows.assign(PLANE * HEIGHT, 0);
        m_widths.assign(PLANE, 0);
    }
    int read = 0;
    std::size_t i = 0;
    while (i < size) {
        std::size_t end = i;
        while (end < size && text[end] != '\n') {
            ++end;
        }
        std::size_t lineEnd = end;
        if (lineEnd > i && text[lineEnd - 1] == '\r') {
            --lineEnd;
        }
        // The code point: four to six hex digits, then ':'.
        std::size_t p = i;
        std::uint32_t code = 0;
        int digits = 0;
        while (p < lineEnd && HexDigit(text[p]) >= 0 && digits < 7) {
            code = code * 16 + static_cast<std::uint32_t>(HexDigit(text[p]));
            ++p;
            ++digits;
        }
        const std::size_t bits = lineEnd - p - 1;
        bool good = digits >= 4 && p < lineEnd && text[p] == ':' && code < PLANE &&
                    (bits == 32 || bits == 64);
        std::uint16_t rows[HEIGHT] = {};
        for (std::size_t d = 0; good && d < bits; ++d) {
            const int v = HexDigit(text[p + 1 + d]);
            if (v < 0) {
                good = false;
                break;
            }
            // 32 digits: a byte a row, 8 wide; 64: two bytes a row, 16 wide.
            const std::size_t perRow = bits / HEIGHT;
            const std::size_t row = d / perRow;
            const std::size_t shift = 12 - 4 * (d % perRow);
            rows[row] = static_cast<std::uint16_t>(rows[row] | (v << shift));
        }
        if (good) {
            for (int r = 0; r < HEIGHT; ++r) {
                m_rows[code * HEIGHT + static_cast<std::size_t>(r)] = rows[r];
            }
            m_widths[code] = bits == 32 ? 8 : 16;
            ++read;
        }
        i = end + 1;
    }
    m_glyphs += read;
    return read;
}

int CPixelFont::Glyph(char32_t c, std::uint16_t (&rows)[HEIGHT]) const {
    if (c >= PLANE || m_widths.empty() || m_widths[c] == 0) {
        return 0;
    }
    for (int r = 0; r < HEIGHT; ++r) {
        rows[r] = m_rows[c * HEIGHT + static_cast<std::size_t>(r)];
    }
    return m_widths[c];
}

int CPixelFont::TextWidth(const char* utf8) const {
    int width = 0;
    std::size_t pos = 0;
    std::uint16_t rows[HEIGHT];
    while (utf8[pos] != 0) {
        const int w = Glyph(NextCodePoint(utf8, &pos), rows);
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
    if (extra == 0) {
        ++*pos;
        return U'\uFFFD';
    }
    char32_t code = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // The ending zero is no continuation byte: a sequence cut short stops there.
        const auto next = static_cast<unsigned char>(utf8[*pos + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            ++*pos;
            return U'\uFFFD';
        }
        code = (code << 6) | (next & 0x3F);
    }
    *pos += static_cast<std::size_t>(extra) + 1;
    return code;
}

#include "host/bmp/BmpReader.h"

#include "host/bytes/LittleEndian.h"

#include <cstdint>

namespace host {

namespace {

constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
// The largest info header of the format family is 124 bytes; allow some room, no more.
constexpr std::uint32_t MAX_INFO_HEADER_SIZE = 1024;

// Where the parts of a bitmap lie in its bytes, and what its headers say of it, once every
// field and bound has been checked.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t colourCount = 0;
    std::uint64_t tableStart = 0;
    std::uint64_t pixelOffset = 0;
    std::uint64_t stride = 0; // bytes per row, padded to 4
    bool haveFileHeader = false;
};

// The file header (when there is one) and the info header: the picture's size, depth and
// colour count, and where the info header ends.
const char* ReadHeaders(const std::uint8_t* data, std::size_t size, BmpLayout* layout) {
    // Offsets below are from the start of the info header; pixelOffset from the start of data.
    std::size_t info = 0;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        if (size < FILE_HEADER_SIZE + 4) {
            return "file header is truncated";
        }
        layout->haveFileHeader = true;
        layout->pixelOffset = ReadLe32(data + 10);
        info = FILE_HEADER_SIZE;
    } else if (size < 4) {
        return "file is truncated";
    }

    const std::uint32_t headerSize = ReadLe32(data + info);
    if (headerSize < INFO_HEADER_SIZE || headerSize > MAX_INFO_HEADER_SIZE) {
        return "unsupported info header size";
    }
    if (headerSize > size - info) {
        return "info header runs past the end";
    }
    const std::uint8_t* h = data + info;
    const std::int32_t width = ReadLeS32(h + 4);
    const std::int32_t rawHeight = ReadLeS32(h + 8);
    const std::uint16_t planes = ReadLe16(h + 12);
    const std::uint16_t bits = ReadLe16(h + 14);
    const std::uint32_t compression = ReadLe32(h + 16);
    const std::uint32_t coloursUsed = ReadLe32(h + 32);

    if (planes != 1) {
        return "plane count is not 1";
    }
    if (bits != 8 && bits != 4) {
        return "unsupported colour depth (only 8-bit and 4-bit)";
    }
    if (compression != 0) {
        return "unsupported compression (only uncompressed)";
    }
    // Compare as 64-bit so that the most negative height cannot overflow.
    const std::int64_t height64 = rawHeight < 0 ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height64 == 0) {
        return "width or height is zero or negative";
    }
    if (width > BMP_MAX_SIDE || height64 > BMP_MAX_SIDE) {
        return "width or height is larger than the game uses";
    }
    const std::uint32_t maxColours = 1u << bits;
    const std::uint32_t colourCount = coloursUsed == 0 ? maxColours : coloursUsed;
    if (colourCount > maxColours) {
        return "colour table has more entries than the depth allows";
    }
    layout->width = width;
    layout->height = static_cast<int>(height64);
    layout->topDown = rawHeight < 0;
    layout->bits = bits;
    layout->colourCount = colourCount;
    layout->tableStart = static_cast<std::uint64_t>(info) + headerSize;
    return nullptr;
}

// The colour table follows the info header; the pixels follow the table, or lie where the file
// header says. Both must lie inside the data.
const char* PlaceSections(std::size_t size, BmpLayout* layout) {
    const std::uint64_t tableEnd =
        layout->tableStart + static_cast<std::uint64_t>(layout->colourCount) * 4;
    if (tableEnd > size) {
        return "colour table runs past the end";
    }
    if (!layout->haveFileHeader) {
        layout->pixelOffset = tableEnd;
    } else if (layout->pixelOffset < tableEnd) {
        return "pixel data overlaps the headers";
    }
    layout->stride = ((static_cast<std::uint64_t>(layout->width) * layout->bits + 31) / 32) * 4;
    const std::uint64_t pixelBytes = layout->stride * static_cast<std::uint64_t>(layout->height);
    if (layout->pixelOffset > size || pixelBytes > size - layout->pixelOffset) {
        return "pixel data runs past the end";
    }
    return nullptr;
}

void ReadColourTable(const std::uint8_t* table, std::uint32_t colourCount, DecodedBitmap* out) {
    out->colourCount = static_cast<int>(colourCount);
    for (int i = 0; i < 256; ++i) {
        out->colours[i] = BitmapColour{};
    }
    for (std::uint32_t i = 0; i < colourCount; ++i) {
        // Stored blue, green, red, reserved.
        out->colours[i].blue = table[i * 4];
        out->colours[i].green = table[i * 4 + 1];
        out->colours[i].red = table[i * 4 + 2];
    }
}

// Rows from the top into out, whichever way the file stores them.
void ReadPixels(const std::uint8_t* pixels, const BmpLayout& layout, DecodedBitmap* out) {
    const int width = layout.width;
    const int height = layout.height;
    out->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const int fileRow = layout.topDown ? y : height - 1 - y;
        const std::uint8_t* row = pixels + static_cast<std::size_t>(fileRow) * layout.stride;
        std::uint8_t* to = out->pixels.data() + static_cast<std::size_t>(y) * width;
        if (layout.bits == 8) {
            for (int x = 0; x < width; ++x) {
                to[x] = row[x];
            }
        } else {
            // Two pixels a byte, the left one in the high nibble.
            for (int x = 0; x < width; ++x) {
                const std::uint8_t b = row[x / 2];
                to[x] = (x % 2 == 0) ? static_cast<std::uint8_t>(b >> 4)
                                     : static_cast<std::uint8_t>(b & 0x0F);
            }
        }
    }
}

} // namespace

const char* ReadBmp(const std::uint8_t* data, std::size_t size, DecodedBitmap* out) {
    if (!data || !out) {
        return "no data";
    }
    BmpLayout layout;
    if (const char* problem = ReadHeaders(data, size, &layout)) {
        return problem;
    }
    if (const char* problem = PlaceSections(size, &layout)) {
        return problem;
    }
    out->width = layout.width;
    out->height = layout.height;
    out->bitsPerPixel = layout.bits;
    ReadColourTable(data + layout.tableStart, layout.colourCount, out);
    ReadPixels(data + layout.pixelOffset, layout, out);
    return nullptr;
}

} // namespace host

#include "host/bmp/BmpReader.h"

#include <cstdint>

namespace host {

namespace {

constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
// The largest info header of the format family is 124 bytes; allow some room, no more.
constexpr std::uint32_t MAX_INFO_HEADER_SIZE = 1024;

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int32_t S32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(U32(p));
}

} // namespace

const char* ReadBmp(const std::uint8_t* data, std::size_t size, DecodedBitmap* out) {
    if (!data || !out) {
        return "no data";
    }
    // Offsets below are from the start of the info header; pixelOffset from the start of data.
    std::size_t info = 0;
    bool haveFileHeader = false;
    std::uint64_t pixelOffset = 0;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        if (size < FILE_HEADER_SIZE + 4) {
            return "file header is truncated";
        }
        haveFileHeader = true;
        pixelOffset = U32(data + 10);
        info = FILE_HEADER_SIZE;
    } else if (size < 4) {
        return "file is truncated";
    }

    const std::uint32_t headerSize = U32(data + info);
    if (headerSize < INFO_HEADER_SIZE || headerSize > MAX_INFO_HEADER_SIZE) {
        return "unsupported info header size";
    }
    if (headerSize > size - info) {
        return "info header runs past the end";
    }
    const std::uint8_t* h = data + info;
    const std::int32_t width = S32(h + 4);
    const std::int32_t rawHeight = S32(h + 8);
    const std::uint16_t planes = U16(h + 12);
    const std::uint16_t bits = U16(h + 14);
    const std::uint32_t compression = U32(h + 16);
    const std::uint32_t coloursUsed = U32(h + 32);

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
    const int height = static_cast<int>(height64);
    const bool topDown = rawHeight < 0;

    const std::uint32_t maxColours = 1u << bits;
    const std::uint32_t colourCount = coloursUsed == 0 ? maxColours : coloursUsed;
    if (colourCount > maxColours) {
        return "colour table has more entries than the depth allows";
    }
    const std::uint64_t tableStart = static_cast<std::uint64_t>(info) + headerSize;
    const std::uint64_t tableEnd = tableStart + static_cast<std::uint64_t>(colourCount) * 4;
    if (tableEnd > size) {
        return "colour table runs past the end";
    }
    if (!haveFileHeader) {
        pixelOffset = tableEnd;
    } else if (pixelOffset < tableEnd) {
        return "pixel data overlaps the headers";
    }

    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(height);
    if (pixelOffset > size || pixelBytes > size - pixelOffset) {
        return "pixel data runs past the end";
    }

    DecodedBitmap& bmp = *out;
    bmp.width = width;
    bmp.height = height;
    bmp.bitsPerPixel = bits;
    bmp.colourCount = static_cast<int>(colourCount);
    for (int i = 0; i < 256; ++i) {
        bmp.colours[i] = BitmapColour{};
    }
    const std::uint8_t* table = data + tableStart;
    for (std::uint32_t i = 0; i < colourCount; ++i) {
        // Stored blue, green, red, reserved.
        bmp.colours[i].blue = table[i * 4];
        bmp.colours[i].green = table[i * 4 + 1];
        bmp.colours[i].red = table[i * 4 + 2];
    }
    bmp.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const std::uint8_t* pixels = data + pixelOffset;
    for (int y = 0; y < height; ++y) {
        const int fileRow = topDown ? y : height - 1 - y;
        const std::uint8_t* row = pixels + static_cast<std::size_t>(fileRow) * stride;
        std::uint8_t* to = bmp.pixels.data() + static_cast<std::size_t>(y) * width;
        if (bits == 8) {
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
    return nullptr;
}

} // namespace host

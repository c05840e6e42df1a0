/*
 * Turns a bitmap of colour indices into the bytes of an uncompressed BMP, built in memory.
 * WriteBmp first refuses input it cannot encode, then works out the offsets, allocates the whole
 * result once and fills in headers, colour table and rows. Those writes are not bounds-checked, so
 * they rely on the early checks and the offsets agreeing.
 */
#include "host/bmp/BmpWriter.h"

#include "host/bytes/LittleEndian.h"

#include <cstddef>

namespace host {

std::vector<std::uint8_t> WriteBmp(const DecodedBitmap& bitmap, const BmpWriteOptions& options) {
    const int bits = options.bitsPerPixel;
    // The fields written below reach byte 39 of the info header, hence the minimum of 40; the
    // pixel count must match because rows are read by raw pointer.
    if ((bits != 8 && bits != 4) || bitmap.width <= 0 || bitmap.height <= 0 ||
        options.infoHeaderSize < 40 ||
        bitmap.pixels.size() !=
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
        return {};
    }
    const int maxColours = 1 << bits;
    const int colours = options.colourCount == 0 ? maxColours : options.colourCount;
    if (colours < 0 || colours > maxColours || options.importantColours < 0 ||
        options.importantColours > colours) {
        return {};
    }
    // Indices are held to the depth, not to the colour count: at 4 bits, a 16 would spill out of
    // its half byte.
    for (std::uint8_t p : bitmap.pixels) {
        if (p >= maxColours) {
            return {};
        }
    }
    // Rounds the row's bits up to whole 32-bit words: 9 pixels at 4 bits are 36 bits, so 8 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(bitmap.width) * bits + 31) / 32) * 4;
    const std::size_t fileHeader = options.fileHeader ? 14 : 0;
    const std::size_t tableStart = fileHeader + static_cast<std::size_t>(options.infoHeaderSize);
    const std::size_t pixelStart = tableStart + static_cast<std::size_t>(colours) * 4;
    const std::size_t total = pixelStart + stride * static_cast<std::size_t>(bitmap.height);

    // The zero fill also supplies what is never written: the compression field (0, uncompressed),
    // each colour's fourth byte and the row padding.
    std::vector<std::uint8_t> out(total, 0);
    if (options.fileHeader) {
        out[0] = 'B';
        out[1] = 'M';
        PutLe32(out.data() + 2, static_cast<std::uint32_t>(total));
        PutLe32(out.data() + 10, static_cast<std::uint32_t>(pixelStart));
    }
    const std::size_t h = fileHeader;
    PutLe32(out.data() + h, static_cast<std::uint32_t>(options.infoHeaderSize));
    PutLe32(out.data() + h + 4, static_cast<std::uint32_t>(bitmap.width));
    const std::int32_t height = options.topDown ? -bitmap.height : bitmap.height;
    PutLe32(out.data() + h + 8, static_cast<std::uint32_t>(height));
    PutLe16(out.data() + h + 12, 1);
    PutLe16(out.data() + h + 14, static_cast<std::uint16_t>(bits));
    PutLe32(out.data() + h + 20,
            static_cast<std::uint32_t>(stride * static_cast<std::size_t>(bitmap.height)));
    PutLe32(out.data() + h + 24, 2835); // 72 dots per inch
    PutLe32(out.data() + h + 28, 2835);
    PutLe32(out.data() + h + 32,
            options.colourCount == 0 ? 0u : static_cast<std::uint32_t>(colours));
    PutLe32(out.data() + h + 36, static_cast<std::uint32_t>(options.importantColours));
    for (int i = 0; i < colours; ++i) {
        const std::size_t at = tableStart + static_cast<std::size_t>(i) * 4;
        out[at] = bitmap.colours[i].blue;
        out[at + 1] = bitmap.colours[i].green;
        out[at + 2] = bitmap.colours[i].red;
    }
    for (int y = 0; y < bitmap.height; ++y) {
        // Bottom-up, with height 3, picture row 0 lands in file row 2.
        const int fileRow = options.topDown ? y : bitmap.height - 1 - y;
        std::uint8_t* row = out.data() + pixelStart + static_cast<std::size_t>(fileRow) * stride;
        const std::uint8_t* from =
            bitmap.pixels.data() +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width);
        for (int x = 0; x < bitmap.width; ++x) {
            if (bits == 8) {
                row[x] = from[x];
            } else if (x % 2 == 0) {
                // The left pixel takes the high half and must come first, since it overwrites the
                // byte: 3 then 10 give 0x3A.
                row[x / 2] = static_cast<std::uint8_t>(from[x] << 4);
            } else {
                row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | from[x]);
            }
        }
    }
    return out;
}

} // namespace host

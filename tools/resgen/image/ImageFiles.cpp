/*
 * Builds complete BMP and PNG files in memory as byte vectors. Both BMP depths go through one
 * encoder that works out all sizes first, because the header states them before any pixel is
 * written. The PNG path wraps each part in a chunk with length and checksum, and stores the pixels
 * uncompressed inside a valid zlib stream. BMP numbers are little-endian and PNG numbers
 * big-endian, so the two paths use different append helpers.
 */
#include "tools/resgen/image/ImageFiles.h"

#include "host/bytes/LittleEndian.h"

#include <array>
#include <string>

namespace {

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>((v >> 16) & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image, const std::vector<Rgb8>& table,
                                    int bits) {
    auto width = static_cast<std::uint32_t>(image.Width());
    auto height = static_cast<std::uint32_t>(image.Height());
    // Rounds a row up to whole 32-bit units. Five pixels at 4 bits are 20 bits and take 4 bytes;
    // at 8 bits they are 40 bits and take 8.
    std::uint32_t rowBytes = ((width * static_cast<std::uint32_t>(bits) + 31) / 32) * 4;
    auto colors = static_cast<std::uint32_t>(table.size());
    // The pixels start right after the headers and the table: byte 1078 with 256 colours, 118 with
    // 16.
    std::uint32_t offset = 14 + 40 + colors * 4;
    std::uint32_t fileSize = offset + rowBytes * height;

    std::vector<std::uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    host::AppendLe32(out, fileSize);
    host::AppendLe32(out, 0);
    host::AppendLe32(out, offset);
    host::AppendLe32(out, 40);
    host::AppendLe32(out, width);
    host::AppendLe32(out, height); // positive: bottom-up rows
    host::AppendLe16(out, 1);
    host::AppendLe16(out, static_cast<std::uint16_t>(bits));
    host::AppendLe32(out, 0); // no compression
    host::AppendLe32(out, rowBytes * height);
    host::AppendLe32(out, 2835); // 72 dpi
    host::AppendLe32(out, 2835);
    host::AppendLe32(out, colors);
    host::AppendLe32(out, colors);
    for (const Rgb8& c : table) {
        // BMP table entries run blue, green, red, then a reserved zero.
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    // Rows go out last to first to match the positive height in the header; changing only one of
    // the two would flip the picture.
    for (int y = image.Height() - 1; y >= 0; --y) {
        std::size_t start = out.size();
        if (bits == 8) {
            for (int x = 0; x < image.Width(); ++x) {
                out.push_back(image.At(x, y));
            }
        } else {
            // Two pixels share a byte, the left one in the high half. Indices 1, 2, 3 become 0x12,
            // 0x30: an odd width leaves the last low half zero.
            for (int x = 0; x < image.Width(); x += 2) {
                auto hi = static_cast<std::uint8_t>(image.At(x, y) & 0x0F);
                auto lo = static_cast<std::uint8_t>(
                    x + 1 < image.Width() ? (image.At(x + 1, y) & 0x0F) : 0);
                out.push_back(static_cast<std::uint8_t>((hi << 4) | lo));
            }
        }
        while (out.size() - start < rowBytes) {
            out.push_back(0);
        }
    }
    return out;
}

// The CRC-32 that PNG chunks need, one table lookup per byte. The value is inverted on entry and
// again on return, so passing an earlier result as crc continues that sum over more data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data) {
    // The length counts the data alone, while the checksum below also covers the four type
    // letters; that is why the two are joined in body first.
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, Crc32(body.data(), body.size()));
}

} // namespace

std::vector<std::uint8_t> EncodeBmp8(const IndexedImage& image, const std::vector<Rgb8>& table) {
    return EncodeBmp(image, table, 8);
}

std::vector<std::uint8_t> EncodeBmp4(const IndexedImage& image, const std::vector<Rgb8>& table) {
    return EncodeBmp(image, table, 4);
}

// rgba must hold at least width * height * 4 bytes, as rows are copied from it without a check.
std::vector<std::uint8_t> EncodePngRgba(int width, int height,
                                        const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    PutBe32(ihdr, static_cast<std::uint32_t>(width));
    PutBe32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.push_back(8); // bit depth
    ihdr.push_back(6); // RGBA
    // Compression method, filter method and interlacing: zero is the standard deflate, the
    // standard filter set and plain row order.
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    PutChunk(out, "IHDR", ihdr);

    // Scanlines with filter 0, then zlib with stored blocks of at most 65535 bytes.
    std::vector<std::uint8_t> raw;
    auto rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        auto begin =
            rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes);
        raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
    }
    // The zlib header. Its two bytes, read as one big-endian number, must divide by 31: 0x7801 is
    // 30721, or 31 * 991.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t pos = 0;
    // The body runs at least once, so even an empty picture gets the final block that deflate
    // requires.
    do {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        // Only the last block carries the final flag. For 70000 raw bytes the first block takes
        // 65535 with flag 0, the second 4465 with flag 1.
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // A stored block's length and its complement, little-endian as deflate has them.
        host::AppendLe16(z, static_cast<std::uint16_t>(n));
        host::AppendLe16(z, static_cast<std::uint16_t>(~n));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32, which closes a zlib stream. It is taken over the raw scanlines, filter bytes
    // included, and not over the block headers; the modulus keeps both halves within 16 bits.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(z, (b << 16) | a);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return out;
}

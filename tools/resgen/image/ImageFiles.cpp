/*
 * Turns finished pictures into the bytes of image files. Both BMP functions go through one helper
 * and differ only in the bit depth they pass: it copies the size, the colour table and the pixel
 * indices into a host bitmap, then hands that to the writer. RGBA pixels skip the bitmap and go
 * straight to the PNG writer as four channels.
 */
#include "tools/resgen/image/ImageFiles.h"

#include "host/bmp/BmpWriter.h"
#include "host/png/PngWriter.h"

namespace {

std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image, const std::vector<Rgb8>& table,
                                    int bits) {
    const int colours = static_cast<int>(table.size());
    // A shorter table is accepted, a longer one is not: at 4 bits, 17 entries exceed 16 and the
    // result is empty.
    if (colours > (1 << bits)) {
        return {};
    }
    host::DecodedBitmap bitmap;
    bitmap.width = image.Width();
    bitmap.height = image.Height();
    bitmap.bitsPerPixel = bits;
    bitmap.colourCount = colours;
    for (int i = 0; i < colours; ++i) {
        const Rgb8& c = table[static_cast<std::size_t>(i)];
        bitmap.colours[i] = host::BitmapColour{c.r, c.g, c.b};
    }
    bitmap.pixels = image.Pixels();
    host::BmpWriteOptions options;
    options.bitsPerPixel = bits;
    // The game's files name their table's size both as used and as important.
    options.colourCount = colours;
    options.importantColours = colours;
    return host::WriteBmp(bitmap, options);
}

} // namespace

std::vector<std::uint8_t> EncodeBmp8(const IndexedImage& image, const std::vector<Rgb8>& table) {
    return EncodeBmp(image, table, 8);
}

std::vector<std::uint8_t> EncodeBmp4(const IndexedImage& image, const std::vector<Rgb8>& table) {
    return EncodeBmp(image, table, 4);
}

std::vector<std::uint8_t> EncodePngRgba(int width, int height,
                                        const std::vector<std::uint8_t>& rgba) {
    return host::WritePng(width, height, 4, rgba);
}

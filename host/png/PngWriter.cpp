/*
 * Checks that the pixel buffer matches the stated size, then has libpng write header, rows and end
 * in that order, while a callback gathers the encoded bytes in a vector that is returned only if
 * no step failed.
 */
#include "host/png/PngWriter.h"

#include <png.h>

#include <cstddef>

namespace host {

namespace {

// libpng hands over its output in pieces, so each is added after the last; the io pointer is the
// vector given to png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp) {}

} // namespace

std::vector<std::uint8_t> WritePng(int width, int height, int channels,
                                   const std::vector<std::uint8_t>& pixels) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        return {};
    }
    const std::size_t rowBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // An exact match keeps the row pointers inside the buffer: 2 by 3 pixels with 3 channels need
    // 6 bytes a row, 18 in all.
    if (pixels.size() != rowBytes * static_cast<std::size_t>(height)) {
        return {};
    }
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports a failure by jumping back here; nothing below owns anything else.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        // Also reached when png or info could not be created; the destroy call accepts null for
        // either.
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // libpng takes a non-const row but only reads it.
        png_write_row(
            png, const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * rowBytes));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace host

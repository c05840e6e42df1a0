/*
 * Writes a palette-based surface to disk as an RGB PNG, or reports that PNG support was not built
 * in. The picture is first expanded into one memory block and then passed to libpng row by row.
 * Failures come back as false with a reason in error.
 */
#include "tools/sim/PngWriter.h"

#include "host/video/Display.h"
#include "platform/CSurface.h"

#include <cstdio>
#include <vector>

#ifdef ZANBIT_HAVE_PNG
#include <png.h>
#endif

bool PngAvailable() {
#ifdef ZANBIT_HAVE_PNG
    return true;
#else
    return false;
#endif
}

bool WritePresentedPicture(const CSurface& display, const std::string& path, std::string* error) {
#ifdef ZANBIT_HAVE_PNG
    const host::PixelSurface* surface = display.Surface();
    // A surface object may have no pixels behind it, and then nothing is created on disk.
    if (!surface) {
        *error = "no picture to write";
        return false;
    }
    const int width = surface->Width();
    const int height = surface->Height();
    const host::PaletteEntry* palette = host::Display::SystemPalette();
    std::vector<png_byte> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = surface->Row(y);
        // The cast widens the product before it can overflow an int. At width 480, row 2 starts at
        // byte 2 * 480 * 3 = 2880.
        png_byte* out = rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const host::PaletteEntry& c = palette[row[x]];
            out[x * 3] = c.red;
            out[x * 3 + 1] = c.green;
            out[x * 3 + 2] = c.blue;
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in the calls below ends
    // in this branch. The rgb vector is built before it, so a jump skips no destructor.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        *error = "cannot write " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last buffered bytes are written here, so a full disk may show only now.
    if (std::fclose(file) != 0) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
#else
    (void)display;
    (void)path;
    *error = "built without libpng";
    return false;
#endif
}

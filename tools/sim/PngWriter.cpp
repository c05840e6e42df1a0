/*
 * Turns an 8-bit surface into an RGB PNG file in three stages: each pixel's value is looked up in
 * the palette, the whole picture is encoded in memory, and the bytes are written in one go.
 */
#include "tools/sim/PngWriter.h"

#include "host/png/PngWriter.h"
#include "host/video/Display.h"
#include "platform/CSurface.h"

#include <cstdio>
#include <vector>

bool WritePresentedPicture(const CSurface& display, const std::string& path, std::string* error) {
    const host::PixelSurface* surface = display.Surface();
    if (!surface) {
        *error = "no picture to write";
        return false;
    }
    const int width = surface->Width();
    const int height = surface->Height();
    const host::PaletteEntry* palette = host::Display::SystemPalette();
    // The cast comes first so that the product is worked out in size_t; three bytes a pixel, rows
    // without padding.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = surface->Row(y);
        std::uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const host::PaletteEntry& c = palette[row[x]];
            out[x * 3] = c.red;
            out[x * 3 + 1] = c.green;
            out[x * 3 + 2] = c.blue;
        }
    }
    const std::vector<std::uint8_t> png = host::WritePng(width, height, 3, rgb);
    if (png.empty()) {
        *error = "cannot encode " + path;
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot create " + path;
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose stands first so that the file is closed even after a short write; its own failure
    // counts too, as buffered bytes may be written only then.
    if (std::fclose(file) != 0 || !written) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

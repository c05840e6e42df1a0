#pragma once

#include <cstdint>
#include <vector>

namespace host {

struct BitmapColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// A bitmap as the game uses it: colour indices, rows from the top, and its colour table.
// Table entries the file does not hold are black.
struct DecodedBitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // 4 or 8, as stored
    int colourCount = 0;  // entries the file's colour table holds
    BitmapColour colours[256];
    std::vector<std::uint8_t> pixels; // width * height indices, row 0 at the top

    std::uint8_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

} // namespace host

#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// A 32-bit picture in memory that the window system shows (its own buffer, written in place):
// each pixel is 0xffRRGGBB. Seen from the game it is a surface of width by height pixels, each
// shown as zoom by zoom pixels of the buffer (the screen's pixels per window pixel).
struct RgbTarget {
    std::uint32_t* pixels = nullptr; // the top-left pixel
    std::ptrdiff_t stride = 0;       // pixels from one row of the buffer to the next
    int width = 0;
    int height = 0;
    int zoom = 1;
};

} // namespace host

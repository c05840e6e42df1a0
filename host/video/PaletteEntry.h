#pragma once

#include <cstdint>

namespace host {

// Palette entry flags, as the game's palettes mark them.
constexpr std::uint8_t PC_NOCOLLAPSE = 0x04;
constexpr std::uint8_t PC_EXPLICIT = 0x02;

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

constexpr int PALETTE_SIZE = 256;

} // namespace host

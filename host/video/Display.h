#pragma once

#include "host/video/PaletteEntry.h"

#include <cstdint>

namespace host {

// The stand-in for a 256-colour display's hardware palette. Entries 0-9 and 246-255 hold the
// twenty static colours; the others are black until a palette is realized.
class Display {
public:
    // The display as it is at start-up (static colours, black between).
    static void ResetToStaticColours();
    // The current hardware palette, 256 entries.
    static const PaletteEntry* SystemPalette();
    // Realizes a logical palette: its entries 10-245 take the free entries.
    static void Realize(const PaletteEntry* logical);
    // Empties the free entries (all black), as flushing the system palette does.
    static void Flush();
    // The static colour of entry i (0-9, 246-255), black otherwise.
    static PaletteEntry StaticColour(int index);
    // Changes whenever the hardware palette does, so a colour match can be kept until then.
    static unsigned Generation();
};

// Nearest colour of a palette: the lowest index on a tie; pure black is always value 0.
std::uint8_t NearestColour(const PaletteEntry* palette, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue);

} // namespace host

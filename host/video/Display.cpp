/*
 * Holds one process-wide table of 256 colours that plays the part of the hardware palette, and
 * finds the palette index closest to an RGB colour. Resetting, realizing and flushing all write
 * into that same table and raise its generation number, so a caller can tell a stale colour match
 * by comparing two numbers. Realizing and flushing touch the free middle range alone, which leaves
 * the static colours at both ends as the reset put them.
 */
#include "host/video/Display.h"

#include <cstdint>

namespace host {

namespace {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The twenty colours a 256-colour display reserves: ten at the bottom, ten at the top.
constexpr Rgb LOW_STATICS[10] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                 {192, 220, 192}, {166, 202, 240}};
constexpr Rgb HIGH_STATICS[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                  {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                  {0, 255, 255},   {255, 255, 255}};

// Both bounds are inclusive: 245 - 10 + 1 = 236 free entries, which with the twenty static ones
// make 256.
constexpr int FIRST_FREE = 10;
constexpr int LAST_FREE = 245;

bool IsStatic(int index) {
    return (index >= 0 && index < FIRST_FREE) || (index > LAST_FREE && index < PALETTE_SIZE);
}

// The constructor runs Reset, so the first generation a caller can read is 1, not 0.
struct SystemPaletteTable {
    PaletteEntry entries[PALETTE_SIZE];
    unsigned generation = 0;
    SystemPaletteTable() { Reset(); }
    void Reset() {
        ++generation;
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            entries[i] = Display::StaticColour(i);
        }
    }
};

// Built on the first call, so the table is filled whichever Display method is used first.
SystemPaletteTable& Table() {
    static SystemPaletteTable table;
    return table;
}

} // namespace

void Display::ResetToStaticColours() {
    Table().Reset();
}

// The pointer is to the live table: later changes show through it, so copy the entries to keep a
// snapshot.
const PaletteEntry* Display::SystemPalette() {
    return Table().entries;
}

void Display::Realize(const PaletteEntry* logical) {
    if (!logical) {
        return;
    }
    // The static entries are the display's own; a logical palette only gets the free ones.
    ++Table().generation;
    // Entries are taken at their own index, so logical must reach at least index 245; its flags
    // are dropped.
    PaletteEntry* entries = Table().entries;
    for (int i = FIRST_FREE; i <= LAST_FREE; ++i) {
        entries[i].red = logical[i].red;
        entries[i].green = logical[i].green;
        entries[i].blue = logical[i].blue;
        entries[i].flags = 0;
    }
}

void Display::Flush() {
    ++Table().generation;
    PaletteEntry* entries = Table().entries;
    for (int i = FIRST_FREE; i <= LAST_FREE; ++i) {
        entries[i] = PaletteEntry{};
    }
}

unsigned Display::Generation() {
    return Table().generation;
}

PaletteEntry Display::StaticColour(int index) {
    PaletteEntry entry;
    if (!IsStatic(index)) {
        return entry;
    }
    // Index 246 gives 246 - 245 - 1 = 0, the first high colour, and 255 gives 9, the last.
    const Rgb& c = index < FIRST_FREE ? LOW_STATICS[index] : HIGH_STATICS[index - LAST_FREE - 1];
    entry.red = c.red;
    entry.green = c.green;
    entry.blue = c.blue;
    return entry;
}

std::uint8_t NearestColour(const PaletteEntry* palette, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue) {
    // Black must stay the colour key whatever the palette holds.
    if (!palette || (red == 0 && green == 0 && blue == 0)) {
        return 0;
    }
    int best = 0;
    // One more than the largest possible squared distance (195075), so entry 0 is accepted as the
    // first candidate.
    int bestDistance = 3 * 255 * 255 + 1;
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        const int dr = static_cast<int>(palette[i].red) - red;
        const int dg = static_cast<int>(palette[i].green) - green;
        const int db = static_cast<int>(palette[i].blue) - blue;
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly smaller: on a tie the lower index stays.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            // Nothing later can beat an exact match, and a tie would lose anyway.
            if (distance == 0) {
                break;
            }
        }
    }
    return static_cast<std::uint8_t>(best);
}

} // namespace host

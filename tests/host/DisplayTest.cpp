/*
 * Checks the 256-entry system palette and the search for the nearest colour in a palette. The
 * twenty static colours sit at 0 to 9 and 246 to 255, and a realized palette may fill only 10 to
 * 245 between them. The Display tests hold a ScopedDisplay while they read the shared palette
 * through a pointer; the NearestColour tests work on local arrays alone.
 */
#include "host/video/Display.h"

#include "support/ScopedDisplay.h"

#include <gtest/gtest.h>

namespace {

using host::Display;
using host::PaletteEntry;

struct StaticCase {
    int index;
    int red;
    int green;
    int blue;
};

TEST(Display, ReportsTheTwentyStaticColoursAndBlackBetween) {
    ScopedDisplay display;
    const StaticCase statics[] = {
        {0, 0, 0, 0},         {1, 128, 0, 0},     {2, 0, 128, 0},       {3, 128, 128, 0},
        {4, 0, 0, 128},       {5, 128, 0, 128},   {6, 0, 128, 128},     {7, 192, 192, 192},
        {8, 192, 220, 192},   {9, 166, 202, 240}, {246, 255, 251, 240}, {247, 160, 160, 164},
        {248, 128, 128, 128}, {249, 255, 0, 0},   {250, 0, 255, 0},     {251, 255, 255, 0},
        {252, 0, 0, 255},     {253, 255, 0, 255}, {254, 0, 255, 255},   {255, 255, 255, 255},
    };
    const PaletteEntry* system = Display::SystemPalette();
    for (const StaticCase& c : statics) {
        EXPECT_EQ(system[c.index].red, c.red) << c.index;
        EXPECT_EQ(system[c.index].green, c.green) << c.index;
        EXPECT_EQ(system[c.index].blue, c.blue) << c.index;
        EXPECT_EQ(Display::StaticColour(c.index).red, c.red) << c.index;
    }
    // The channels are bytes added as ints, so the sum is 0 only when all three are 0.
    for (int i = 10; i <= 245; ++i) {
        EXPECT_EQ(system[i].red + system[i].green + system[i].blue, 0) << i;
    }
    EXPECT_EQ(Display::StaticColour(100).red, 0);
}

TEST(Display, RealizeTakesOnlyTheFreeEntriesAndFlushEmptiesThem) {
    ScopedDisplay display;
    PaletteEntry logical[256];
    // Red carries the index, so an entry copied to the wrong place shows; green 1 sets a realized
    // entry apart from a black one.
    for (int i = 0; i < 256; ++i) {
        logical[i] = PaletteEntry{static_cast<std::uint8_t>(i), 1, 2, host::PC_NOCOLLAPSE};
    }
    Display::Realize(logical);
    const PaletteEntry* system = Display::SystemPalette();
    for (int i = 0; i < 256; ++i) {
        const bool free = i >= 10 && i <= 245;
        const PaletteEntry expected =
            free ? PaletteEntry{static_cast<std::uint8_t>(i), 1, 2, 0} : Display::StaticColour(i);
        EXPECT_EQ(system[i].red, expected.red) << i;
        EXPECT_EQ(system[i].green, expected.green) << i;
    }
    // The pointer fetched before Flush is read again after it, so the flush has to change the same
    // array. Entries 10 and 245 are the ends of the free range; 9 and 246 are the static
    // neighbours that must survive.
    Display::Flush();
    EXPECT_EQ(system[10].red, 0);
    EXPECT_EQ(system[245].green, 0);
    EXPECT_EQ(system[246].red, 255);
    EXPECT_EQ(system[9].blue, 240);
}

PaletteEntry Colour(int r, int g, int b) {
    return PaletteEntry{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                        static_cast<std::uint8_t>(b), 0};
}

TEST(NearestColour, ExactThenSquaredDistanceThenLowestIndex) {
    PaletteEntry palette[256];
    for (PaletteEntry& e : palette) {
        e = Colour(255, 255, 255);
    }
    palette[0] = Colour(0, 0, 0);
    palette[3] = Colour(112, 112, 100); // squared distance 288 from (100, 100, 100)
    palette[4] = Colour(120, 100, 100); // 400, but nearer by the sum of differences
    palette[7] = Colour(10, 20, 30);
    palette[8] = Colour(10, 20, 30); // the same colour again
    palette[20] = Colour(60, 10, 0);
    palette[21] = Colour(10, 60, 0); // as far from (35, 35, 0) as entry 20
    // By plain sums entry 4 would win, with 20 against 12 + 12 = 24.
    EXPECT_EQ(host::NearestColour(palette, 100, 100, 100), 3);
    EXPECT_EQ(host::NearestColour(palette, 10, 20, 30), 7);
    // Both candidates lie 25 * 25 + 25 * 25 = 1250 away, so the lower index decides.
    EXPECT_EQ(host::NearestColour(palette, 35, 35, 0), 20);
    EXPECT_EQ(host::NearestColour(palette, 255, 255, 255), 1);
    EXPECT_EQ(host::NearestColour(palette, 1, 0, 0), 0);
}

TEST(NearestColour, PureBlackIsAlwaysValueZero) {
    PaletteEntry palette[256];
    for (PaletteEntry& e : palette) {
        e = Colour(200, 200, 200);
    }
    palette[0] = Colour(255, 0, 0); // not black at all
    palette[5] = Colour(0, 0, 0);
    // Entry 5 matches exactly, yet the answer is 0. One step of blue away the ordinary search
    // applies again and finds entry 5 at distance 1.
    EXPECT_EQ(host::NearestColour(palette, 0, 0, 0), 0);
    EXPECT_EQ(host::NearestColour(palette, 0, 0, 1), 5);
}

} // namespace

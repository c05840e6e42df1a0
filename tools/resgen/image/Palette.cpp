/*
 * Builds the 256-colour game palette and matches free colours to it. The constructor places the
 * static colours at both ends, spreads each ramp's key colours over its run of entries, and then
 * prepares the lookup tables, which need the finished colours. Painters take shades from a ramp
 * through Shade or ShadeIndex; NearestOpaque goes the other way, from a mixed colour to an index,
 * and remembers its answers in a cache.
 */
#include "tools/resgen/image/Palette.h"

#include <cmath>

namespace {

// One ramp as designed: a few key colours and the number of palette entries to stretch them over.
// The order of the specs decides where each ramp lies in the palette.
struct RampSpec {
    Ramp ramp;
    int count;
    std::vector<Rgb> keys; // dark to light, spread evenly over the count
};

// Entries 10-245: 236 colours. The counts below add up to exactly that.
std::vector<RampSpec> RampSpecs() {
    return {
        {Ramp::Hull1,
         16,
         {{22, 30, 64}, {40, 62, 120}, {70, 108, 180}, {140, 180, 230}, {235, 245, 255}}},
        {Ramp::Hull2,
         16,
         {{58, 14, 22}, {110, 24, 36}, {180, 46, 52}, {236, 120, 100}, {255, 232, 214}}},
        {Ramp::Steel,
         14,
         {{34, 36, 42}, {76, 80, 90}, {130, 134, 146}, {190, 194, 204}, {244, 246, 250}}},
        {Ramp::Gold,
         12,
         {{64, 38, 8}, {140, 90, 20}, {214, 160, 40}, {250, 220, 110}, {255, 250, 210}}},
        {Ramp::Glass, 8, {{8, 30, 52}, {20, 80, 120}, {60, 170, 210}, {210, 255, 255}}},
        {Ramp::Engine, 8, {{24, 40, 130}, {50, 110, 230}, {130, 200, 255}, {240, 250, 255}}},
        {Ramp::Fire,
         24,
         {{74, 12, 6},
          {150, 28, 8},
          {214, 62, 12},
          {246, 124, 24},
          {255, 190, 60},
          {255, 238, 140},
          {255, 255, 236}}},
        {Ramp::Smoke, 10, {{26, 22, 24}, {54, 44, 42}, {90, 76, 70}, {136, 124, 116}}},
        {Ramp::Rock,
         16,
         {{36, 22, 14}, {76, 48, 28}, {124, 84, 50}, {178, 132, 86}, {232, 204, 160}}},
        {Ramp::Stone, 10, {{30, 32, 38}, {68, 70, 80}, {118, 118, 128}, {206, 204, 212}}},
        {Ramp::Cyan, 9, {{0, 40, 58}, {0, 110, 140}, {20, 210, 230}, {200, 255, 255}}},
        {Ramp::Yellow, 9, {{62, 48, 0}, {150, 120, 0}, {240, 210, 10}, {255, 255, 190}}},
        {Ramp::Green, 9, {{0, 46, 12}, {10, 120, 30}, {40, 220, 70}, {200, 255, 200}}},
        {Ramp::Red, 10, {{52, 0, 4}, {130, 6, 12}, {220, 30, 30}, {255, 190, 180}}},
        {Ramp::Violet, 10, {{34, 10, 60}, {80, 30, 140}, {150, 80, 230}, {240, 210, 255}}},
        {Ramp::Orange, 8, {{70, 26, 0}, {170, 70, 0}, {250, 140, 20}, {255, 220, 160}}},
        {Ramp::Night, 10, {{10, 10, 26}, {18, 22, 52}, {36, 44, 96}, {70, 84, 150}}},
        {Ramp::Olive, 10, {{34, 38, 16}, {72, 82, 34}, {128, 140, 70}, {210, 220, 160}}},
        {Ramp::Pink, 8, {{80, 10, 50}, {180, 30, 120}, {255, 90, 200}, {255, 220, 245}}},
        {Ramp::Sky, 10, {{20, 60, 110}, {60, 130, 210}, {140, 200, 255}, {230, 245, 255}}},
        {Ramp::Cream, 9, {{120, 100, 80}, {200, 184, 150}, {250, 240, 214}}},
    };
}

// Reads the key colours as a line from t = 0 to t = 1. Entry 1 of the 16 in Hull1 has t = 1/15;
// over five keys that is position 0.27, so 27% of the way from the first key to the second, about
// (27, 39, 79).
Rgb KeyAt(const std::vector<Rgb>& keys, float t) {
    float pos = t * static_cast<float>(keys.size() - 1);
    int i = static_cast<int>(std::floor(pos));
    // At t = 1 there is no following key to mix with.
    if (i >= static_cast<int>(keys.size()) - 1) {
        return keys.back();
    }
    return Mix(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(i) + 1],
               pos - static_cast<float>(i));
}

bool Same(const Rgb8& a, const Rgb8& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Squared distance without the root, since only the order of distances matters. A difference of 10
// costs 300 in red, 400 in green and 200 in blue.
int Distance(const Rgb8& a, int r, int g, int b) {
    int dr = a.r - r;
    int dg = a.g - g;
    int db = a.b - b;
    // Weighted so that a shade keeps to its ramp rather than jumping hue.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

} // namespace

// Listed in palette order: the first ten become entries 0-9, the last ten entries 246-255.
const std::array<Rgb8, 20>& StaticColors() {
    static const std::array<Rgb8, 20> colors = {
        {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
         {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
         {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
         {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}}};
    return colors;
}

// The palette is built on the first call and shared from then on, along with its cache of matches.
const GamePalette& GamePalette::Get() {
    static const GamePalette palette;
    return palette;
}

GamePalette::GamePalette() {
    const auto& statics = StaticColors();
    // The static colours go in before the ramps so that the clash test below can compare against
    // them.
    for (int i = 0; i < 10; ++i) {
        m_colors[static_cast<std::size_t>(i)] = statics[static_cast<std::size_t>(i)];
        m_colors[static_cast<std::size_t>(246 + i)] = statics[static_cast<std::size_t>(10 + i)];
    }
    int next = 10;
    for (const RampSpec& ramp : RampSpecs()) {
        int r = static_cast<int>(ramp.ramp);
        // Ramps lie back to back in spec order: Hull1 starts at 10, Hull2 at 26, Steel at 42. The
        // arrays are indexed by the enum value, so the specs may stand in another order than the
        // enum.
        m_rampFirst[static_cast<std::size_t>(r)] = next;
        m_rampSize[static_cast<std::size_t>(r)] = ramp.count;
        for (int i = 0; i < ramp.count && next <= 245; ++i) {
            float t =
                ramp.count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(ramp.count - 1);
            Rgb8 c = ToRgb8(KeyAt(ramp.keys, t));
            // Nudge a colour that some entry already has (a static one included) until it is
            // unique; no entry but 0 may be black.
            for (;;) {
                bool clash = c.r == 0 && c.g == 0 && c.b == 0;
                for (int j = 0; j < 256 && !clash; ++j) {
                    // Entries from next to 245 are still unfilled and hold zeros, so they are left
                    // out of the comparison.
                    bool assigned = j < 10 || j >= 246 || (j >= 10 && j < next);
                    if (assigned && Same(m_colors[static_cast<std::size_t>(j)], c)) {
                        clash = true;
                    }
                }
                if (!clash) {
                    break;
                }
                // Only blue moves, as the least weighted channel in Distance. A blue of 255 cannot
                // go up, so it drops to 252 and the test runs again.
                c.b = static_cast<std::uint8_t>(c.b < 255 ? c.b + 1 : c.b - 3);
            }
            m_colors[static_cast<std::size_t>(next)] = c;
            ++next;
        }
    }
    // Any entries the ramps leave free become a fine grey ramp (there are none with the counts
    // above; this keeps the table whole if a count is changed).
    for (; next <= 245; ++next) {
        auto v = static_cast<std::uint8_t>(20 + next % 200);
        m_colors[static_cast<std::size_t>(next)] = Rgb8{v, v, static_cast<std::uint8_t>(v + 3)};
    }
    // One slot for each cell of 2 x 2 x 2 colours. -1 means not matched yet, which is why the
    // slots are 16 bits wide: they must hold -1 as well as 255.
    m_cache.assign(128 * 128 * 128, -1);
    // Starts at 1 so that pure black is not found as an exact match and cannot return entry 0.
    for (int i = 1; i < 256; ++i) {
        const Rgb8& e = m_colors[static_cast<std::size_t>(i)];
        m_exact[(static_cast<std::uint32_t>(e.r) << 16) | (static_cast<std::uint32_t>(e.g) << 8) |
                e.b] = static_cast<std::uint8_t>(i);
    }
}

Rgb GamePalette::Shade(Ramp ramp, float t) const {
    int first = RampFirst(ramp);
    int size = RampSize(ramp);
    float pos = Clamp01(t) * static_cast<float>(size - 1);
    int i = static_cast<int>(std::floor(pos));
    // Without this, t = 1 would read the entry after the ramp, which belongs to the next ramp or
    // the static colours.
    if (i >= size - 1) {
        return FromRgb8(m_colors[static_cast<std::size_t>(first + size - 1)]);
    }
    // With 16 entries, t = 0.5 is position 7.5: halfway between the ramp's entries 7 and 8. The
    // result need not be a palette colour.
    return Mix(FromRgb8(m_colors[static_cast<std::size_t>(first + i)]),
               FromRgb8(m_colors[static_cast<std::size_t>(first + i + 1)]),
               pos - static_cast<float>(i));
}

// Rounds to a real entry where Shade mixes two. For Hull1 at t = 0.5, position 7.5 rounds up to 8
// and gives index 18. Values of t outside 0 to 1 are held to the ramp's ends.
int GamePalette::ShadeIndex(Ramp ramp, float t) const {
    int size = RampSize(ramp);
    int i = static_cast<int>(std::lround(Clamp01(t) * static_cast<float>(size - 1)));
    return RampFirst(ramp) + i;
}

std::uint8_t GamePalette::NearestOpaque(const Rgb& c) const {
    Rgb8 q = ToRgb8(c);
    // A palette colour itself always keeps its own entry.
    auto exact = m_exact.find((static_cast<std::uint32_t>(q.r) << 16) |
                              (static_cast<std::uint32_t>(q.g) << 8) | q.b);
    // This must come before the cache: a cell's shared answer is matched from one point in it and
    // may differ from the entry of a palette colour lying in the same cell.
    if (exact != m_exact.end()) {
        return exact->second;
    }
    // Dropping the lowest bit puts 200 and 201 in one cell. White gives 127 in all three fields
    // and so key 2097151, the last slot.
    std::size_t key = (static_cast<std::size_t>(q.r >> 1) << 14) |
                      (static_cast<std::size_t>(q.g >> 1) << 7) |
                      static_cast<std::size_t>(q.b >> 1);
    if (m_cache[key] >= 0) {
        return static_cast<std::uint8_t>(m_cache[key]);
    }
    // Matched from the middle of the cache cell, so the answer does not depend on which colour
    // of the cell was asked for first.
    int r = (q.r & 0xFE) | 1;
    int g = (q.g & 0xFE) | 1;
    int b = (q.b & 0xFE) | 1;
    // The search begins at entry 1, leaving out the transparent entry. On equal distances the
    // lower index stays, because only a strictly smaller distance replaces it.
    int best = 1;
    int bestDistance = Distance(m_colors[1], r, g, b);
    for (int i = 2; i < 256; ++i) {
        int d = Distance(m_colors[static_cast<std::size_t>(i)], r, g, b);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    m_cache[key] = static_cast<std::int16_t>(best);
    return static_cast<std::uint8_t>(best);
}

#pragma once

#include "tools/resgen/image/Color.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The colour ramps of the game palette. Each is a run of entries from dark to light.
enum class Ramp {
    Hull1,  // player 1: blue steel
    Hull2,  // player 2: crimson
    Steel,  // neutral grey metal
    Gold,   // brass trim, title lettering
    Glass,  // canopies
    Engine, // blue-white engine glow
    Fire,   // white core to dark red
    Smoke,  // dark smoke
    Rock,   // brown rock
    Stone,  // grey-blue stone
    Cyan,   // laser gauge
    Yellow, // special gauge
    Green,  // damage gauge
    Red,    // empty gauge, warnings
    Violet, // bullets, captions
    Orange, // captions, credits
    Night,  // deep space blues: dark outlines and panels
    Olive,  // launcher metal
    Pink,   // bullets
    Sky,    // light blues for text
    Cream,  // warm whites
    Count
};

// The one game palette: entries 0-9 and 246-255 are the display's static colours, 10-245 the
// ramps above. No two entries are the same colour and only entry 0 is black, so every pixel
// that is not meant to be transparent keeps its index through the game's nearest-colour match.
class GamePalette {
public:
    static const GamePalette& Get();

    const std::array<Rgb8, 256>& Colors() const { return m_colors; }
    // The colour at t (0 dark to 1 light) along a ramp, between its entries.
    Rgb Shade(Ramp ramp, float t) const;
    // The entry at t along a ramp.
    int ShadeIndex(Ramp ramp, float t) const;
    int RampFirst(Ramp ramp) const { return m_rampFirst[static_cast<int>(ramp)]; }
    int RampSize(Ramp ramp) const { return m_rampSize[static_cast<int>(ramp)]; }
    // Nearest entry other than 0 (black is the colour key, so an opaque pixel never becomes it).
    std::uint8_t NearestOpaque(const Rgb& c) const;

private:
    GamePalette();

    std::array<Rgb8, 256> m_colors{};
    std::array<int, static_cast<int>(Ramp::Count)> m_rampFirst{};
    std::array<int, static_cast<int>(Ramp::Count)> m_rampSize{};
    mutable std::vector<std::int16_t> m_cache; // 7 bits per channel
    std::unordered_map<std::uint32_t, std::uint8_t> m_exact;
};

// The display's static colours (entries 0-9 and 246-255).
const std::array<Rgb8, 20>& StaticColors();

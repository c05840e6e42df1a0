#pragma once

#include <algorithm>
#include <cstdint>

// A colour in floating point, 0 to 255 per channel, as the painters mix it before it is
// matched to the game palette.
struct Rgb {
    float r = 0;
    float g = 0;
    float b = 0;
};

struct Rgb8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

inline Rgb MakeRgb(float r, float g, float b) {
    return Rgb{r, g, b};
}

inline Rgb Mix(const Rgb& a, const Rgb& b, float t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Rgb Scale(const Rgb& a, float k) {
    return Rgb{a.r * k, a.g * k, a.b * k};
}

inline Rgb Add(const Rgb& a, const Rgb& b) {
    return Rgb{a.r + b.r, a.g + b.g, a.b + b.b};
}

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

inline Rgb8 ToRgb8(const Rgb& c) {
    auto one = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v + 0.5f), 0, 255));
    };
    return Rgb8{one(c.r), one(c.g), one(c.b)};
}

inline Rgb FromRgb8(const Rgb8& c) {
    return Rgb{static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}

#pragma once

#include <cstdint>

// The generator's own seeded random numbers: every picture draws from a generator seeded with
// a fixed number, so two runs paint the same pixels.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u) {}

    std::uint32_t Next() {
        // xorshift32
        std::uint32_t x = m_state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        m_state = x;
        return x;
    }
    // 0 <= value < 1
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t m_state;
};

// Smooth value noise on a lattice hashed from the seed, and its fractal sum; results 0 to 1.
float ValueNoise(float x, float y, std::uint32_t seed);
float FractalNoise(float x, float y, std::uint32_t seed, int octaves);

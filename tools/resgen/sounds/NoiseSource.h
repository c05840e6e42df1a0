#pragma once

#include <cstdint>

// White noise from a small xorshift generator with a fixed seed, so every build of the
// sounds gives the same bytes.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed);

    double Next();    // -1 .. 1
    double Uniform(); // 0 .. 1
    std::uint32_t NextBits();

private:
    std::uint32_t m_state;
};

/*
 * Steps a 32-bit xorshift state and scales its bits to doubles.
 */
#include "tools/resgen/sounds/NoiseSource.h"

// Xorshift maps zero to zero forever, so a zero seed is replaced.
NoiseSource::NoiseSource(std::uint32_t seed) : m_state(seed == 0 ? 0x9E3779B9u : seed) {}

std::uint32_t NoiseSource::NextBits() {
    std::uint32_t x = m_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_state = x;
    return x;
}

double NoiseSource::Uniform() {
    // The top 24 bits over 2^24, so 1.0 is never reached.
    return static_cast<double>(NextBits() >> 8) / 16777216.0;
}

double NoiseSource::Next() {
    return Uniform() * 2.0 - 1.0;
}

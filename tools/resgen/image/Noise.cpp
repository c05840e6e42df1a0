/*
 * Makes repeatable noise without stored state: the same position and seed give the same value.
 * Grid corners get hashed values, ValueNoise blends the four around a point, and FractalNoise sums
 * finer and fainter layers of that.
 */
#include "tools/resgen/image/Noise.h"

#include <cmath>

namespace {

// Unsigned arithmetic lets the products wrap harmlessly, negative coordinates included. The 24
// bits kept fit a float exactly.
float Lattice(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

float ValueNoise(float x, float y, std::uint32_t seed) {
    // Floor, not truncation, keeps cells even below zero: -0.25 lies in cell -1 at fraction 0.75.
    float fx = std::floor(x);
    float fy = std::floor(y);
    int ix = static_cast<int>(fx);
    int iy = static_cast<int>(fy);
    float tx = Smooth(x - fx);
    float ty = Smooth(y - fy);
    float a = Lattice(ix, iy, seed);
    float b = Lattice(ix + 1, iy, seed);
    float c = Lattice(ix, iy + 1, seed);
    float d = Lattice(ix + 1, iy + 1, seed);
    float top = a + (b - a) * tx;
    float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float FractalNoise(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0;
    float amp = 1;
    float norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
        x *= 2.03f;
        y *= 2.03f;
    }
    // Dividing by the summed weights brings the result back to 0 to 1; three octaves weigh 1.75.
    // octaves must be at least 1.
    return sum / norm;
}

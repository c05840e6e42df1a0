// The explosion pictures: blasts composed of fireballs that each have their own shape, tilt
// and stage, and the enemies' explosion, a patch of fire that tiles: the game stretches one
// copy over every exploding enemy, and the fragments of a rock explode side by side.
#include "tools/resgen/image/Noise.h"
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/pictures/PictureArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

float Sq(float v) {
    return v * v;
}

// One fireball of a blast: an ellipse tilted by `angle`, its rim broken by noise, and a stage
// from 0 (burnt out: smoke with embers) to 1 (fresh: a white-hot core).
struct Cell {
    float x, y;    // centre, in picture pixels
    float radius;  // mean radius
    float stretch; // 0 round, up to about 0.4 elongated
    float angle;   // tilt of the long axis
    float stage;   // 0 old to 1 fresh
    std::uint32_t seed;
};

// How far inside the cell a point is: 1 at the centre, 0 on its broken rim, below 0 outside.
float Inside(const Cell& c, float fx, float fy) {
    float dx = fx - c.x;
    float dy = fy - c.y;
    float ca = std::cos(c.angle);
    float sa = std::sin(c.angle);
    float u = (dx * ca + dy * sa) / (c.radius * (1.0f + c.stretch));
    float v = (-dx * sa + dy * ca) / (c.radius * (1.0f - c.stretch));
    float d = std::sqrt(u * u + v * v);
    float rim = 0.75f + 0.5f * FractalNoise(fx * 0.22f, fy * 0.22f, c.seed, 3);
    return 1.0f - d / rim;
}

Rgb CellColour(const Cell& c, float depth, float fx, float fy) {
    const GamePalette& pal = GamePalette::Get();
    float n = FractalNoise(fx * 0.3f, fy * 0.3f, c.seed + 17u, 3);
    // A fresh cell is mostly fire with a small rim of smoke; an old one mostly smoke.
    float heat = Clamp01(depth * (0.55f + 0.9f * c.stage) + 0.25f * (n - 0.5f));
    float smokeEdge = 0.5f - 0.38f * c.stage;
    if (heat < smokeEdge) {
        float s = heat / smokeEdge;
        Rgb smoke = pal.Shade(Ramp::Smoke, 0.2f + 0.6f * s * (0.6f + 0.4f * n));
        // Embers glow through old smoke.
        return n > 0.72f && c.stage < 0.5f ? pal.Shade(Ramp::Fire, 0.3f) : smoke;
    }
    float t = (heat - smokeEdge) / (1.0f - smokeEdge);
    return pal.Shade(Ramp::Fire, std::pow(Clamp01(t * (0.8f + 0.4f * c.stage)), 0.8f));
}

} // namespace

void PaintBlast(Canvas& canvas, int left, int top, int w, int h, std::uint32_t seed,
                float freshness) {
    Rng rng(seed);
    float cx = static_cast<float>(w) / 2.0f;
    float cy = static_cast<float>(h) / 2.0f;
    float size = std::min(cx, cy);
    // Older cells first (they lie behind), the fresh heart last; every cell off the centre
    // by its own amount and in its own direction.
    std::vector<Cell> cells;
    const int count = 6;
    for (int i = 0; i < count; ++i) {
        float order = static_cast<float>(i) / static_cast<float>(count - 1); // 0 back, 1 front
        float a = rng.Range(0.0f, 6.2831f);
        float d = (1.0f - order) * rng.Range(0.3f, 0.5f) * size;
        Cell c;
        c.radius = size * (order > 0.9f ? rng.Range(0.62f, 0.7f) : rng.Range(0.52f, 0.66f));
        c.x = cx + std::cos(a) * d;
        c.y = cy + std::sin(a) * d;
        c.stretch = rng.Range(0.05f, 0.3f);
        c.angle = rng.Range(0.0f, 3.1416f);
        c.stage = Clamp01(freshness * (0.35f + 0.75f * order) + rng.Range(-0.1f, 0.1f));
        c.seed = seed * 31u + static_cast<std::uint32_t>(i) * 977u;
        cells.push_back(c);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float fx = static_cast<float>(x) + 0.5f;
            float fy = static_cast<float>(y) + 0.5f;
            // Nothing touches the picture's edge, so a scaled copy never shows a cut.
            if (Sq(fx - cx) / Sq(cx - 0.5f) + Sq(fy - cy) / Sq(cy - 0.5f) >= 1.0f) {
                continue;
            }
            for (const Cell& c : cells) {
                float depth = Inside(c, fx, fy);
                if (depth > 0.0f) {
                    canvas.Put(left + x, top + y, CellColour(c, depth, fx, fy));
                }
            }
        }
    }
    // A few sparks thrown clear of the blast.
    const GamePalette& pal = GamePalette::Get();
    for (int i = 0; i < 5; ++i) {
        float a = rng.Range(0.0f, 6.2831f);
        float d = rng.Range(0.7f, 0.9f) * size;
        int x = static_cast<int>(cx + std::cos(a) * d);
        int y = static_cast<int>(cy + std::sin(a) * d);
        canvas.Put(left + x, top + y, pal.Shade(Ramp::Fire, 0.75f + 0.25f * freshness));
    }
}

namespace {

constexpr float kTwoPi = 6.2831853f;

// Value noise that repeats every `cells` lattice cells: the lattice wraps, so a picture whose
// width is a whole number of periods joins its own opposite edge.
float Lattice(int x, int y, int cells, std::uint32_t seed) {
    auto wrap = [cells](int v) { return ((v % cells) + cells) % cells; };
    std::uint32_t h = static_cast<std::uint32_t>(wrap(x)) * 374761393u +
                      static_cast<std::uint32_t>(wrap(y)) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

// u and v from 0 to 1 across one period.
float TilingNoise(float u, float v, int cells, std::uint32_t seed) {
    float x = u * static_cast<float>(cells);
    float y = v * static_cast<float>(cells);
    float fx = std::floor(x);
    float fy = std::floor(y);
    int ix = static_cast<int>(fx);
    int iy = static_cast<int>(fy);
    auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    float tx = smooth(x - fx);
    float ty = smooth(y - fy);
    float a = Lattice(ix, iy, cells, seed);
    float b = Lattice(ix + 1, iy, cells, seed);
    float c = Lattice(ix, iy + 1, cells, seed);
    float d = Lattice(ix + 1, iy + 1, cells, seed);
    float top = a + (b - a) * tx;
    float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Octaves at 4, 8 and 12 cells a period: the finest still spans four pixels of the 50-pixel
// picture, so it survives the game shrinking the picture to a third. The middle octave
// weighs most, so the fire has many small gaps rather than a few large ones.
float TilingFractal(float u, float v, std::uint32_t seed) {
    return 0.3f * TilingNoise(u, v, 4, seed) + 0.5f * TilingNoise(u, v, 8, seed + 101u) +
           0.2f * TilingNoise(u, v, 12, seed + 202u);
}

// How the enemies' explosion is shaped and lit (see PaintTilingBlast).
constexpr float kWarp = 0.14f;    // how far the tongues bend, in periods
constexpr float kMiddle = 0.6f;   // extra density in the middle
constexpr float kEdge = 0.6f;     // density where the fire ends
constexpr float kRim = 0.22f;     // density over which a flame goes from smoke to fire
constexpr float kRimDark = 0.35f; // how much cooler a flame burns at its rim
constexpr float kHeatGlow = 1.9f;
constexpr float kHeatBase = 0.3f;
constexpr float kSoot = 0.66f; // smoke where its own field is above this

float Wrap01(float t) {
    return t - std::floor(t);
}

} // namespace

void PaintTilingBlast(Canvas& canvas, int left, int top, int size, std::uint32_t seed) {
    const GamePalette& pal = GamePalette::Get();
    const float n = static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / n;
            float v = (static_cast<float>(y) + 0.5f) / n;
            // The point is moved by two tiling fields, which bends the noise into tongues and
            // keeps the picture tiling.
            float wu = Wrap01(u + kWarp * (TilingNoise(u, v, 4, seed + 7u) - 0.5f));
            float wv = Wrap01(v + kWarp * (TilingNoise(u, v, 4, seed + 9u) - 0.5f));
            // A little denser towards the middle, so a single copy still reads as one blast;
            // the weight is a product of cosines and so tiles too (lowest and flat on every
            // edge, the same on opposite edges).
            float middle =
                (0.5f - 0.5f * std::cos(kTwoPi * u)) * (0.5f - 0.5f * std::cos(kTwoPi * v));
            float density = TilingFractal(wu, wv, seed) + kMiddle * middle;
            if (density < kEdge) {
                continue;
            }
            // Heat comes from a field of its own, not from the middle: the brightest flames lie
            // here and there, never in one core that repeats in a grid. Flames burn cooler at
            // their rims, and the thinnest tongues are smoke.
            float depth = Clamp01((density - kEdge) / kRim);
            float glow = TilingFractal(wu, wv, seed + 61u);
            float heat = Clamp01(kHeatGlow * (glow - kHeatBase)) *
                         (1.0f - kRimDark + kRimDark * Clamp01(depth / 0.35f));
            float grain = TilingNoise(u, v, 12, seed + 77u);
            float soot = TilingFractal(wu, wv, seed + 33u);
            Rgb c;
            if (depth < 0.12f || soot > kSoot) {
                // Smoke in drifts of its own field and along the thinnest tongues; embers glow
                // through it here and there.
                c = grain > 0.75f ? pal.Shade(Ramp::Fire, 0.3f)
                                  : pal.Shade(Ramp::Smoke, 0.1f + 0.3f * depth + 0.4f * grain);
            } else {
                c = pal.Shade(Ramp::Fire, Clamp01(0.08f + 0.92f * heat));
            }
            canvas.Put(left + x, top + y, c);
        }
    }
}

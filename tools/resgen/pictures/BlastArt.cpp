// The explosion pictures: blasts composed of fireballs that each have their own shape, tilt
// and stage, so a blast (and several copies of it side by side) never reads as a grid.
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

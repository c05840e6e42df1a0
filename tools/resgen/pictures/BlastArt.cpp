// The explosion pictures: blasts composed of fireballs that each have their own shape, tilt
// and stage, and the enemies' explosion, which the game stretches over every exploding enemy,
// so that the fragments of a rock exploding side by side show many copies of it at once.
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

// Value noise whose lattice wraps every `cells` cells: u and v from 0 to 1 cross one period,
// so the field at one edge of the picture goes on at the opposite one.
float WrapLattice(int x, int y, int cells, std::uint32_t seed) {
    auto wrap = [cells](int v) { return ((v % cells) + cells) % cells; };
    std::uint32_t h = static_cast<std::uint32_t>(wrap(x)) * 374761393u +
                      static_cast<std::uint32_t>(wrap(y)) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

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
    float a = WrapLattice(ix, iy, cells, seed);
    float b = WrapLattice(ix + 1, iy, cells, seed);
    float c = WrapLattice(ix, iy + 1, cells, seed);
    float d = WrapLattice(ix + 1, iy + 1, cells, seed);
    float top = a + (b - a) * tx;
    float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// One puff of the enemies' explosion, in fractions of the picture: an ellipse whose rim is
// broken by noise that tiles, and how hot it burns (0 dark red to 1 white).
struct Puff {
    float u, v;
    float radius;
    float stretch; // 0 round, up to 0.5 a tongue
    float angle;   // of the long axis
    float heat;
    bool wraps; // taken round the picture: shown again past the opposite edge
    bool outer; // outside the fireball: its rim dissolves in holes
    std::uint32_t seed;
};

// The puffs round the core in one layer: how many, how far from the core, how large and how
// hot; `even` puts each in its own step round the circle, so the layer is round on the whole.
struct Layer {
    int count;
    float nearest, farthest;
    float smallest, largest;
    float coolest, hottest;
    bool even;
};

constexpr float kTwoPi = 6.2831853f;
constexpr float kCoreU = 0.47f; // the core, a little up and left of the middle
constexpr float kCoreV = 0.46f;
constexpr int kTongues = 4;
// Behind to front: small flames round the fireball, the fireball's ring, its core.
constexpr Layer kLayers[] = {{16, 0.32f, 0.5f, 0.05f, 0.09f, 0.18f, 0.45f, true},
                             {14, 0.16f, 0.32f, 0.09f, 0.15f, 0.45f, 0.8f, true},
                             {6, 0.0f, 0.16f, 0.12f, 0.18f, 0.7f, 0.9f, false}};
constexpr int kPuffs = kTongues + 16 + 14 + 6;
constexpr float kRimReach = 1.6f; // a puff's farthest pixel, in radii (stretch and rim noise)

// How far inside puff p the point (u, v) is: 1 at its middle, 0 on its rim.
float PuffDepth(const Puff& p, float u, float v) {
    float best = -1.0f;
    const int reach = p.wraps ? 1 : 0;
    for (int ox = -reach; ox <= reach; ++ox) {
        for (int oy = -reach; oy <= reach; ++oy) {
            float dx = u + static_cast<float>(ox) - p.u;
            float dy = v + static_cast<float>(oy) - p.v;
            if (std::fabs(dx) > kRimReach * p.radius || std::fabs(dy) > kRimReach * p.radius) {
                continue;
            }
            float ca = std::cos(p.angle);
            float sa = std::sin(p.angle);
            float a = (dx * ca + dy * sa) / (p.radius * (1.0f + p.stretch));
            float b = (-dx * sa + dy * ca) / (p.radius * (1.0f - p.stretch));
            float rim = 0.78f + 0.44f * TilingNoise(u, v, 10, p.seed);
            best = std::max(best, 1.0f - std::sqrt(a * a + b * b) / rim);
        }
    }
    return best;
}

float EdgeDistance(float u, float v) {
    return std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
}

// The puffs, behind to front.
void PlacePuffs(Puff (&puffs)[kPuffs], std::uint32_t seed) {
    Rng rng(seed);
    int next = 0;
    // Tongues of flame across the edges, two across the top and bottom and two across the
    // sides, taken round the picture: each reaches in from one edge and from the opposite
    // one, so copies side by side join there. They are few and narrow, so where copies
    // overlap instead the cut is short, and it is fire over fire.
    for (int i = 0; i < kTongues; ++i) {
        Puff& p = puffs[next++];
        float along = (static_cast<float>(i / 2) + rng.Range(0.25f, 0.75f)) /
                      static_cast<float>(kTongues / 2);
        bool acrossTop = i % 2 == 0;
        p.u = acrossTop ? along : 0.0f;
        p.v = acrossTop ? 0.0f : along;
        p.radius = rng.Range(0.09f, 0.11f);
        p.stretch = 0.5f;
        p.angle = (acrossTop ? kTwoPi / 4.0f : 0.0f) + rng.Range(-0.35f, 0.35f);
        p.heat = rng.Range(0.36f, 0.48f);
        p.wraps = true;
        p.outer = true;
    }
    for (const Layer& layer : kLayers) {
        for (int k = 0; k < layer.count; ++k) {
            Puff& p = puffs[next++];
            float step = layer.even ? static_cast<float>(k) + rng.Range(0.0f, 0.8f)
                                    : rng.Range(0.0f, static_cast<float>(layer.count));
            float a = step * kTwoPi / static_cast<float>(layer.count);
            float d = rng.Range(layer.nearest, layer.farthest);
            p.u = kCoreU + std::cos(a) * d;
            p.v = kCoreV + std::sin(a) * d;
            // Clear of the edges, so no copy shows a cut through them; the fireball by a wider
            // margin, so its rim is never a straight line along an edge.
            const bool outer = &layer == &kLayers[0];
            const float margin = outer ? 0.02f : 0.07f;
            p.radius = std::clamp(rng.Range(layer.smallest, layer.largest), 0.025f,
                                  std::max(0.025f, (EdgeDistance(p.u, p.v) - margin) / kRimReach));
            p.stretch = rng.Range(0.0f, 0.3f);
            p.angle = rng.Range(0.0f, kTwoPi / 2.0f);
            p.heat = rng.Range(layer.coolest, layer.hottest);
            p.wraps = false;
            p.outer = outer;
        }
    }
    for (int i = 0; i < kPuffs; ++i) {
        puffs[i].seed = seed * 31u + static_cast<std::uint32_t>(i) * 977u;
    }
}

} // namespace

void PaintEnemyExplosion(Canvas& canvas, int left, int top, int size, std::uint32_t seed) {
    const GamePalette& pal = GamePalette::Get();
    Puff puffs[kPuffs];
    PlacePuffs(puffs, seed);
    const float n = static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / n;
            float v = (static_cast<float>(y) + 0.5f) / n;
            float grain = TilingNoise(u, v, 12, seed + 5u);
            float holes = TilingNoise(u, v, 9, seed + 8u);
            const Puff* front = nullptr;
            float depth = 0.0f;
            float under = 0.0f; // how deep in the fireball the point is below the front puff
            for (const Puff& p : puffs) {
                float d = PuffDepth(p, u, v);
                if (d > (p.outer ? 0.45f * holes * holes : 0.0f)) {
                    if (front != nullptr && !front->outer) {
                        under = std::max(under, depth);
                    }
                    front = &p;
                    depth = d;
                }
            }
            if (front == nullptr) {
                continue;
            }
            // The heat falls off from the core over the whole fireball and is a little lower
            // to the lower right, so overlapping copies read as one larger hot mass. A puff
            // darkens towards its rim mostly where it lies over another, which shows the
            // billows inside; the fireball's own rim stays fire, so a copy over its neighbour
            // draws no dark outline. The tongues burn at their own heat.
            float r = std::hypot(u - kCoreU, v - kCoreV);
            float glow = 0.86f - 0.6f * r - 0.25f * (u - kCoreU + v - kCoreV);
            float heat = front->wraps ? front->heat : 0.5f * (glow + front->heat);
            float rimShade =
                1.0f - (0.12f + 0.3f * Clamp01(under * 4.0f)) * (1.0f - std::sqrt(depth));
            float t = heat * rimShade + 0.1f * (grain - 0.5f);
            canvas.Put(left + x, top + y, pal.Shade(Ramp::Fire, Clamp01(t)));
        }
    }
}

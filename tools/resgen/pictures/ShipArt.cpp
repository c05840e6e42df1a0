// Bitmap 131: the two players' ships with their banking and hit pictures, the shield ring and
// the two pictures of a ship's explosion.
#include "tools/resgen/image/Noise.h"
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/image/Relief.h"
#include "tools/resgen/pictures/PictureArt.h"
#include "tools/resgen/pictures/SpriteLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Models the two ships as height fields and paints the whole ship sheet from them. For a point, a
// model returns whether it is solid, how high it is and one of these materials; PaintPlayerShip
// passes the model to RenderRelief along with ShipMaterial, which turns the material into shading
// values. PaintShipSheet paints the ships first, derives the hit pictures from those pixels, then
// adds the shield and the explosions and reduces the canvas to palette indices. The fireball
// painter works apart from the models, from seeded random puffs and noise.
enum Material {
    kHull,
    kTrim,
    kGlass,
    kAccent,
    kNozzle,
    kFlameCore,
    kFlameMid,
    kFlameOuter,
    kPanel,
    kLamp
};

float Sq(float v) {
    return v * v;
}

// Height of a rounded capsule lying along y, or -1 outside it.
float Capsule(float x, float y, float cx, float y0, float y1, float r, float height) {
    // Clamping y to the axis segment gives the nearest axis point, which rounds both ends by r
    // beyond y0 and y1. The height is full on the axis and falls to 0 at the rim.
    float cy = std::clamp(y, y0, y1);
    float d2 = Sq(x - cx) + Sq(y - cy);
    if (d2 >= r * r) {
        return -1.0f;
    }
    return height * std::sqrt(1.0f - d2 / (r * r));
}

// Keeps the highest surface at this point. A negative z is ignored, and at equal heights the part
// offered first stays, so the order of the calls matters only for ties.
void Take(ReliefPoint& p, float z, int material) {
    if (z >= 0 && (!p.solid || z > p.z)) {
        p.solid = true;
        p.z = z;
        p.material = material;
    }
}

// Flames below the nozzles; frame 1 burns longer.
void Flame(ReliefPoint& p, float x, float y, float nx, float top, int frame) {
    // t is 0 at the nozzle and 1 at the flame's tip. The half-width shrinks along a parabola: 1.45
    // at the top, about 1.09 halfway and 0 at the tip.
    float len = frame == 0 ? 3.6f : 5.3f;
    float t = (y - top) / len;
    if (t < 0 || t > 1) {
        return;
    }
    float w = 1.45f * (1.0f - t * t);
    float d = std::fabs(x - nx);
    if (d > w) {
        return;
    }
    // At the tip w is 0, so the lower bound keeps this from dividing by zero.
    float k = d / std::max(w, 0.01f);
    int m =
        (k < 0.45f && t < 0.6f) ? kFlameCore : (k < 0.8f && t < 0.85f ? kFlameMid : kFlameOuter);
    Take(p, 0.2f, m);
}

// Player 1: a slim delta fighter.
ReliefPoint ModelArrow(float x, float y, int frame) {
    ReliefPoint p;
    float ax = std::fabs(x);
    // Fuselage.
    float hw = y < 8 ? 0.6f + (y - 1.0f) * 0.43f : (y < 21 ? 3.6f : 3.6f - (y - 21) * 0.3f);
    // The half-width grows from 0.6 at y = 1 to about 3.6 at y = 8, holds until 21 and narrows to
    // 2.4 at y = 25. Testing ax < hw also keeps the square root below from going negative.
    if (y >= 1.0f && y <= 25.0f && ax < hw) {
        float z = 3.6f * std::sqrt(1.0f - Sq(ax / hw)) + 0.6f;
        bool seam = std::fabs(y - 15.5f) < 0.35f || std::fabs(y - 19.5f) < 0.3f;
        Take(p, z, seam ? kPanel : kHull);
        // Intake stripes along the spine.
        if (y > 13 && y < 21 && ax > 1.3f && ax < 2.0f) {
            // Recolours the hull without changing its height. This works because the fuselage is
            // the first part offered, so the material here is still its own.
            p.material = kPanel;
        }
    }
    // Canopy.
    float cd = Sq(x / 1.75f) + Sq((y - 9.0f) / 3.4f);
    if (cd < 1.0f) {
        // The hull's highest point is 3.6 + 0.6 = 4.2, so glass starting from 4.2 wins over it
        // across the whole canopy.
        Take(p, 4.2f + 1.3f * std::sqrt(1.0f - cd), kGlass);
    }
    // Main wings.
    if (ax >= 2.5f && ax <= 14.6f) {
        // The wing's front edge runs from y = 10.5 at ax = 3 to y = 20 at the tip, its rear edge
        // from 22.5 to 23.7, so the wing narrows from 12 to 3.7.
        float lead = 10.5f + (ax - 3.0f) * (9.5f / 11.6f);
        float trail = 22.5f + (ax - 3.0f) * (1.2f / 11.6f);
        if (y >= lead && y <= trail) {
            float edge = std::min({y - lead, trail - y, 14.6f - ax});
            // The last pixel before an edge slopes down by up to 0.8. Even at the tip the height
            // stays near 0.24; below 0, Take would drop the point and leave a hole.
            float z = 1.5f - (ax - 3.0f) * 0.04f - (edge < 1.0f ? (1.0f - edge) * 0.8f : 0.0f);
            int m = kHull;
            if (y - lead > 1.0f && y - lead < 2.2f && ax > 5.0f) {
                m = kAccent;
            }
            if (std::fabs(ax - 8.5f) < 0.3f && y - lead > 2.2f) {
                m = kPanel;
            }
            Take(p, z, m);
        }
    }
    // Canards.
    if (ax >= 2.5f && ax <= 6.0f) {
        float lead = 12.0f + (ax - 2.5f) * 0.9f;
        if (y >= lead - 0.0f && y <= lead + 2.0f - (ax - 2.5f) * 0.25f && y < 13.0f + ax) {
            // Height 2.0 is above the wing's 1.5 or so, so the canard shows where the two overlap.
            Take(p, 2.0f, kTrim);
        }
    }
    // Wing-tip guns.
    float gun = Capsule(ax, y, 13.2f, 12.5f, 22.5f, 1.15f, 1.3f);
    // Capsule's -1 must be caught before the offset is added: -1 + 1.4 = 0.4 would pass Take and
    // make every point outside the gun solid.
    if (gun >= 0) {
        Take(p, gun + 1.4f, kTrim);
    }
    // Engine nozzles.
    float nz = Capsule(ax, y, 2.1f, 22.0f, 25.2f, 1.35f, 1.6f);
    if (nz >= 0) {
        Take(p, nz + 1.4f, y > 24.6f ? kLamp : kNozzle);
    }
    // Nose light.
    if (Sq(x) + Sq(y - 3.2f) < 0.5f) {
        // Changes the colour alone. The spot lies wholly within the fuselage, so there is a
        // surface here to recolour.
        p.material = kLamp;
    }
    // Flames are tried only where no part of the ship is, so the nozzles hide their upper ends.
    if (!p.solid) {
        Flame(p, x, y, -2.1f, 25.6f, frame);
        Flame(p, x, y, 2.1f, 25.6f, frame);
    }
    return p;
}

// Player 2: a heavy fighter with forward-swept wings and twin cannon pods.
ReliefPoint ModelCrab(float x, float y, int frame) {
    ReliefPoint p;
    float ax = std::fabs(x);
    // The half-width is 1 at y = 2, 4.5 from y = 9 to 20, and 2.25 at y = 25.
    float hw = y < 9 ? 1.0f + (y - 2.0f) * 0.5f : (y < 20 ? 4.5f : 4.5f - (y - 20) * 0.45f);
    if (y >= 2.0f && y <= 25.0f && ax < hw) {
        float z = 3.4f * std::sqrt(1.0f - Sq(ax / hw)) + 0.8f;
        bool seam = std::fabs(y - 17.0f) < 0.35f;
        Take(p, z, seam ? kPanel : kHull);
        if (ax < 0.5f && y > 14 && y < 23) {
            p.material = kAccent;
        }
    }
    float cd = Sq(x / 2.0f) + Sq((y - 10.5f) / 3.0f);
    if (cd < 1.0f) {
        Take(p, 4.2f + 1.2f * std::sqrt(1.0f - cd), kGlass);
    }
    // Forward-swept wings.
    if (ax >= 3.0f && ax <= 13.0f) {
        // Both edges move up by 0.55 per unit outward, which gives the forward sweep; the wing
        // keeps the same depth of 9.5 throughout.
        float lead = 13.5f - (ax - 3.0f) * 0.55f;
        float trail = 23.0f - (ax - 3.0f) * 0.55f;
        if (y >= lead && y <= trail) {
            // The tip at ax = 13 is left out of the bevel because the higher cannon pod covers it.
            float edge = std::min({y - lead, trail - y});
            float z = 1.6f - (edge < 1.0f ? (1.0f - edge) * 0.8f : 0.0f);
            int m = kHull;
            if (trail - y < 1.6f && ax > 4.5f) {
                m = kAccent;
            }
            // Tested after the accent, so the panel line also cuts through the coloured rear band.
            if (std::fabs(ax - 8.0f) < 0.3f) {
                m = kPanel;
            }
            Take(p, z, m);
        }
    }
    // Cannon pods at the wing tips, pointing forward.
    float pod = Capsule(ax, y, 12.6f, 4.0f, 19.0f, 1.9f, 2.0f);
    if (pod >= 0) {
        // The first stretch of the pod, above y = 5.5, takes the nozzle material and reads as a
        // muzzle.
        Take(p, pod + 1.2f, y < 5.5f ? kNozzle : kTrim);
    }
    float nz = Capsule(ax, y, 2.5f, 21.5f, 25.0f, 1.5f, 1.6f);
    if (nz >= 0) {
        Take(p, nz + 1.5f, y > 24.4f ? kLamp : kNozzle);
    }
    if (Sq(ax - 12.6f) + Sq(y - 17.0f) < 0.6f) {
        p.material = kLamp;
    }
    if (!p.solid) {
        Flame(p, x, y, -2.5f, 25.4f, frame);
        Flame(p, x, y, 2.5f, 25.4f, frame);
    }
    return p;
}

// The three flame bands share a ramp and differ in the third value: 1, 0.7 and 0.4. The default
// case serves kLamp, so a new material without its own case would look like a lamp.
ReliefMaterial ShipMaterial(int player, int m) {
    switch (m) {
    case kHull:
        return {player == 0 ? Ramp::Hull1 : Ramp::Hull2, 0.14f, 0.9f, 0.8f, 0.0f};
    case kTrim:
        return {player == 0 ? Ramp::Steel : Ramp::Gold, 0.2f, 1.0f, 0.8f, 0.0f};
    case kGlass:
        return {Ramp::Glass, 0.15f, 1.0f, 1.0f, 0.0f};
    case kAccent:
        return {player == 0 ? Ramp::Orange : Ramp::Gold, 0.35f, 1.0f, 0.4f, 0.0f};
    case kNozzle:
        return {Ramp::Steel, 0.05f, 0.6f, 0.6f, 0.0f};
    case kFlameCore:
        return {Ramp::Engine, 0, 1.0f, 0, 1.0f};
    case kFlameMid:
        return {Ramp::Engine, 0, 0.7f, 0, 1.0f};
    case kFlameOuter:
        return {Ramp::Engine, 0, 0.4f, 0, 1.0f};
    case kPanel:
        return {player == 0 ? Ramp::Hull1 : Ramp::Hull2, 0.1f, 0.55f, 0.3f, 0.0f};
    default:
        return {player == 0 ? Ramp::Cyan : Ramp::Yellow, 0, 1.0f, 0, 1.0f};
    }
}

void PaintShield(Canvas& canvas, const SpriteRect& r) {
    const GamePalette& pal = GamePalette::Get();
    // The half pixel makes this the index of the middle pixel: 15 for a width of 31. The radii are
    // 0.6 shorter, which keeps the rim within the rectangle.
    float cx = static_cast<float>(r.Width()) / 2.0f - 0.5f;
    float cy = static_cast<float>(r.Height()) / 2.0f - 0.5f;
    float rx = cx - 0.6f;
    float ry = cy - 0.6f;
    for (int y = 0; y < r.Height(); ++y) {
        for (int x = 0; x < r.Width(); ++x) {
            float dx = (static_cast<float>(x) - cx) / rx;
            float dy = (static_cast<float>(y) - cy) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            float ang = std::atan2(dy, dx);
            // Distance from the rim in pixels (about).
            float rimPx = (1.0f - d) * std::min(rx, ry);
            // Brighter toward the upper left, where the light comes from.
            float lit = 0.5f + 0.5f * std::cos(ang + 2.3f);
            // rimPx is negative outside the ellipse, so the corners stay untouched. Going inward,
            // the rim has two cyan bands of 1.2 pixels and a thinner third one that is left open
            // on the unlit side.
            if (rimPx >= 0 && rimPx < 1.2f) {
                canvas.Put(r.left + x, r.top + y, pal.Shade(Ramp::Cyan, 0.75f + 0.25f * lit));
            } else if (rimPx >= 1.2f && rimPx < 2.4f) {
                canvas.Put(r.left + x, r.top + y, pal.Shade(Ramp::Cyan, 0.45f + 0.3f * lit));
            } else if (rimPx >= 2.4f && rimPx < 3.2f && lit > 0.35f) {
                canvas.Put(r.left + x, r.top + y, pal.Shade(Ramp::Engine, 0.3f + 0.3f * lit));
            }
            // A faint inner arc of the bubble's highlight, upper left.
            if (rimPx > 5.5f && rimPx < 6.6f && lit > 0.8f) {
                canvas.Put(r.left + x, r.top + y, pal.Shade(Ramp::Sky, 0.85f));
            }
        }
    }
    // Sparkles on the rim.
    Rng rng(131);
    for (int i = 0; i < 10; ++i) {
        float a = rng.Range(0, 6.2831f);
        // Adding 0.5 before the cast rounds to the nearest pixel, which holds because the values
        // are never negative here.
        int x = static_cast<int>(cx + std::cos(a) * rx * 0.99f + 0.5f);
        int y = static_cast<int>(cy + std::sin(a) * ry * 0.99f + 0.5f);
        canvas.Put(r.left + x, r.top + y, Rgb{255, 255, 255});
    }
}

} // namespace

// Player 0 gets ModelArrow and any other value ModelCrab. The models are laid out for a 31-pixel
// cell: the longer flame ends near y = 30.9, so a shorter cell at this scale has no room for it.
void PaintPlayerShip(Canvas& canvas, int left, int top, int w, int h, int player, float roll,
                     int frame) {
    ReliefView view;
    view.roll = roll;
    view.scaleX = 1.0f;
    auto model = [player, frame](float x, float y) {
        return player == 0 ? ModelArrow(x, y, frame) : ModelCrab(x, y, frame);
    };
    auto materials = [player](int m) { return ShipMaterial(player, m); };
    RenderRelief(canvas, left, top, w, h, 15.5f, model, materials, view);
}

void PaintFireball(Canvas& canvas, int left, int top, int w, int h, std::uint32_t seed,
                   float smokiness) {
    const GamePalette& pal = GamePalette::Get();
    Rng rng(seed);
    float cx = static_cast<float>(w) / 2.0f;
    float cy = static_cast<float>(h) / 2.0f;
    // The box must be more than one pixel wide and high, since the radius is a divisor below.
    float radius = std::min(cx, cy) - 0.5f;
    struct Puff {
        float x, y, r;
    };
    Puff puffs[9];
    for (Puff& p : puffs) {
        float a = rng.Range(0, 6.2831f);
        float d = rng.Range(0.15f, 0.5f) * radius;
        // A puff's centre lies at most half the radius out and its own radius is at most another
        // half, so it stays within the fireball. The order of the random draws is part of the
        // picture: changing it changes the shape a seed gives.
        p = {cx + std::cos(a) * d, cy + std::sin(a) * d, rng.Range(0.35f, 0.5f) * radius};
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float fx = static_cast<float>(x) + 0.5f;
            float fy = static_cast<float>(y) + 0.5f;
            float r = std::sqrt(Sq(fx - cx) + Sq(fy - cy)) / radius;
            float n = FractalNoise(fx * 0.16f, fy * 0.16f, seed, 4);
            // Noise makes the edge ragged: where n is 0 some heat, 0.22, is left at the rim, and
            // where n is 1 it runs out at about three quarters of the radius.
            float heat = 1.0f - r * (0.78f + 0.55f * n);
            float puff = 0;
            for (const Puff& p : puffs) {
                float d = std::sqrt(Sq(fx - p.x) + Sq(fy - p.y)) / p.r;
                puff = std::max(puff, 1.0f - d);
            }
            // Puffs add lumps of up to 0.75, weaker toward the rim, and can fill gaps that the
            // noise left.
            heat = std::max(heat, puff * 0.75f * (1.0f - r * 0.6f));
            if (heat <= 0.0f || r >= 1.0f) {
                continue;
            }
            // Cooler and smokier toward the rim and the lower right.
            float shade = heat + 0.08f * ((cx - fx) + (cy - fy)) / radius;
            // Smokiness raises the heat below which smoke replaces fire, from 0.12 at 0 to 0.34 at
            // 1.
            float smokeEdge = 0.12f + 0.22f * smokiness;
            Rgb c;
            if (shade < smokeEdge) {
                float s = shade / smokeEdge;
                c = pal.Shade(Ramp::Smoke, 0.25f + 0.7f * s * (0.6f + 0.4f * n));
            } else {
                float t = (shade - smokeEdge) / (1.0f - smokeEdge);
                // The exponent brightens the middle of the range: 0.5 becomes about 0.59. t is not
                // negative in this branch, and the clamp caps it at full fire.
                c = pal.Shade(Ramp::Fire, std::pow(Clamp01(t * 1.15f), 0.75f));
            }
            canvas.Put(left + x, top + y, c);
        }
    }
}

namespace {

// The column lies in the second frame of one of the ships' frame pairs.
bool SecondOfPair(int x) {
    // The second frames have the odd indices. Columns alone decide, with the right edge exclusive,
    // because the caller scans just the top rows, where the ships stand side by side.
    for (std::size_t i = 1; i < layout::kShip1Frames.size(); i += 2) {
        const SpriteRect& r = layout::kShip1Frames[i];
        if (x >= r.left && x < r.right) {
            return true;
        }
    }
    return x >= layout::kShip2Frames[1].left && x < layout::kShip2Frames[1].right;
}

} // namespace

IndexedImage PaintShipSheet() {
    Canvas canvas(247, 127);
    const float bank = 0.62f;
    for (int i = 0; i < 6; ++i) {
        const SpriteRect& r = layout::kShip1Frames[static_cast<std::size_t>(i)];
        // Frames 0 and 1 fly straight, 2 and 3 roll one way, 4 and 5 the other; within a pair i %
        // 2 switches the engine flame.
        float roll = i < 2 ? 0.0f : (i < 4 ? -bank : bank);
        PaintPlayerShip(canvas, r.left, r.top, r.Width(), r.Height(), 0, roll, i % 2);
    }
    for (int i = 0; i < 2; ++i) {
        const SpriteRect& r = layout::kShip2Frames[static_cast<std::size_t>(i)];
        PaintPlayerShip(canvas, r.left, r.top, r.Width(), r.Height(), 1, 0.0f, i);
    }
    // Hit pictures: the same frames 95 rows lower, the same ship in the same cells caught in a
    // white flash. Its shading stays (dark pixels stay the darker ones) so it reads as the ship
    // lit up, not another craft; the two frames of each pair flash to different strengths, so
    // successive hits flicker between them.
    for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 246; ++x) {
            float a = canvas.AlphaAt(x, y);
            // Clear pixels are skipped, so the hit picture keeps the ship's outline. Whatever is
            // painted in these rows before this loop gets a white copy too, which is why the
            // shield and explosions come later.
            if (a <= 0) {
                continue;
            }
            float flash = SecondOfPair(x) ? 0.55f : 0.7f;
            Rgb c = canvas.ColorAt(x, y);
            // Moves each channel toward 255 by the share flash: 55 becomes 195 at 0.7 and 165 at
            // 0.55, while 255 stays.
            Rgb lit = {255.0f - (255.0f - c.r) * (1.0f - flash),
                       255.0f - (255.0f - c.g) * (1.0f - flash),
                       255.0f - (255.0f - c.b) * (1.0f - flash)};
            canvas.Put(x, y + layout::kHitOffset, lit, a);
        }
    }
    PaintShield(canvas, layout::kShield);
    const SpriteRect& big = layout::kLargeExplosion;
    PaintBlast(canvas, big.left, big.top, big.Width(), big.Height(), 7001, 1.0f);
    const SpriteRect& small = layout::kSmallExplosion;
    PaintBlast(canvas, small.left, small.top, small.Width(), small.Height(), 7002, 0.6f);
    // Comes last because the hit pictures are computed from full colours and alpha, not from
    // palette indices.
    return canvas.Quantize();
}

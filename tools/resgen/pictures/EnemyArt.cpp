// Bitmap 158: the rocks in three sizes, the two kinds of fighter the specials send, the
// fragment, the explosion picture, the launcher and spare fire balls.
#include "tools/resgen/image/Noise.h"
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/image/Relief.h"
#include "tools/resgen/pictures/PictureArt.h"
#include "tools/resgen/pictures/SpriteLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

float Sq(float v) {
    return v * v;
}

// Centre and radius in model units: x counts from the rock's middle column and may be negative, y
// counts from the top of the box.
struct Crater {
    float x, y, r;
};

// A cratered rock lit from the upper left, filling its box.
void Rock(Canvas& canvas, const SpriteRect& r, std::uint32_t seed, Ramp ramp, int craterCount,
          bool hot) {
    // The draws below run in a fixed order (angle, distance, radius for each crater), so adding or
    // moving one reshapes every crater after it.
    Rng rng(seed);
    float radius = static_cast<float>(std::min(r.Width(), r.Height())) / 2.0f - 0.3f;
    float cy = static_cast<float>(r.Height()) / 2.0f;
    std::vector<Crater> craters;
    for (int i = 0; i < craterCount; ++i) {
        float a = rng.Range(0, 6.2831f);
        // The square root spreads the centres evenly over the disc's area; a plain draw would
        // crowd them in the middle. The factor 0.7 keeps centres off the outline.
        float d = std::sqrt(rng.Unit()) * radius * 0.7f;
        craters.push_back(
            {std::cos(a) * d, cy + std::sin(a) * d, rng.Range(0.12f, 0.28f) * radius});
    }
    auto model = [=](float x, float y) {
        ReliefPoint p;
        float dy = y - cy;
        // The noise is sampled along a circle, through the angle's cosine and sine, so the outline
        // meets itself without a step where the angle jumps from pi to -pi. The lump lies between
        // 0.88 and 1, which keeps the rock within its radius.
        float ang = std::atan2(dy, x);
        // Lumpy outline.
        float lump =
            0.88f + 0.12f * ValueNoise(std::cos(ang) * 2.2f + 5, std::sin(ang) * 2.2f + 5, seed);
        float rr = radius * lump;
        float d2 = x * x + dy * dy;
        // Leaving here also keeps the square root below from getting a negative number.
        if (d2 >= rr * rr) {
            return p;
        }
        float z = std::sqrt(rr * rr - d2) * 0.85f;
        // Surface roughness, at most 9% of the radius up or down.
        z += (FractalNoise(x * 0.35f + 11, y * 0.35f + 7, seed + 3, 3) - 0.5f) * radius * 0.18f;
        // A bowl with a raised lip. For a crater of radius 4 the centre sinks by 3.8 and the floor
        // rises to no change at the rim; just past it the ground stands 1.4 higher and falls back
        // to nothing at 5.4. Overlapping craters add up.
        for (const Crater& c : craters) {
            float dc = std::sqrt(Sq(x - c.x) + Sq(y - c.y));
            if (dc < c.r) {
                z -= c.r * 0.95f * (1.0f - Sq(dc / c.r));
            } else if (dc < c.r * 1.35f) {
                z += c.r * 0.35f * (1.0f - (dc - c.r) / (c.r * 0.35f));
            }
        }
        p.solid = true;
        p.z = z;
        p.material = 0;
        if (hot && FractalNoise(x * 0.9f + 3, y * 0.9f, seed + 9, 2) > 0.62f) {
            p.material = 1; // glowing crack
        }
        return p;
    };
    auto materials = [ramp, hot](int m) {
        if (hot) {
            // Glow 1 makes the cracks ignore the light, so they stay bright on the shadow side
            // too.
            return m == 1 ? ReliefMaterial{Ramp::Fire, 0.7f, 1.0f, 0.0f, 1.0f}
                          : ReliefMaterial{Ramp::Fire, 0.0f, 0.75f, 0.2f, 0.0f};
        }
        if (m == 1) {
            return ReliefMaterial{Ramp::Fire, 0.5f, 0.85f, 0.0f, 1.0f};
        }
        return ReliefMaterial{ramp, 0.05f, 1.0f, 0.15f, 0.0f};
    };
    ReliefView view;
    view.rim = 0.25f;
    // Half the box width as the model's half width makes one model unit one pixel.
    RenderRelief(canvas, r.left, r.top, r.Width(), r.Height(), static_cast<float>(r.Width()) / 2.0f,
                 model, materials, view);
}

// The fighters the specials send: nose down, wings swept back toward the top, a glowing
// cockpit eye in front and engines burning at the back.
void Fighter(Canvas& canvas, const SpriteRect& r, int player) {
    auto model = [](float x, float y) {
        ReliefPoint p;
        float ax = std::fabs(x);
        // The highest part wins at each point, so the order of the parts matters only on a tie,
        // where the earlier one stays. Heights below 0 are dropped.
        auto take = [&p](float z, int m) {
            if (z >= 0 && (!p.solid || z > p.z)) {
                p.solid = true;
                p.z = z;
                p.material = m;
            }
        };
        // Body: a teardrop with its point at the bottom.
        float t = (y - 2.0f) / 28.0f;
        if (t >= 0 && t <= 1) {
            // Half the body's width: 0.4 at both ends. The power moves the widest place below the
            // middle, to about 5 units near y 19.
            float hw = 4.6f * std::sin(3.14159f * std::pow(1.0f - t, 0.75f)) + 0.4f;
            if (ax < hw) {
                int m = std::fabs(y - 11.5f) < 0.4f ? 3 : 0;
                take(4.0f * std::sqrt(1.0f - Sq(ax / hw)) + 0.8f, m);
            }
        }
        // Wings: from the body's middle out and back up to the tips.
        if (ax > 2.5f && ax < 15.0f) {
            // y grows downward, so the front edge has the larger y. The wing narrows from 8 units
            // deep at the root (12 to 20) to about 1.75 at the tip.
            float lead = 20.0f - (ax - 2.5f) * 1.05f;  // front (lower) edge
            float trail = 12.0f - (ax - 2.5f) * 0.55f; // back (upper) edge
            if (y < lead && y > trail) {
                float edge = std::min(lead - y, y - trail);
                int m = (lead - y) < 1.6f ? 1 : 0;
                // Tested after the front trim, so the dark panel line cuts through it.
                if (std::fabs(ax - 8.5f) < 0.35f) {
                    m = 3;
                }
                take(1.8f - (edge < 1.0f ? (1.0f - edge) * 0.9f : 0.0f), m);
            }
        }
        // Wing-tip lamps.
        if (Sq(ax - 13.6f) + Sq(y - 6.3f) < 1.4f) {
            take(2.2f, 5);
        }
        // Cockpit eye, low on the body.
        float e = Sq(x / 2.1f) + Sq((y - 20.0f) / 3.0f);
        if (e < 1.0f) {
            // The body peaks at 4.8, so starting there shows the whole eye above the hull.
            take(4.8f + std::sqrt(1.0f - e), 2);
        }
        // Engines at the back (top), with their glow.
        float n = Sq((ax - 2.4f) / 1.4f) + Sq((y - 3.5f) / 2.2f);
        if (n < 1.0f) {
            take(3.5f + std::sqrt(1.0f - n), y < 2.6f ? 5 : 4);
        }
        if (ax > 1.2f && ax < 3.6f && y < 1.6f && y > 0.0f) {
            take(0.5f, 5);
        }
        return p;
    };
    auto materials = [player](int m) {
        Ramp hull = player == 0 ? Ramp::Hull1 : Ramp::Hull2;
        switch (m) {
        case 0:
            return ReliefMaterial{hull, 0.1f, 0.85f, 0.7f, 0.0f};
        case 1:
            return ReliefMaterial{player == 0 ? Ramp::Sky : Ramp::Gold, 0.2f, 1.0f, 0.6f, 0.0f};
        case 2:
            return ReliefMaterial{player == 0 ? Ramp::Yellow : Ramp::Green, 0.3f, 1.0f, 0.0f, 1.0f};
        case 3:
            return ReliefMaterial{hull, 0.04f, 0.4f, 0.2f, 0.0f};
        case 4:
            return ReliefMaterial{Ramp::Steel, 0.1f, 0.8f, 0.7f, 0.0f};
        default:
            return ReliefMaterial{player == 0 ? Ramp::Engine : Ramp::Fire, 0.0f, 0.85f, 0.0f, 1.0f};
        }
    };
    ReliefView view;
    // The shape has fixed dimensions, 16 units to each side and about 30 high, and does not scale
    // with the frame.
    RenderRelief(canvas, r.left, r.top, r.Width(), r.Height(), 16.0f, model, materials, view);
}

// The launcher the specials bring in: an armoured pod with a cannon pointing down and warning
// stripes.
void Launcher(Canvas& canvas, const SpriteRect& r) {
    auto model = [](float x, float y) {
        ReliefPoint p;
        float ax = std::fabs(x);
        auto take = [&p](float z, int m) {
            if (z >= 0 && (!p.solid || z > p.z)) {
                p.solid = true;
                p.z = z;
                p.material = m;
            }
        };
        // Octagonal armoured body.
        float bx = ax / 13.0f;
        float by = std::fabs(y - 12.5f) / 10.5f;
        // The weighted sum cuts the corners: on the diagonal the edge comes at about 0.69 of each
        // half size instead of 1.
        float oct = std::max({bx, by, (bx + by) * 0.72f});
        if (oct < 1.0f) {
            int m = 0;
            // Adding 40 keeps the sum positive for x down to -15.5; fmod keeps the sign of its
            // input, so negative sums would all fall into the first stripe colour.
            float stripe = std::fmod(x + y + 40.0f, 5.0f);
            if (oct > 0.8f) {
                m = stripe < 2.5f ? 1 : 2;
            }
            take(3.0f + 2.0f * std::sqrt(1.0f - oct * oct) - (oct > 0.8f ? 0.8f : 0.0f), m);
        }
        // Sensor dome with a ring of red lamps.
        float dd = Sq(x / 5.5f) + Sq((y - 11.0f) / 5.0f);
        if (dd < 1.0f) {
            // The dome starts above the body's peak of 5. On the centre line it hides the top of
            // the barrel until about y 14.8, where the barrel becomes the higher one.
            take(5.2f + 2.0f * std::sqrt(1.0f - dd), dd > 0.7f ? 6 : 3);
        }
        // Cannon barrel down to the bottom edge.
        if (ax < 2.0f && y > 14.0f && y < 29.5f) {
            take(5.0f + 1.5f * std::sqrt(1.0f - Sq(ax / 2.0f)), y > 27.5f ? 4 : 5);
        }
        // Side thrusters.
        if (ax > 12.0f && ax < 15.0f && y > 8.0f && y < 17.0f) {
            // The clamp guards the square root against a value rounded just below 0 at the
            // thruster's sides.
            take(2.0f + std::sqrt(std::max(0.0f, 1.0f - Sq((ax - 13.5f) / 1.5f))), 5);
        }
        return p;
    };
    auto materials = [](int m) {
        switch (m) {
        case 0:
            return ReliefMaterial{Ramp::Steel, 0.08f, 0.85f, 0.6f, 0.0f};
        case 1:
            return ReliefMaterial{Ramp::Yellow, 0.2f, 0.95f, 0.4f, 0.0f};
        case 2:
            return ReliefMaterial{Ramp::Night, 0.1f, 0.7f, 0.3f, 0.0f};
        case 3:
            return ReliefMaterial{Ramp::Glass, 0.1f, 1.0f, 1.0f, 0.0f};
        case 6:
            return ReliefMaterial{Ramp::Red, 0.3f, 0.95f, 0.0f, 1.0f};
        case 4:
            return ReliefMaterial{Ramp::Fire, 0.6f, 0.9f, 0.0f, 1.0f};
        default:
            return ReliefMaterial{Ramp::Steel, 0.1f, 0.95f, 0.8f, 0.0f};
        }
    };
    ReliefView view;
    RenderRelief(canvas, r.left, r.top, r.Width(), r.Height(), 15.5f, model, materials, view);
}

} // namespace

// Every picture is painted into its own rectangle of one canvas, with a fixed seed for each that
// uses noise, so changing one seed leaves the other pictures as they are.
IndexedImage PaintEnemySheet() {
    Canvas canvas(212, 116);
    const auto& f = layout::kEnemyFrames;
    Rock(canvas, f[0], 1580, Ramp::Rock, 3, false);
    Rock(canvas, f[1], 1581, Ramp::Rock, 5, false);
    Rock(canvas, f[2], 1582, Ramp::Stone, 8, false);
    Fighter(canvas, f[3], 0);
    Fighter(canvas, f[4], 1);
    // The hot rock takes both its materials from the fire ramp, so the ramp passed here has no
    // effect.
    Rock(canvas, f[5], 1585, Ramp::Rock, 1, true);
    const SpriteRect& e = layout::kExplosionPicture;
    // Only the width is passed because the explosion is painted as a square.
    PaintEnemyExplosion(canvas, e.left, e.top, e.Width(), 1586);
    Launcher(canvas, layout::kLauncher);
    // Spare fire balls.
    PaintFireball(canvas, 56, 68, 24, 24, 1587, 0.2f);
    PaintFireball(canvas, 84, 72, 16, 16, 1588, 0.1f);
    PaintFireball(canvas, 156, 70, 20, 20, 1589, 0.3f);
    return canvas.Quantize();
}

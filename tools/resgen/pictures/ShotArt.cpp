// Bitmap 135: the bullets of every kind, the laser beam and the strip between the playfields.
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/pictures/PictureArt.h"
#include "tools/resgen/pictures/SpriteLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// A round glowing shot: white core, the ramp's colour outside, a visible rim.
void Orb(Canvas& c, const SpriteRect& r, Ramp ramp) {
    const GamePalette& pal = GamePalette::Get();
    float cx = static_cast<float>(r.Width()) / 2.0f;
    float cy = static_cast<float>(r.Height()) / 2.0f;
    float rad = std::min(cx, cy);
    for (int y = 0; y < r.Height(); ++y) {
        for (int x = 0; x < r.Width(); ++x) {
            float dx = static_cast<float>(x) + 0.5f - cx;
            float dy = static_cast<float>(y) + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy) / rad;
            if (d > 1.0f) {
                continue;
            }
            // Highlight up and to the left.
            float hl = std::sqrt((dx + rad * 0.3f) * (dx + rad * 0.3f) +
                                 (dy + rad * 0.3f) * (dy + rad * 0.3f)) /
                       rad;
            Rgb col = d < 0.35f || hl < 0.25f ? Rgb{255, 255, 255}
                                              : pal.Shade(ramp, 1.0f - (d - 0.35f) * 0.9f);
            c.Put(r.left + x, r.top + y, col);
        }
    }
}

// A long needle shot: bright head at one end, a fading tail behind it.
void Needle(Canvas& c, const SpriteRect& r, Ramp ramp, bool headDown) {
    const GamePalette& pal = GamePalette::Get();
    int h = r.Height();
    int w = r.Width();
    for (int y = 0; y < h; ++y) {
        float t = static_cast<float>(headDown ? y : h - 1 - y) / static_cast<float>(h - 1);
        for (int x = 0; x < w; ++x) {
            float edge = std::fabs(static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2.0f) /
                         (static_cast<float>(w) / 2.0f);
            float width = t > 0.75f ? 1.0f - (t - 0.75f) * 1.6f : 0.55f + 0.45f * t / 0.75f;
            if (edge > width) {
                continue;
            }
            Rgb col = (edge < 0.5f && t > 0.55f) ? Rgb{255, 255, 255}
                                                 : pal.Shade(ramp, 0.35f + 0.65f * t);
            c.Put(r.left + x, r.top + y, col);
        }
    }
}

} // namespace

IndexedImage PaintShotSheet() {
    const GamePalette& pal = GamePalette::Get();
    Canvas c(50, 320);
    const auto& k = layout::kShotKinds;
    // Kind 0, the vulcan shot (also the enemies' shot): an amber energy ball with a hot core.
    Orb(c, k[0], Ramp::Fire);
    // Kind 2, the drop shot falling fast: a red needle, head down.
    Needle(c, k[2], Ramp::Red, true);
    // Kind 6, the shot rising from the bottom edge: a green needle, head up.
    Needle(c, k[6], Ramp::Green, false);
    // Kind 3, volley and burst shots: magenta.
    Orb(c, k[3], Ramp::Pink);
    // Kind 5, the spiral shots: cyan.
    Orb(c, k[5], Ramp::Cyan);
    // Kind 4, the splitting shot: a large violet orb with a ring.
    {
        const SpriteRect& r = k[4];
        float cx = static_cast<float>(r.Width()) / 2.0f;
        for (int y = 0; y < r.Height(); ++y) {
            for (int x = 0; x < r.Width(); ++x) {
                float dx = static_cast<float>(x) + 0.5f - cx;
                float dy = static_cast<float>(y) + 0.5f - cx;
                float d = std::sqrt(dx * dx + dy * dy) / cx;
                if (d > 1.0f) {
                    continue;
                }
                float hl = std::sqrt((dx + 3) * (dx + 3) + (dy + 3) * (dy + 3)) / cx;
                Rgb col;
                if (d > 0.82f) {
                    col = pal.Shade(Ramp::Violet, 0.9f - (d - 0.82f) * 2.5f);
                } else if (d > 0.68f) {
                    col = pal.Shade(Ramp::Violet, 0.25f);
                } else {
                    col = hl < 0.22f ? Rgb{255, 255, 255} : pal.Shade(Ramp::Pink, 1.0f - d * 0.9f);
                }
                c.Put(r.left + x, r.top + y, col);
            }
        }
    }
    // Kind 1 (never fired): a lance of light around the top of the beam.
    for (int y = 0; y < 32; ++y) {
        float t = 1.0f - static_cast<float>(y) / 32.0f;
        c.Put(36, y, pal.Shade(Ramp::Cyan, 0.2f + 0.3f * t));
        c.Put(37, y, pal.Shade(Ramp::Cyan, 0.4f + 0.4f * t));
        c.Put(38, y, pal.Shade(Ramp::Cyan, 0.6f + 0.4f * t));
        c.Put(41, y, pal.Shade(Ramp::Cyan, 0.5f + 0.4f * t));
    }
    // The laser beam, columns 39 and 40, copied without the colour key from the top down:
    // a white core with a cyan edge and a faint ripple.
    for (int y = 0; y < 320; ++y) {
        float ripple = 0.5f + 0.5f * std::sin(static_cast<float>(y) * 0.9f);
        c.Put(39, y, Mix(pal.Shade(Ramp::Cyan, 0.85f), Rgb{255, 255, 255}, ripple * 0.6f));
        c.Put(40, y, Mix(Rgb{255, 255, 255}, pal.Shade(Ramp::Cyan, 0.7f), ripple * 0.5f));
    }
    // The divider between the playfields: a bevelled steel strip with rivets.
    for (int y = 0; y < 320; ++y) {
        bool rivet = y % 16 == 8;
        c.Put(42, y, rivet ? pal.Shade(Ramp::Steel, 1.0f) : pal.Shade(Ramp::Steel, 0.72f));
        c.Put(43, y, rivet ? pal.Shade(Ramp::Steel, 0.55f) : pal.Shade(Ramp::Night, 0.8f));
    }
    return c.Quantize();
}

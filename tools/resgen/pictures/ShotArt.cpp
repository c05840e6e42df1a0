// Bitmap 135: the bullets of every kind, the laser beam and the strip between the playfields.
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/pictures/PictureArt.h"
#include "tools/resgen/pictures/SpriteLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A shot that can hurt the player: its pixels from `paint` (colour, or nothing outside the
// shape, which keeps one pixel clear of the rectangle's edge), then a dark ring round the
// shape that parts it from the stars whatever lies behind it.
template <typename Paint> void Threat(Canvas& c, const SpriteRect& r, Paint paint) {
    const GamePalette& pal = GamePalette::Get();
    const Rgb ring = pal.Shade(Ramp::Smoke, 0.0f);
    std::vector<bool> in(static_cast<std::size_t>(r.Width() * r.Height()), false);
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < r.Width() && y < r.Height() &&
               in[static_cast<std::size_t>(y * r.Width() + x)];
    };
    for (int y = 1; y < r.Height() - 1; ++y) {
        for (int x = 1; x < r.Width() - 1; ++x) {
            Rgb col;
            if (paint(x, y, col)) {
                in[static_cast<std::size_t>(y * r.Width() + x)] = true;
                c.Put(r.left + x, r.top + y, col);
            }
        }
    }
    for (int y = 0; y < r.Height(); ++y) {
        for (int x = 0; x < r.Width(); ++x) {
            if (inside(x, y)) {
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    near = near || inside(x + dx, y + dy);
                }
            }
            if (near) {
                c.Put(r.left + x, r.top + y, ring);
            }
        }
    }
}

// Distance of a pixel's centre from the middle of a w x h box, in half-sizes (1 at the edge).
float Round(int x, int y, int w, int h) {
    float dx = (static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2.0f) /
               (static_cast<float>(w) / 2.0f - 1.0f);
    float dy = (static_cast<float>(y) + 0.5f - static_cast<float>(h) / 2.0f) /
               (static_cast<float>(h) / 2.0f - 1.0f);
    return std::sqrt(dx * dx + dy * dy);
}

// The player's own vulcan shot: a slim cool bolt, white core in a cyan sheath, tapering to a
// fading tail. It leaves the box's sides empty so it reads thin against the threats.
void Bolt(Canvas& c, const SpriteRect& r) {
    const GamePalette& pal = GamePalette::Get();
    int mid = r.Width() / 2;
    for (int y = 0; y < r.Height(); ++y) {
        float t = static_cast<float>(y) / static_cast<float>(r.Height() - 1); // 0 at the tip
        c.Put(r.left + mid, r.top + y,
              y == 0 ? pal.Shade(Ramp::Cyan, 0.8f)
                     : Mix(Rgb{255, 255, 255}, pal.Shade(Ramp::Cyan, 0.6f), t * t));
        if (y >= 1 && y <= r.Height() - 3) {
            Rgb sheath = pal.Shade(Ramp::Cyan, 0.7f - 0.4f * t);
            c.Put(r.left + mid - 1, r.top + y, sheath);
            c.Put(r.left + mid + 1, r.top + y, sheath);
        }
    }
}

} // namespace

IndexedImage PaintShotSheet() {
    const GamePalette& pal = GamePalette::Get();
    Canvas c(50, 320);
    const auto& k = layout::kShotKinds;
    // Kind 0, the player's vulcan shot.
    Bolt(c, k[0]);
    // Kind 2, the drop shot falling fast: a red streak with a white-hot head at the bottom.
    Threat(c, k[2], [&](int, int y, Rgb& col) {
        float t = static_cast<float>(y - 1) / static_cast<float>(k[2].Height() - 3); // 1 = head
        col = t > 0.78f ? Mix(pal.Shade(Ramp::Fire, 0.85f), Rgb{255, 255, 255}, (t - 0.78f) * 4.5f)
                        : Mix(pal.Shade(Ramp::Red, 0.55f), pal.Shade(Ramp::Fire, 0.6f), t / 0.78f);
        return true;
    });
    // Kind 6, the shot rising from the bottom edge: a banded amber lance, head up, so it is
    // told from the red drop at a glance.
    Threat(c, k[6], [&](int, int y, Rgb& col) {
        float t = 1.0f - static_cast<float>(y - 1) / static_cast<float>(k[6].Height() - 3);
        bool band = (y % 3) == 0;
        col = t > 0.8f ? Mix(pal.Shade(Ramp::Gold, 0.85f), Rgb{255, 255, 240}, (t - 0.8f) * 5.0f)
                       : pal.Shade(Ramp::Gold, band ? 0.45f : 0.75f + 0.1f * t);
        return true;
    });
    // Kind 3, the volley and burst shots: a round orange ball with a white centre.
    Threat(c, k[3], [&](int x, int y, Rgb& col) {
        float d = Round(x, y, k[3].Width(), k[3].Height());
        if (d > 1.05f) {
            return false;
        }
        col = d < 0.45f ? Rgb{255, 250, 220} : pal.Shade(Ramp::Fire, 0.62f);
        return true;
    });
    // Kind 5, the spiral shots: a hot pink diamond.
    Threat(c, k[5], [&](int x, int y, Rgb& col) {
        float cx = std::fabs(static_cast<float>(x) + 0.5f - static_cast<float>(k[5].Width()) / 2);
        float cy = std::fabs(static_cast<float>(y) + 0.5f - static_cast<float>(k[5].Height()) / 2);
        if (cx + cy > 2.1f) {
            return false;
        }
        col = cx + cy < 1.1f ? Rgb{255, 235, 245} : pal.Shade(Ramp::Pink, 0.7f);
        return true;
    });
    // Kind 4, the splitting shot: a large red orb in a gold ring, four bright seams marking
    // where it will break.
    Threat(c, k[4], [&](int x, int y, Rgb& col) {
        const SpriteRect& r = k[4];
        float d = Round(x, y, r.Width(), r.Height());
        if (d > 1.02f) {
            return false;
        }
        int mid = r.Width() / 2;
        bool seam = (x == mid || y == mid) && d > 0.35f && d < 0.8f;
        if (d > 0.8f) {
            col = pal.Shade(Ramp::Gold, 0.75f - (d - 0.8f) * 1.5f);
        } else if (seam) {
            col = pal.Shade(Ramp::Fire, 0.9f);
        } else if (d < 0.3f) {
            col = Rgb{255, 245, 220};
        } else {
            col = Mix(pal.Shade(Ramp::Fire, 0.55f), pal.Shade(Ramp::Red, 0.5f), (d - 0.3f) * 2.0f);
        }
        return true;
    });
    // Kind 1 (never fired): a lance of light around the top of the beam.
    for (int y = 0; y < 32; ++y) {
        float t = 1.0f - static_cast<float>(y) / 32.0f;
        c.Put(36, y, pal.Shade(Ramp::Cyan, 0.2f + 0.3f * t));
        c.Put(37, y, pal.Shade(Ramp::Cyan, 0.4f + 0.4f * t));
        c.Put(38, y, pal.Shade(Ramp::Cyan, 0.6f + 0.4f * t));
        c.Put(41, y, pal.Shade(Ramp::Cyan, 0.5f + 0.4f * t));
    }
    // The laser beam, columns 39 and 40, copied without the colour key from the top down and
    // only two pixels wide: a white-hot core in the left column, a saturated cyan glow in the
    // right, and bands of brighter light running down it so the beam reads as energy.
    for (int y = 0; y < 320; ++y) {
        float band = 0.5f + 0.5f * std::cos(static_cast<float>(y) * 2.0f * 3.14159f / 7.0f);
        c.Put(39, y, Mix(Rgb{225, 255, 255}, Rgb{255, 255, 255}, band));
        c.Put(40, y, pal.Shade(Ramp::Cyan, 0.62f + 0.2f * band));
    }
    // The divider between the playfields: a bevelled steel strip with rivets.
    for (int y = 0; y < 320; ++y) {
        bool rivet = y % 16 == 8;
        c.Put(42, y, rivet ? pal.Shade(Ramp::Steel, 1.0f) : pal.Shade(Ramp::Steel, 0.72f));
        c.Put(43, y, rivet ? pal.Shade(Ramp::Steel, 0.55f) : pal.Shade(Ramp::Night, 0.8f));
    }
    return c.Quantize();
}

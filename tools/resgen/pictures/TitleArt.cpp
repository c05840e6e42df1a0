// The title screen's pictures: the logo and loading notice (161), the title with its prompt
// (164), the credit bands (170), and the about box's small picture (165).
#include "tools/resgen/image/Noise.h"
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/image/StrokeFont.h"
#include "tools/resgen/pictures/PictureArt.h"
#include "tools/resgen/pictures/SpriteLayout.h"
#include "tools/resgen/pictures/TextStyles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

float Sq(float v) {
    return v * v;
}

// A ship picture resampled into the box (left, top, w, h), which need not be whole pixels:
// each pixel takes the share of its sub-samples that fall on the ship, so the edges blend into
// what is below.
void ScaledShip(Canvas& canvas, float left, float top, float w, float h, int player) {
    Canvas ship(31, 31);
    PaintPlayerShip(ship, 0, 0, 31, 31, player, 0.0f, 1);
    const int ss = 4;
    for (int y = static_cast<int>(std::floor(top)); y < static_cast<int>(std::ceil(top + h)); ++y) {
        for (int x = static_cast<int>(std::floor(left)); x < static_cast<int>(std::ceil(left + w));
             ++x) {
            Rgb sum{0, 0, 0};
            int hits = 0;
            for (int k = 0; k < ss * ss; ++k) {
                float px = static_cast<float>(x) + (static_cast<float>(k % ss) + 0.5f) / ss;
                float py = static_cast<float>(y) + (static_cast<float>(k / ss) + 0.5f) / ss;
                int sx = static_cast<int>(std::floor((px - left) / w * 31.0f));
                int sy = static_cast<int>(std::floor((py - top) / h * 31.0f));
                if (sx < 0 || sy < 0 || sx >= 31 || sy >= 31 || ship.AlphaAt(sx, sy) < 0.5f) {
                    continue;
                }
                const Rgb& c = ship.ColorAt(sx, sy);
                sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                ++hits;
            }
            if (hits > 0 && canvas.Inside(x, y)) {
                float n = static_cast<float>(hits);
                canvas.Blend(x, y, Rgb{sum.r / n, sum.g / n, sum.b / n},
                             n / static_cast<float>(ss * ss));
            }
        }
    }
}

TextLayout Layout(float unit, float weight, float slant) {
    TextLayout tl;
    tl.unit = unit;
    tl.weight = weight;
    tl.slant = slant;
    tl.spacing = 0.7f;
    return tl;
}

// Where the badge lies in the logo picture. It is designed on a circle of radius 123.5 ("design
// units") and drawn so that it sits on the middle of the part of the picture the window shows,
// once the title code has copied the logo to (kLogoAtX, kLogoAtY), and looks round after the
// window's stretch.
struct Badge {
    float cx =
        static_cast<float>(layout::kTitleViewCentreX) + 0.5f - static_cast<float>(layout::kLogoAtX);
    float cy =
        static_cast<float>(layout::kTitleViewCentreY) + 0.5f - static_cast<float>(layout::kLogoAtY);
    float outer = 123.5f;
    float ring = outer - 12.0f;
    float scaleY = (std::min(cy, static_cast<float>(layout::kLogo.Height()) - cy) - 1.5f) / outer;
    float scaleX = scaleY / layout::kTitleViewStretch;

    float ToX(float u) const { return cx + u * scaleX; }
    float ToY(float v) const { return cy + v * scaleY; }
};

// The disc: a bevelled steel ring with notches round deep space, a planet rising at the bottom.
void PaintBadgeDisc(Canvas& canvas, const Badge& b) {
    const GamePalette& pal = GamePalette::Get();
    for (int y = 0; y < layout::kLogo.Height(); ++y) {
        for (int x = 0; x < layout::kLogo.Width(); ++x) {
            float fx = (static_cast<float>(x) + 0.5f - b.cx) / b.scaleX;
            float fy = (static_cast<float>(y) + 0.5f - b.cy) / b.scaleY;
            float d = std::sqrt(fx * fx + fy * fy);
            if (d > b.outer) {
                continue;
            }
            float ang = std::atan2(fy, fx);
            if (d > b.ring) {
                // The ring: bevelled steel, lit from the upper left.
                float across = (d - b.ring) / (b.outer - b.ring);
                float lit = 0.5f + 0.5f * std::cos(ang + 2.35f);
                float bevel =
                    across < 0.2f ? 1.0f - lit : (across > 0.8f ? lit : 0.5f + 0.4f * lit);
                Rgb c = pal.Shade(Ramp::Steel, 0.25f + 0.7f * bevel);
                // Notches around the ring.
                if (std::fmod(ang + 3.14159f, 3.14159f / 12.0f) < 0.035f && across > 0.25f &&
                    across < 0.75f) {
                    c = pal.Shade(Ramp::Night, 0.5f);
                }
                canvas.Put(x, y, c);
            } else {
                // Deep space inside, lighter toward the centre.
                float t = 1.0f - d / b.ring;
                Rgb c = pal.Shade(Ramp::Night, 0.15f + 0.6f * t * t);
                // A planet rising at the bottom.
                float pd = std::sqrt(Sq(fx + 10.0f) + Sq(fy - 190.0f));
                if (pd < 150.0f) {
                    float lit = Clamp01((150.0f - pd) / 150.0f);
                    float rim = pd > 144.0f ? 1.0f : 0.0f;
                    float band = FractalNoise(fx * 0.03f, fy * 0.12f, 1611, 3);
                    c = rim > 0 ? pal.Shade(Ramp::Sky, 0.9f)
                                : pal.Shade(Ramp::Violet,
                                            0.1f + 0.35f * (1.0f - lit) * band + 0.1f * band);
                }
                canvas.Put(x, y, c);
            }
        }
    }
}

// Stars inside the ring, above the planet, in two depths: most far off, small and dim in soft
// blues and creams of varied brightness; a few near ones brighter, with a faint glow round them.
void PaintBadgeStars(Canvas& canvas, const Badge& b) {
    const GamePalette& pal = GamePalette::Get();
    Rng rng(1610);
    for (int i = 0; i < 50; ++i) {
        float a = rng.Range(0, 6.2831f);
        float r = std::sqrt(rng.Unit()) * (b.ring - 6.0f);
        float u = std::cos(a) * r;
        float v = std::sin(a) * r;
        float light = rng.Unit();
        if (Sq(u + 10.0f) + Sq(v - 190.0f) < 152.0f * 152.0f) {
            continue;
        }
        const int x = static_cast<int>(b.ToX(u));
        const int y = static_cast<int>(b.ToY(v));
        const Ramp tint = i % 3 == 0 ? Ramp::Cream : Ramp::Sky;
        if (light > 0.8f) {
            const Rgb glow = pal.Shade(Ramp::Sky, 0.3f);
            canvas.Blend(x - 1, y, glow, 0.6f);
            canvas.Blend(x + 1, y, glow, 0.6f);
            canvas.Blend(x, y - 1, glow, 0.6f);
            canvas.Blend(x, y + 1, glow, 0.6f);
            canvas.Put(x, y, pal.Shade(tint, 0.85f + 0.15f * light));
        } else {
            canvas.Put(x, y, pal.Shade(tint, 0.2f + 0.5f * light));
        }
    }
}

// The two ships side by side above the planet, and the name, the platform and the team across
// the middle, narrowed as the circle is.
void PaintBadgeShipsAndName(Canvas& canvas, const Badge& b) {
    const GamePalette& pal = GamePalette::Get();
    const float ship = 62.0f;
    ScaledShip(canvas, b.ToX(-69.5f), b.ToY(-7.0f), ship * b.scaleX, ship * b.scaleY, 0);
    ScaledShip(canvas, b.ToX(10.5f), b.ToY(7.0f), ship * b.scaleX, ship * b.scaleY, 1);
    auto badgeText = [&](float unit, float weight, float slant) {
        TextLayout tl = Layout(unit * b.scaleY, weight, slant);
        tl.stretchX = 1.0f / layout::kTitleViewStretch;
        return tl;
    };
    const int mid = static_cast<int>(std::lround(b.cx - 0.5f));
    TextLayout big = badgeText(5.2f, 1.4f, 0.15f);
    TextStyle chrome = textstyle::Chrome(Ramp::Gold, pal.Shade(Ramp::Night, 0.1f), 1.5f);
    chrome.outerOutline = pal.Shade(Ramp::Gold, 0.98f);
    chrome.outerRadius = 1.0f;
    chrome.shadow = pal.Shade(Ramp::Night, 0.05f);
    chrome.shadowDx = 2;
    chrome.shadowDy = 3;
    DrawTextCentered(canvas, "ZANBIT", mid, static_cast<int>(b.ToY(-61.0f)), big, chrome);
    TextLayout small = badgeText(1.7f, 1.2f, 0.0f);
    TextStyle sky = textstyle::Gradient(Ramp::Sky, 1.0f, 0.6f, pal.Shade(Ramp::Night, 0.1f), 1.0f);
    DrawTextCentered(canvas, "FOR LINUX", mid, static_cast<int>(b.ToY(-13.0f)), small, sky);
    TextLayout team = badgeText(1.1f, 1.25f, 0.0f);
    TextStyle cream =
        textstyle::Gradient(Ramp::Cream, 1.0f, 0.6f, pal.Shade(Ramp::Night, 0.1f), 1.0f);
    DrawTextCentered(canvas, "THE ZANBIT FOR LINUX TEAM", mid, static_cast<int>(b.ToY(73.0f)), team,
                     cream);
}

// The loading notice, in a framed box. The window shows only picture columns up to 438, so the
// box ends where the credit bands end (column kCreditBandsRightEnd), inside the view.
void PaintLoadingNotice(Canvas& canvas) {
    const GamePalette& pal = GamePalette::Get();
    const SpriteRect n = {layout::kLoading.left, layout::kLoading.top,
                          layout::kLoading.left + layout::kCreditBandsRightEnd -
                              layout::kLoadingAtX,
                          layout::kLoading.bottom};
    for (int y = n.top; y < n.bottom; ++y) {
        for (int x = n.left; x < n.right; ++x) {
            int ex = std::min(x - n.left, n.right - 1 - x);
            int ey = std::min(y - n.top, n.bottom - 1 - y);
            int e = std::min(ex, ey);
            if (e == 1) {
                canvas.Put(x, y, pal.Shade(Ramp::Sky, y - n.top < 20 ? 0.9f : 0.5f));
            } else if (e == 3) {
                canvas.Put(x, y, pal.Shade(Ramp::Night, 0.8f));
            } else if (e > 3) {
                float t = static_cast<float>(y - n.top) / static_cast<float>(n.Height());
                canvas.Put(x, y, pal.Shade(Ramp::Night, 0.45f - 0.3f * t));
            }
        }
    }
    TextLayout load = Layout(2.5f, 1.3f, 0.15f);
    TextStyle loadStyle = textstyle::Chrome(Ramp::Cyan, pal.Shade(Ramp::Night, 0.05f), 1.2f);
    DrawTextCentered(canvas, "NOW LOADING...", (n.left + n.right) / 2,
                     n.top + (n.Height() - TextHeight(load)) / 2, load, loadStyle);
}

} // namespace

IndexedImage PaintLogoSheet() {
    Canvas canvas(257, 300);
    const Badge badge;
    PaintBadgeDisc(canvas, badge);
    PaintBadgeStars(canvas, badge);
    PaintBadgeShipsAndName(canvas, badge);
    PaintLoadingNotice(canvas);
    return canvas.Quantize();
}

IndexedImage PaintTitlePicture() {
    const GamePalette& pal = GamePalette::Get();
    Canvas canvas(480, 320);
    // Everything is centred on the part of the picture the window shows (kTitleView); the
    // columns right of it stay black.
    const int mid = layout::kTitleViewCentreX;
    // The name: large chrome-gold letters with a blue outer glow line, as wide as leaves a
    // margin of about a tenth of the view on each side.
    TextLayout big = Layout(1.0f, 1.45f, 0.16f);
    big.spacing = 0.55f;
    big.unit = std::min(11.5f, 0.82f * static_cast<float>(layout::kTitleView.Width()) /
                                   static_cast<float>(TextWidth("ZANBIT", big)));
    TextStyle chrome = textstyle::Chrome(Ramp::Gold, pal.Shade(Ramp::Night, 0.15f), 2.2f);
    chrome.outerOutline = pal.Shade(Ramp::Sky, 0.8f);
    chrome.outerRadius = 1.3f;
    chrome.shadow = pal.Shade(Ramp::Night, 0.35f);
    chrome.shadowDx = 4;
    chrome.shadowDy = 5;
    const int nameTop = 38;
    DrawTextCentered(canvas, "ZANBIT", mid, nameTop, big, chrome);
    TextLayout sub = Layout(2.2f, 1.25f, 0.1f);
    TextStyle subStyle =
        textstyle::Gradient(Ramp::Sky, 1.0f, 0.55f, pal.Shade(Ramp::Night, 0.2f), 1.0f);
    DrawTextCentered(canvas, "VERSUS SPACE SHOOTING", mid, nameTop + TextHeight(big) + 20, sub,
                     subStyle);
    // The prompt.
    TextLayout prompt = Layout(3.0f, 1.35f, 0.12f);
    TextStyle promptStyle = textstyle::Chrome(Ramp::Yellow, pal.Shade(Ramp::Red, 0.2f), 1.3f);
    promptStyle.shadow = pal.Shade(Ramp::Night, 0.2f);
    promptStyle.shadowDx = 2;
    promptStyle.shadowDy = 2;
    DrawTextCentered(canvas, "PUSH SPACE KEY", mid, 222, prompt, promptStyle);
    TextLayout foot = Layout(1.5f, 1.2f, 0.0f);
    TextStyle footStyle =
        textstyle::Gradient(Ramp::Cream, 0.95f, 0.6f, pal.Shade(Ramp::Night, 0.1f), 1.0f);
    DrawTextCentered(canvas, "(C) THE ZANBIT FOR LINUX TEAM", mid,
                     layout::kTitleView.bottom - 18 - TextHeight(foot), foot, footStyle);
    return canvas.Quantize();
}

IndexedImage PaintCreditsSheet() {
    const GamePalette& pal = GamePalette::Get();
    Canvas canvas(374, 374);
    struct Band {
        const char* role;
        Ramp ramp;
    };
    const std::array<Band, 5> bands = {{{"PROGRAMMING", Ramp::Sky},
                                        {"CHARACTER & DOT DESIGN", Ramp::Orange},
                                        {"MUSIC & SOUND", Ramp::Green},
                                        {"ASSISTANCE & TEST PLAY", Ramp::Pink},
                                        {"GAME ADJUSTMENT", Ramp::Yellow}}};
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const SpriteRect& r = layout::kCreditBands[i];
        const Band& b = bands[i];
        TextLayout role = Layout(2.0f, 1.25f, 0.12f);
        TextStyle roleStyle =
            textstyle::Gradient(b.ramp, 1.0f, 0.55f, pal.Shade(b.ramp, 0.05f), 1.0f);
        // Bands from the right end 10 columns short of the view's right edge and keep 6 more
        // inside; those from the left start at the view's left edge, so their text keeps the
        // same distance from it.
        const int width = r.Width();
        const int edge = layout::kTitleView.right - layout::kCreditBandsRightEnd + 6;
        const int left = layout::kCreditBandFromLeft[i] ? edge : 6;
        const int right = width - 6;
        TextLayout name = Layout(1.0f, 1.35f, 0.12f);
        name.unit =
            std::min(2.55f, static_cast<float>(right - left - 4) /
                                static_cast<float>(TextWidth("ZANBIT FOR LINUX TEAM", name)));
        TextStyle nameStyle = textstyle::Chrome(Ramp::Steel, pal.Shade(Ramp::Night, 0.3f), 1.2f);
        int roleH = TextHeight(role);
        int nameH = TextHeight(name);
        int gap = 8;
        int total = roleH + gap + nameH;
        int top = r.top + (r.Height() - total) / 2;
        DrawText(canvas, b.role, left, top, role, roleStyle);
        // A thin rule under the role name, fading to the right.
        int ruleY = top + roleH + 3;
        for (int x = left; x < right; ++x) {
            float t = 1.0f - static_cast<float>(x - left) / static_cast<float>(right - left);
            canvas.Put(x, ruleY, pal.Shade(b.ramp, 0.2f + 0.7f * t));
        }
        DrawText(canvas, "ZANBIT FOR LINUX TEAM", right - TextWidth("ZANBIT FOR LINUX TEAM", name),
                 top + roleH + gap, name, nameStyle);
    }
    return canvas.Quantize();
}

IndexedImage PaintAboutPicture(std::vector<Rgb8>& table) {
    table = {{0, 0, 0},       {16, 20, 52},    {36, 60, 130},  {90, 140, 220},
             {210, 230, 255}, {255, 255, 255}, {70, 74, 86},   {150, 154, 166},
             {130, 20, 20},   {230, 60, 30},   {255, 170, 40}, {255, 240, 140},
             {40, 200, 230},  {120, 60, 20},   {200, 150, 60}, {255, 220, 120}};
    const GamePalette& pal = GamePalette::Get();
    Canvas canvas(120, 55);
    // Space with a few stars, the player's ship, and the name.
    Rng rng(1650);
    for (int y = 0; y < 55; ++y) {
        for (int x = 0; x < 120; ++x) {
            canvas.Put(x, y, Mix(Rgb{16, 20, 52}, Rgb{4, 4, 10}, static_cast<float>(y) / 55.0f));
        }
    }
    for (int i = 0; i < 30; ++i) {
        canvas.Put(rng.Below(120), rng.Below(55),
                   rng.Unit() > 0.5f ? Rgb{255, 255, 255} : Rgb{90, 140, 220});
    }
    PaintPlayerShip(canvas, 4, 12, 31, 31, 0, 0.0f, 1);
    TextLayout tl = Layout(1.0f, 1.4f, 0.15f);
    tl.spacing = 0.5f;
    tl.unit = 76.0f / static_cast<float>(TextWidth("ZANBIT", tl));
    TextStyle style = textstyle::Chrome(Ramp::Gold, Rgb{16, 20, 52}, 1.0f);
    DrawText(canvas, "ZANBIT", 39, 14, tl, style);
    TextLayout sm = Layout(1.2f, 1.3f, 0.0f);
    TextStyle st = textstyle::Gradient(Ramp::Sky, 1.0f, 0.7f, Rgb{16, 20, 52}, 0.0f);
    DrawText(canvas, "FOR LINUX", 52, 40, sm, st);
    (void)pal;
    // Each pixel to the nearest of the picture's own sixteen colours.
    IndexedImage img(120, 55);
    for (int y = 0; y < 55; ++y) {
        for (int x = 0; x < 120; ++x) {
            Rgb c = canvas.ColorAt(x, y);
            int best = 0;
            float bestD = 1e30f;
            for (std::size_t i = 0; i < table.size(); ++i) {
                Rgb t = FromRgb8(table[i]);
                float d = 3 * Sq(t.r - c.r) + 4 * Sq(t.g - c.g) + 2 * Sq(t.b - c.b);
                if (d < bestD) {
                    bestD = d;
                    best = static_cast<int>(i);
                }
            }
            img.Set(x, y, static_cast<std::uint8_t>(best));
        }
    }
    return img;
}

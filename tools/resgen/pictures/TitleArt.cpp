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

// A ship picture enlarged by whole pixels, for the logo.
void BigShip(Canvas& canvas, int x, int y, int player, int factor) {
    Canvas ship(31, 31);
    PaintPlayerShip(ship, 0, 0, 31, 31, player, 0.0f, 1);
    for (int sy = 0; sy < 31; ++sy) {
        for (int sx = 0; sx < 31; ++sx) {
            if (ship.AlphaAt(sx, sy) >= 0.5f) {
                for (int k = 0; k < factor * factor; ++k) {
                    canvas.Put(x + sx * factor + k % factor, y + sy * factor + k / factor,
                               ship.ColorAt(sx, sy));
                }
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

} // namespace

IndexedImage PaintLogoSheet() {
    const GamePalette& pal = GamePalette::Get();
    Canvas canvas(257, 300);
    const SpriteRect& logo = layout::kLogo;
    float cx = static_cast<float>(logo.Width()) / 2.0f;
    float cy = static_cast<float>(logo.Height()) / 2.0f;
    float outer = std::min(cx, cy) - 1.5f;
    float ring = outer - 12.0f;
    Rng rng(1610);
    for (int y = 0; y < logo.Height(); ++y) {
        for (int x = 0; x < logo.Width(); ++x) {
            float fx = static_cast<float>(x) + 0.5f - cx;
            float fy = static_cast<float>(y) + 0.5f - cy;
            float d = std::sqrt(fx * fx + fy * fy);
            if (d > outer) {
                continue;
            }
            float ang = std::atan2(fy, fx);
            if (d > ring) {
                // The ring: bevelled steel, lit from the upper left.
                float across = (d - ring) / (outer - ring);
                float lit = 0.5f + 0.5f * std::cos(ang + 2.35f);
                float bevel =
                    across < 0.2f ? 1.0f - lit : (across > 0.8f ? lit : 0.5f + 0.4f * lit);
                Rgb c = pal.Shade(Ramp::Steel, 0.25f + 0.7f * bevel);
                // Notches around the ring.
                if (std::fmod(ang + 3.14159f, 3.14159f / 12.0f) < 0.03f && across > 0.25f &&
                    across < 0.75f) {
                    c = pal.Shade(Ramp::Night, 0.5f);
                }
                canvas.Put(x, y, c);
            } else {
                // Deep space inside, lighter toward the centre.
                float t = 1.0f - d / ring;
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
    // Stars inside the ring.
    for (int i = 0; i < 60; ++i) {
        float a = rng.Range(0, 6.2831f);
        float r = std::sqrt(rng.Unit()) * (ring - 4.0f);
        int x = static_cast<int>(cx + std::cos(a) * r);
        int y = static_cast<int>(cy + std::sin(a) * r);
        if (Sq(static_cast<float>(x) - cx + 10.0f) + Sq(static_cast<float>(y) - cy - 190.0f) <
            150.0f * 150.0f) {
            continue;
        }
        float b = rng.Unit();
        canvas.Put(x, y, b > 0.7f ? Rgb{255, 255, 255} : pal.Shade(Ramp::Sky, 0.4f + b));
    }
    BigShip(canvas, 58, 118, 0, 2);
    BigShip(canvas, 138, 132, 1, 2);
    // The name across the middle.
    TextLayout big = Layout(5.2f, 1.4f, 0.15f);
    TextStyle chrome = textstyle::Chrome(Ramp::Gold, pal.Shade(Ramp::Night, 0.1f), 1.5f);
    chrome.outerOutline = pal.Shade(Ramp::Gold, 0.98f);
    chrome.outerRadius = 1.0f;
    chrome.shadow = pal.Shade(Ramp::Night, 0.05f);
    chrome.shadowDx = 2;
    chrome.shadowDy = 3;
    DrawTextCentered(canvas, "ZANBIT", static_cast<int>(cx), 64, big, chrome);
    TextLayout small = Layout(1.7f, 1.2f, 0.0f);
    TextStyle sky = textstyle::Gradient(Ramp::Sky, 1.0f, 0.6f, pal.Shade(Ramp::Night, 0.1f), 1.0f);
    DrawTextCentered(canvas, "FOR LINUX", static_cast<int>(cx), 112, small, sky);
    TextLayout team = Layout(1.0f, 1.25f, 0.0f);
    TextStyle cream =
        textstyle::Gradient(Ramp::Cream, 1.0f, 0.6f, pal.Shade(Ramp::Night, 0.1f), 1.0f);
    DrawTextCentered(canvas, "THE ZANBIT FOR LINUX TEAM", static_cast<int>(cx), 198, team, cream);

    // The loading notice, in a framed box.
    const SpriteRect& n = layout::kLoading;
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
    TextLayout load = Layout(2.6f, 1.3f, 0.15f);
    TextStyle loadStyle = textstyle::Chrome(Ramp::Cyan, pal.Shade(Ramp::Night, 0.05f), 1.2f);
    DrawTextCentered(canvas, "NOW LOADING...", (n.left + n.right) / 2,
                     n.top + (n.Height() - TextHeight(load)) / 2, load, loadStyle);
    return canvas.Quantize();
}

IndexedImage PaintTitlePicture() {
    const GamePalette& pal = GamePalette::Get();
    Canvas canvas(480, 320);
    // The name: large chrome-gold letters with a blue outer glow line.
    TextLayout big = Layout(11.5f, 1.45f, 0.16f);
    big.spacing = 0.55f;
    TextStyle chrome = textstyle::Chrome(Ramp::Gold, pal.Shade(Ramp::Night, 0.15f), 2.2f);
    chrome.outerOutline = pal.Shade(Ramp::Sky, 0.8f);
    chrome.outerRadius = 1.3f;
    chrome.shadow = pal.Shade(Ramp::Night, 0.35f);
    chrome.shadowDx = 4;
    chrome.shadowDy = 5;
    DrawTextCentered(canvas, "ZANBIT", 240, 44, big, chrome);
    TextLayout sub = Layout(2.2f, 1.25f, 0.1f);
    TextStyle subStyle =
        textstyle::Gradient(Ramp::Sky, 1.0f, 0.55f, pal.Shade(Ramp::Night, 0.2f), 1.0f);
    DrawTextCentered(canvas, "VERSUS SPACE SHOOTING", 240, 148, sub, subStyle);
    // The prompt.
    TextLayout prompt = Layout(3.0f, 1.35f, 0.12f);
    TextStyle promptStyle = textstyle::Chrome(Ramp::Yellow, pal.Shade(Ramp::Red, 0.2f), 1.3f);
    promptStyle.shadow = pal.Shade(Ramp::Night, 0.2f);
    promptStyle.shadowDx = 2;
    promptStyle.shadowDy = 2;
    DrawTextCentered(canvas, "PUSH SPACE KEY", 240, 232, prompt, promptStyle);
    TextLayout foot = Layout(1.5f, 1.2f, 0.0f);
    TextStyle footStyle =
        textstyle::Gradient(Ramp::Cream, 0.95f, 0.6f, pal.Shade(Ramp::Night, 0.1f), 1.0f);
    DrawTextCentered(canvas, "(C) THE ZANBIT FOR LINUX TEAM", 240, 296, foot, footStyle);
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
        TextLayout name = Layout(1.0f, 1.35f, 0.12f);
        name.unit =
            std::min(2.55f, static_cast<float>(r.Width() - 16) /
                                static_cast<float>(TextWidth("ZANBIT FOR LINUX TEAM", name)));
        TextStyle nameStyle = textstyle::Chrome(Ramp::Steel, pal.Shade(Ramp::Night, 0.3f), 1.2f);
        int roleH = TextHeight(role);
        int nameH = TextHeight(name);
        int gap = 8;
        int total = roleH + gap + nameH;
        int top = r.top + (r.Height() - total) / 2;
        int width = r.Width();
        DrawText(canvas, b.role, 6, top, role, roleStyle);
        // A thin rule under the role name.
        int ruleY = top + roleH + 3;
        for (int x = 6; x < width - 6; ++x) {
            float t = 1.0f - static_cast<float>(x - 6) / static_cast<float>(width - 12);
            canvas.Put(x, ruleY, pal.Shade(b.ramp, 0.2f + 0.7f * t));
        }
        DrawText(canvas, "ZANBIT FOR LINUX TEAM",
                 width - 6 - TextWidth("ZANBIT FOR LINUX TEAM", name), top + roleH + gap, name,
                 nameStyle);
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

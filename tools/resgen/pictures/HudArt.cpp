// Bitmap 152 (the win count's large digits, the gauges' small digits and bar strips) and
// bitmap 175 (the status-line frame that lies over the gauges).
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/image/StrokeFont.h"
#include "tools/resgen/pictures/PictureArt.h"
#include "tools/resgen/pictures/SpriteLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// Digits 3 pixels wide and 7 high for the gauges.
constexpr std::array<const char*, 10> kSmallDigits = {
    "###"
    "#.#"
    "#.#"
    "#.#"
    "#.#"
    "#.#"
    "###",
    ".#."
    "##."
    ".#."
    ".#."
    ".#."
    ".#."
    "###",
    "###"
    "..#"
    "..#"
    "###"
    "#.."
    "#.."
    "###",
    "###"
    "..#"
    "..#"
    ".##"
    "..#"
    "..#"
    "###",
    "#.#"
    "#.#"
    "#.#"
    "###"
    "..#"
    "..#"
    "..#",
    "###"
    "#.."
    "#.."
    "###"
    "..#"
    "..#"
    "###",
    "###"
    "#.."
    "#.."
    "###"
    "#.#"
    "#.#"
    "###",
    "###"
    "..#"
    "..#"
    ".#."
    ".#."
    ".#."
    ".#.",
    "###"
    "#.#"
    "#.#"
    "###"
    "#.#"
    "#.#"
    "###",
    "###"
    "#.#"
    "#.#"
    "###"
    "..#"
    "..#"
    "###",
};

// Letters 3 wide and 5 high for the status-line labels.
constexpr const char* kLabelL = "#..#..#..#..###";
constexpr const char* kLabelB = "##.#.###.#.###.";
constexpr const char* kLabelD = "##.#.##.##.###.";

// One small digit in its 5x10 box: row 0 left free, a 1-pixel outline round the glyph.
void SmallDigit(IndexedImage& img, int left, int top, int digit, Ramp ramp) {
    const GamePalette& pal = GamePalette::Get();
    const char* g = kSmallDigits[static_cast<std::size_t>(digit)];
    auto on = [g](int x, int y) {
        return x >= 0 && y >= 0 && x < 3 && y < 7 && g[y * 3 + x] == '#';
    };
    auto outline = static_cast<std::uint8_t>(pal.ShadeIndex(ramp, 0.12f));
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 5; ++x) {
            int gx = x - 1;
            int gy = y - 1;
            if (on(gx, gy)) {
                float t = 1.0f - static_cast<float>(gy) / 9.0f;
                img.Set(left + x, top + 1 + y,
                        static_cast<std::uint8_t>(gy == 0
                                                      ? pal.ShadeIndex(ramp, 1.0f)
                                                      : pal.ShadeIndex(ramp, 0.45f + 0.5f * t)));
            } else {
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        near = near || on(gx + dx, gy + dy);
                    }
                }
                if (near) {
                    img.Set(left + x, top + 1 + y, outline);
                }
            }
        }
    }
}

// A gauge strip of 9 rows: x 0-100 in the gauge's colour, 101-200 red, shaded like a tube.
// Its first row lies under the status frame's rail.
void Strip(IndexedImage& img, int top, Ramp ramp) {
    const GamePalette& pal = GamePalette::Get();
    constexpr std::array<float, 9> profile = {0.3f,  0.55f, 0.95f, 1.0f, 0.85f,
                                              0.72f, 0.6f,  0.45f, 0.25f};
    for (int y = 0; y < layout::kStripRows; ++y) {
        for (int x = 0; x <= 200; ++x) {
            Ramp r = x <= 100 ? ramp : Ramp::Red;
            float t = profile[static_cast<std::size_t>(y)];
            if (x > 100) {
                t *= 0.75f; // the empty part is duller than the filled part
            }
            img.Set(x, top + y, static_cast<std::uint8_t>(pal.ShadeIndex(r, t)));
        }
    }
}

} // namespace

IndexedImage PaintHudSheet() {
    IndexedImage img(210, 116);
    // Large white win digits with a dark blue outline.
    Canvas big(210, 116);
    TextLayout tl;
    tl.weight = 1.35f;
    tl.unit = 17.0f / (6.0f + tl.weight);
    tl.stretchX = 7.0f / ((4.0f + tl.weight) * tl.unit);
    tl.spacing = 0;
    TextStyle ts;
    ts.fill = [](float t, int) {
        return t < 0.45f ? Mix(Rgb{255, 255, 255}, Rgb{230, 240, 255}, t / 0.45f)
                         : Mix(Rgb{200, 214, 240}, Rgb{150, 170, 210}, (t - 0.45f) / 0.55f);
    };
    ts.outline = GamePalette::Get().Shade(Ramp::Night, 0.75f);
    ts.outlineRadius = 0.8f;
    for (int d = 0; d < 10; ++d) {
        int x = layout::kWinDigitX[static_cast<std::size_t>(d)];
        Canvas glyph(layout::kWinDigitWidth, layout::kWinDigitHeight);
        DrawText(glyph, std::string(1, static_cast<char>('0' + d)), 1, 1, tl, ts);
        big.Draw(glyph, x, layout::kWinDigitTop);
    }
    big.QuantizeInto(img, 0, 0);
    const std::array<Ramp, 3> ramps = {Ramp::Cyan, Ramp::Yellow, Ramp::Green};
    for (int g = 0; g < 3; ++g) {
        for (int d = 0; d < 10; ++d) {
            SmallDigit(img, layout::SmallDigitX(d),
                       layout::kSmallDigitTop[static_cast<std::size_t>(g)], d,
                       ramps[static_cast<std::size_t>(g)]);
        }
        Strip(img, layout::kStripTop[static_cast<std::size_t>(g)],
              ramps[static_cast<std::size_t>(g)]);
    }
    return img;
}

// The frame is designed at the size it is shown (240x12, of which 239x11 are copied to row 308
// of a playfield) and then brought back to the 233x10 bitmap that the game enlarges. A bitmap
// pixel that lands on any gauge pixel stays transparent, so the gauges always show through.
IndexedImage PaintStatusFrame() {
    const GamePalette& pal = GamePalette::Get();
    constexpr int kW = 240, kH = 12, kBw = 233, kBh = 10;
    // Gauge areas in sheet coordinates (playfield x; rows 1 to 10 of the sheet).
    auto gauge = [](int x, int y) {
        bool col = (x >= 5 && x <= 70) || (x >= 85 && x <= 152) || (x >= 165 && x <= 234);
        return col && y >= 2;
    };
    // Sheet design: a rail along the top over the full width, bevelled panels between the
    // gauges that carry the labels.
    IndexedImage sheet(kW, kH);
    for (int x = 0; x < kW; ++x) {
        float shine = 0.55f + 0.25f * std::cos(static_cast<float>(x) * 0.05f);
        sheet.Set(x, 0, static_cast<std::uint8_t>(pal.ShadeIndex(Ramp::Steel, shine)));
        sheet.Set(x, 1, static_cast<std::uint8_t>(pal.ShadeIndex(Ramp::Steel, shine)));
    }
    struct Panel {
        int left, right;
    };
    const std::array<Panel, 4> panels = {{{0, 4}, {71, 84}, {153, 164}, {235, 239}}};
    for (const Panel& p : panels) {
        for (int y = 2; y < kH; ++y) {
            for (int x = p.left; x <= p.right; ++x) {
                float t = 0.55f - 0.03f * static_cast<float>(y);
                int v = pal.ShadeIndex(Ramp::Night, t + 0.2f);
                if (x == p.left) {
                    v = pal.ShadeIndex(Ramp::Steel, 0.55f);
                } else if (x == p.right) {
                    v = pal.ShadeIndex(Ramp::Steel, 0.25f);
                }
                sheet.Set(x, y, static_cast<std::uint8_t>(v));
            }
        }
    }
    IndexedImage bmp(kBw, kBh);
    for (int by = 0; by < kBh; ++by) {
        for (int bx = 0; bx < kBw; ++bx) {
            bool clear = false;
            int firstX = -1, firstY = -1;
            for (int sy = 0; sy < kH; ++sy) {
                if (sy * kBh / kH != by) {
                    continue;
                }
                for (int sx = 0; sx < kW; ++sx) {
                    if (sx * kBw / kW != bx) {
                        continue;
                    }
                    if (firstX < 0) {
                        firstX = sx;
                        firstY = sy;
                    }
                    clear = clear || gauge(sx, sy);
                }
            }
            if (!clear && firstX >= 0) {
                bmp.Set(bx, by, sheet.At(firstX, firstY));
            }
        }
    }
    // Labels, drawn straight into bitmap pixels so that no stroke is lost to the enlargement:
    // each sits in its panel, in the gauge's colour.
    struct Label {
        const char* glyph;
        int sheetX;
        Ramp ramp;
    };
    const std::array<Label, 3> labels = {
        {{kLabelL, 1, Ramp::Cyan}, {kLabelB, 77, Ramp::Yellow}, {kLabelD, 158, Ramp::Green}}};
    for (const Label& l : labels) {
        int bx0 = l.sheetX * kBw / kW;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                if (l.glyph[y * 3 + x] == '#') {
                    bmp.Set(bx0 + x, 2 + y,
                            static_cast<std::uint8_t>(pal.ShadeIndex(l.ramp, 0.95f - 0.08f * y)));
                }
            }
        }
    }
    return bmp;
}

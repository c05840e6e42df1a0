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

// The opaque dark of the status line: digit cells, the gauges' tracks and the frame around
// them share it, so nothing of the playfield shows through beside the numbers.
int StatusDark() {
    return GamePalette::Get().ShadeIndex(Ramp::Night, 0.0f);
}

// One small digit in its 5x10 box: a 1-pixel outline round the glyph, the rest of the box the
// status line's dark.
void SmallDigit(IndexedImage& img, int left, int top, int digit, Ramp ramp) {
    const GamePalette& pal = GamePalette::Get();
    const char* g = kSmallDigits[static_cast<std::size_t>(digit)];
    auto on = [g](int x, int y) {
        return x >= 0 && y >= 0 && x < 3 && y < 7 && g[y * 3 + x] == '#';
    };
    img.FillRect(left, top, left + layout::kSmallDigitWidth, top + layout::kSmallDigitHeight,
                 static_cast<std::uint8_t>(StatusDark()));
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

// A gauge strip of 9 rows. The game shows the 50 columns from 100 - v/2, so columns 0-99 are
// the fill (its right end, column 99, is the leading edge and always the first to show) and
// 100-200 the empty track. The track is dark, the fill a bright tube in the gauge's colour;
// the fill's colour may change along it (`fill` takes 0 at column 99, 1 at column 50), which
// lets the damage bar redden as it grows. Its first row lies under the status frame's rail.
template <typename Fill> void Strip(IndexedImage& img, int top, Fill fill) {
    const GamePalette& pal = GamePalette::Get();
    constexpr std::array<float, 9> tube = {0.55f, 0.75f, 1.0f,  1.0f, 0.9f,
                                           0.8f,  0.7f,  0.58f, 0.45f};
    for (int y = 0; y < layout::kStripRows; ++y) {
        float shade = tube[static_cast<std::size_t>(y)];
        for (int x = 0; x <= 200; ++x) {
            int v = 0;
            if (x >= 100) {
                // The track: dark, with a faint lip along its top and bottom.
                bool lip = y == 1 || y == layout::kStripRows - 1;
                v = pal.ShadeIndex(Ramp::Night, lip ? 0.3f : 0.12f);
            } else {
                float along = Clamp01(static_cast<float>(99 - x) / 49.0f);
                Rgb c = fill(along, shade);
                if (x == 99) {
                    c = Mix(c, Rgb{255, 255, 255}, 0.55f); // the leading edge glints
                }
                v = pal.NearestOpaque(c);
            }
            img.Set(x, top + y, static_cast<std::uint8_t>(v));
        }
    }
}

// Letters 3 wide and 5 high for the status-line labels.
constexpr const char* kLabelL = "#..#..#..#..###";
constexpr const char* kLabelB = "##.#.###.#.###.";
constexpr const char* kLabelD = "##.#.##.##.###.";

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
    const GamePalette& pal = GamePalette::Get();
    const std::array<Ramp, 3> ramps = {Ramp::Cyan, Ramp::Yellow, Ramp::Orange};
    for (int g = 0; g < 3; ++g) {
        for (int d = 0; d < 10; ++d) {
            SmallDigit(img, layout::SmallDigitX(d),
                       layout::kSmallDigitTop[static_cast<std::size_t>(g)], d,
                       ramps[static_cast<std::size_t>(g)]);
        }
    }
    // Laser energy cyan, the special gauge yellow: one colour along the bar.
    for (int g = 0; g < 2; ++g) {
        Ramp ramp = ramps[static_cast<std::size_t>(g)];
        Strip(img, layout::kStripTop[static_cast<std::size_t>(g)],
              [&pal, ramp](float, float shade) { return pal.Shade(ramp, 0.3f + 0.65f * shade); });
    }
    // Damage: orange while it is small, deepening to red as the bar nears full.
    Strip(img, layout::kStripTop[2], [&pal](float along, float shade) {
        Rgb base = Mix(pal.Shade(Ramp::Fire, 0.62f), pal.Shade(Ramp::Red, 0.66f), along);
        Rgb c = Scale(base, 0.45f + 0.55f * shade);
        return shade >= 1.0f ? Mix(c, Rgb{255, 240, 200}, 0.3f) : c;
    });
    return img;
}

namespace {

// The parts of the status sheet the frame must leave open (sheet pixels, see the layout).
bool StatusWindow(int x, int y) {
    for (std::size_t g = 0; g < 3; ++g) {
        int bar = layout::kGaugeBarX[g];
        if (x >= bar && x < bar + layout::kGaugeBarWidth && y >= layout::kBarWindowTop &&
            y < layout::kBarWindowBottom) {
            return true;
        }
        for (int place = 0; place < 3; ++place) {
            int left = layout::kGaugeDigitX[g] + place * layout::kSmallDigitWidth;
            if (x > left && x < left + layout::kSmallDigitWidth - 1 &&
                y >= layout::kGlyphWindowTop && y < layout::kGlyphWindowBottom) {
                // The first place only ever shows the 1 of 100, and an empty place shows what
                // lies under the frame (the black playfield): open just the 1's stem, so an
                // empty place is a faint seam and not a dark 1 before the number.
                return place != 0 || x == left + 2;
            }
        }
    }
    return false;
}

// The frame as it is shown, in sheet pixels: a steel rail over the top, the status line's dark
// everywhere else, a bevel either side of each bar.
int StatusDesign(int x, int y) {
    const GamePalette& pal = GamePalette::Get();
    if (y < 2) {
        float shine = 0.55f + 0.25f * std::cos(static_cast<float>(x) * 0.05f);
        return pal.ShadeIndex(Ramp::Steel, shine);
    }
    for (int bar : layout::kGaugeBarX) {
        if (x == bar - 1) {
            return pal.ShadeIndex(Ramp::Steel, 0.3f);
        }
        if (x == bar + layout::kGaugeBarWidth) {
            return pal.ShadeIndex(Ramp::Steel, 0.15f);
        }
    }
    return y == layout::kStatusSheetHeight - 2 ? pal.ShadeIndex(Ramp::Night, 0.25f) : StatusDark();
}

} // namespace

// The frame is designed at the size it is shown and brought back to the 233x10 bitmap that the
// game enlarges: a bitmap pixel stays transparent only when every sheet pixel it becomes is
// one of the gauges' windows, so the frame is opaque everywhere else. The labels are set in
// bitmap pixels at places where the enlargement doubles none of their columns.
IndexedImage PaintStatusFrame() {
    const GamePalette& pal = GamePalette::Get();
    constexpr int kW = layout::kStatusSheetWidth, kH = layout::kStatusSheetHeight;
    constexpr int kBw = layout::kStatusBitmapWidth, kBh = layout::kStatusBitmapHeight;
    // Only what the game copies counts: columns 0-238 and rows 0-10 of the sheet.
    const int shownW = layout::kStatusCopy.right, shownH = layout::kStatusCopy.bottom;
    IndexedImage bmp(kBw, kBh);
    for (int by = 0; by < kBh; ++by) {
        for (int bx = 0; bx < kBw; ++bx) {
            bool open = true;
            int firstX = -1, firstY = -1;
            for (int sy = 0; sy < kH; ++sy) {
                for (int sx = 0; sx < kW; ++sx) {
                    if (sy * kBh / kH != by || sx * kBw / kW != bx) {
                        continue;
                    }
                    if (firstX < 0) {
                        firstX = sx;
                        firstY = sy;
                    }
                    if (sx < shownW && sy < shownH) {
                        open = open && StatusWindow(sx, sy);
                    }
                }
            }
            bmp.Set(bx, by, static_cast<std::uint8_t>(open ? 0 : StatusDesign(firstX, firstY)));
        }
    }
    struct Label {
        const char* glyph;
        Ramp ramp;
    };
    const std::array<Label, 3> labels = {
        {{kLabelL, Ramp::Cyan}, {kLabelB, Ramp::Yellow}, {kLabelD, Ramp::Orange}}};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const SpriteRect& box = layout::kStatusLabelBoxes[i];
        int bx0 = (box.left + 1) * kBw / kW;
        int by0 = (box.top + 1) * kBh / kH;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                if (labels[i].glyph[y * 3 + x] == '#') {
                    bmp.Set(bx0 + x, by0 + y,
                            static_cast<std::uint8_t>(pal.ShadeIndex(
                                labels[i].ramp, 0.95f - 0.08f * static_cast<float>(y))));
                }
            }
        }
    }
    return bmp;
}

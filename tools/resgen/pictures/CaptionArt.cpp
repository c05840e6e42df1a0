// Bitmap 159: one caption line naming each special, and the words Win and Lose.
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/image/StrokeFont.h"
#include "tools/resgen/pictures/PictureArt.h"
#include "tools/resgen/pictures/SpriteLayout.h"
#include "tools/resgen/pictures/TextStyles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Caption {
    int number;
    std::vector<std::string> lines;
    Ramp ramp;
};

// The caption's lines, as large as fits its rectangle, centred, with a glowing bar below.
void PaintCaption(Canvas& canvas, const SpriteRect& r, const std::vector<std::string>& lines,
                  Ramp ramp, int textLeft) {
    const GamePalette& pal = GamePalette::Get();
    const int pad = 3;
    int width = r.right - textLeft - 2 * pad;
    int n = static_cast<int>(lines.size());
    int height = r.Height() - 2 * pad - 3; // room for the bar
    TextLayout tl;
    tl.weight = 1.35f;
    tl.slant = 0.18f;
    tl.spacing = 0.7f;
    float unit = 12.0f;
    for (const std::string& line : lines) {
        tl.unit = 1.0f;
        float perUnitW = static_cast<float>(TextWidth(line, tl));
        unit = std::min(unit, static_cast<float>(width) / (perUnitW + 1.0f));
    }
    float lineGap = 2.0f;
    unit = std::min(unit, (static_cast<float>(height) - lineGap * static_cast<float>(n - 1)) /
                              (static_cast<float>(n) * (6.0f + tl.weight)));
    tl.unit = unit;
    int lineH = TextHeight(tl);
    int total = lineH * n + static_cast<int>(lineGap) * (n - 1);
    int y = r.top + pad + (height - total) / 2;
    TextStyle style = textstyle::Chrome(ramp, pal.Shade(ramp, 0.05f), 1.2f);
    style.shadow = pal.Shade(Ramp::Night, 0.3f);
    style.shadowDx = 1;
    style.shadowDy = 2;
    int cx = (textLeft + r.right) / 2;
    for (const std::string& line : lines) {
        DrawTextCentered(canvas, line, cx, y, tl, style);
        y += lineH + static_cast<int>(lineGap);
    }
    // The bar: bright in the middle, fading toward both ends.
    int barY = r.bottom - pad - 1;
    for (int x = textLeft + pad; x < r.right - pad; ++x) {
        float t = 1.0f - std::fabs(static_cast<float>(x - cx)) /
                             (static_cast<float>(r.right - textLeft) / 2.0f);
        if (t > 0.08f) {
            canvas.Put(x, barY, pal.Shade(ramp, 0.3f + 0.7f * t));
            if (t > 0.3f) {
                canvas.Put(x, barY - 1, pal.Shade(ramp, 0.15f + 0.5f * t));
            }
        }
    }
}

void PaintWord(Canvas& canvas, const SpriteRect& r, const std::string& word, Ramp ramp) {
    const GamePalette& pal = GamePalette::Get();
    TextLayout tl;
    tl.weight = 1.5f;
    tl.slant = 0.15f;
    tl.spacing = 0.6f;
    tl.unit = 1.0f;
    float unitW = static_cast<float>(r.Width() - 12) / static_cast<float>(TextWidth(word, tl));
    float unitH = static_cast<float>(r.Height() - 10) / (6.0f + tl.weight);
    tl.unit = std::min(unitW, unitH);
    TextStyle style = textstyle::Chrome(ramp, pal.Shade(ramp, 0.02f), 1.6f);
    style.outerOutline = Rgb{255, 255, 255};
    style.outerRadius = 1.2f;
    style.shadow = pal.Shade(Ramp::Night, 0.35f);
    style.shadowDx = 2;
    style.shadowDy = 2;
    int y = r.top + (r.Height() - TextHeight(tl)) / 2 - 1;
    DrawTextCentered(canvas, word, (r.left + r.right) / 2, y, tl, style);
}

} // namespace

IndexedImage PaintCaptionSheet() {
    Canvas canvas(640, 480);
    const auto& rects = layout::kCaptions;
    const std::array<Caption, 8> captions = {{
        {2, {"REINFORCE"}, Ramp::Green},
        {3, {"4-SIDE VOLLEY"}, Ramp::Orange},
        {4, {"SPLIT SHOT"}, Ramp::Sky},
        {5, {"SPIRAL BURST"}, Ramp::Cyan},
        {7, {"EIGHT-WAY", "BURST"}, Ramp::Orange},
        {8, {"REVERSE CONTROL"}, Ramp::Violet},
        {9, {"TWIN", "TURRETS"}, Ramp::Gold},
        {10, {"DAMAGE SWAP"}, Ramp::Pink},
    }};
    for (const Caption& c : captions) {
        const SpriteRect& r = rects[static_cast<std::size_t>(c.number)];
        SpriteRect area = r;
        if (c.number == 7) {
            area.bottom -= 1; // row 256 belongs to the twin turrets' caption as well
        }
        Canvas clip(area.right, area.bottom);
        PaintCaption(clip, area, c.lines, c.ramp, area.left);
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (clip.AlphaAt(x, y) > 0) {
                    canvas.Put(x, y, clip.ColorAt(x, y), clip.AlphaAt(x, y));
                }
            }
        }
    }
    // The aimed drop's caption is the right-hand part of the crossfire drop's line: the line
    // reads "AIMED DROP" from x 42, and the crossfire's left 41 columns carry "CROSS FIRE" in
    // bold gold on two lines, so the whole line names the crossfire attack and the right-hand
    // part alone still names the aimed drop.
    {
        const SpriteRect& line = rects[6];
        Canvas clip(line.right, line.bottom);
        PaintCaption(clip, line, {"AIMED DROP"}, Ramp::Red, rects[0].left);
        SpriteRect word = {line.left, line.top, rects[0].left - 1, line.bottom};
        PaintCaption(clip, word, {"CROSS", "FIRE"}, Ramp::Gold, word.left);
        for (int y = line.top; y < line.bottom; ++y) {
            for (int x = line.left; x < line.right; ++x) {
                if (clip.AlphaAt(x, y) > 0) {
                    canvas.Put(x, y, clip.ColorAt(x, y), clip.AlphaAt(x, y));
                }
            }
        }
    }
    PaintWord(canvas, layout::kWin, "WIN", Ramp::Red);
    PaintWord(canvas, layout::kLose, "LOSE", Ramp::Sky);
    return canvas.Quantize();
}

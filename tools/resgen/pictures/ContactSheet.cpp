// The contact sheet: every bitmap at twice its size with its id, and the rectangles the game
// copies from it outlined, for checking the pictures by eye.
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/image/StrokeFont.h"
#include "tools/resgen/pictures/PictureArt.h"
#include "tools/resgen/pictures/SpriteLayout.h"
#include "tools/resgen/pictures/TextStyles.h"

#include <algorithm>
#include <string>

namespace {

// Lays the generated bitmaps out in rows on one indexed image, each doubled in size under a text
// label. PaintContactSheet first builds two views of its own, the status frame enlarged and the
// about picture mapped to the game palette, then goes over the rows twice, once to measure and
// once to paint. Both passes must skip missing ids and use the same spacing, because the sheet is
// allocated from the first one's result. Label and Place write straight into that sheet, and
// RectsOf supplies the outlines from the shared layout constants.
constexpr std::uint8_t kOutline = 253;      // the static magenta
constexpr std::uint8_t kGaugeOutline = 250; // the static green

// Rectangles are in bitmap pixels, with right and bottom one past the last pixel. An id without a
// case gives an empty list, so its picture is placed without outlines.
std::vector<SpriteRect> RectsOf(int id) {
    std::vector<SpriteRect> out;
    switch (id) {
    case 131:
        for (const SpriteRect& r : layout::kShip1Frames) {
            out.push_back(r);
            // The second box has the same columns and size, kHitOffset rows lower, so changing
            // that constant moves all these second boxes together.
            out.push_back(
                {r.left, r.top + layout::kHitOffset, r.right, r.bottom + layout::kHitOffset});
        }
        for (const SpriteRect& r : layout::kShip2Frames) {
            out.push_back(r);
            out.push_back(
                {r.left, r.top + layout::kHitOffset, r.right, r.bottom + layout::kHitOffset});
        }
        out.push_back(layout::kShield);
        out.push_back(layout::kLargeExplosion);
        out.push_back(layout::kSmallExplosion);
        break;
    case 135:
        for (const SpriteRect& r : layout::kShotKinds) {
            out.push_back(r);
        }
        out.push_back(layout::kBeam);
        out.push_back(layout::kDivider);
        break;
    case 152:
        for (int d = 0; d < 10; ++d) {
            int x = layout::kWinDigitX[static_cast<std::size_t>(d)];
            out.push_back({x, layout::kWinDigitTop, x + layout::kWinDigitWidth,
                           layout::kWinDigitTop + layout::kWinDigitHeight});
            // The small digits of one value share their columns in every row; only the top
            // differs.
            for (int top : layout::kSmallDigitTop) {
                int sx = layout::SmallDigitX(d);
                out.push_back(
                    {sx, top, sx + layout::kSmallDigitWidth, top + layout::kSmallDigitHeight});
            }
        }
        for (int top : layout::kStripTop) {
            // 201 columns match what Strip in HudArt.cpp paints: 0 to 99 are the fill and 100 to
            // 200 the track.
            out.push_back({0, top, 201, top + layout::kStripRows});
        }
        break;
    case 158:
        for (const SpriteRect& r : layout::kEnemyFrames) {
            out.push_back(r);
        }
        out.push_back(layout::kExplosionPicture);
        out.push_back(layout::kLauncher);
        break;
    case 159:
        for (std::size_t i = 0; i < layout::kCaptions.size(); ++i) {
            // The caption at index 1 gets no outline; the others do.
            if (i != 1) {
                out.push_back(layout::kCaptions[i]);
            }
        }
        out.push_back(layout::kWin);
        out.push_back(layout::kLose);
        break;
    case 161:
        out.push_back(layout::kLogo);
        out.push_back(layout::kLoading);
        break;
    case 170:
        for (const SpriteRect& r : layout::kCreditBands) {
            out.push_back(r);
        }
        break;
    default:
        break;
    }
    return out;
}

// The picture at twice its size, its rectangles outlined just outside their pixels.
void Place(IndexedImage& sheet, const IndexedImage& img, int x0, int y0,
           const std::vector<SpriteRect>& rects, std::uint8_t outline) {
    std::uint8_t back = static_cast<std::uint8_t>(GamePalette::Get().ShadeIndex(Ramp::Night, 0.1f));
    // Every picture pixel is painted over this, so the backdrop remains only as a border 2 pixels
    // wide.
    sheet.FillRect(x0 - 2, y0 - 2, x0 + img.Width() * 2 + 2, y0 + img.Height() * 2 + 2, back);
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            sheet.FillRect(x0 + 2 * x, y0 + 2 * y, x0 + 2 * x + 2, y0 + 2 * y + 2, img.At(x, y));
        }
    }
    for (const SpriteRect& r : rects) {
        // The outline takes the first and last sheet pixels of the doubled rectangle. Left 5 and
        // right 71 give columns 10 to 141 from x0, so half of each edge pixel still shows its own
        // colour.
        int l = x0 + 2 * r.left, t = y0 + 2 * r.top, rr = x0 + 2 * r.right - 1,
            b = y0 + 2 * r.bottom - 1;
        for (int x = l; x <= rr; ++x) {
            sheet.Set(x, t, outline);
            sheet.Set(x, b, outline);
        }
        for (int y = t; y <= b; ++y) {
            sheet.Set(l, y, outline);
            sheet.Set(rr, y, outline);
        }
    }
}

void Label(IndexedImage& sheet, const std::string& text, int x, int y) {
    // The canvas is as wide as the sheet and is laid down at column 0, so x is a sheet column. Its
    // 24 rows fit in the 26 that the caller keeps for a label.
    Canvas c(sheet.Width(), 24);
    TextLayout tl;
    tl.unit = 2.2f;
    tl.weight = 1.3f;
    TextStyle st = textstyle::Gradient(Ramp::Cream, 1.0f, 0.8f, Rgb{40, 44, 96}, 1.0f);
    DrawText(c, text, x, 3, tl, st);
    c.QuantizeInto(sheet, 0, y);
}

} // namespace

IndexedImage PaintContactSheet(const std::vector<std::pair<int, IndexedImage>>& bitmaps,
                               const IndexedImage& about, const std::vector<Rgb8>& aboutTable) {
    const int margin = 16;
    const int labelH = 26;
    // Rows of ids; each row is as tall as its tallest picture.
    const std::vector<std::vector<int>> rows = {
        {131, 152, 158}, {159, 135}, {161, 170}, {164, 175}};
    // Gives the first bitmap with this id, or null when there is none. The pointer refers into the
    // caller's vector.
    auto find = [&](int id) -> const IndexedImage* {
        for (const auto& [bid, img] : bitmaps) {
            if (bid == id) {
                return &img;
            }
        }
        return nullptr;
    };
    // The enlarged status sheet as the game shows it, with the gauge areas outlined.
    IndexedImage statusSheet(240, 12);
    if (const IndexedImage* st = find(175)) {
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 240; ++x) {
                // Nearest-pixel enlargement by integer division. With a bitmap 10 rows high, sheet
                // rows 0 and 1 both read row 0, rows 6 and 7 both read row 5, and the other rows
                // are read once.
                statusSheet.Set(x, y, st->At(x * st->Width() / 240, y * st->Height() / 12));
            }
        }
    }
    // The about picture in the game palette's nearest colours.
    IndexedImage aboutGame(about.Width(), about.Height());
    for (int y = 0; y < about.Height(); ++y) {
        for (int x = 0; x < about.Width(); ++x) {
            // The mask keeps the index within 0 to 15, so the table must hold 16 colours. Pure
            // black becomes index 0, not the nearest opaque colour.
            Rgb c = FromRgb8(aboutTable[about.At(x, y) & 15]);
            aboutGame.Set(x, y, c.r + c.g + c.b == 0 ? 0 : GamePalette::Get().NearestOpaque(c));
        }
    }
    int width = 0;
    int height = margin;
    for (const auto& row : rows) {
        int w = margin;
        int h = 0;
        for (int id : row) {
            const IndexedImage* img = find(id);
            if (img) {
                w += img->Width() * 2 + margin;
                h = std::max(h, img->Height() * 2);
            }
        }
        if (row.back() == 175) {
            // Reserves room for the three pictures stacked under 175: three labels, a status
            // bitmap of up to 20 rows doubled, the 12-row view doubled, the about picture doubled
            // and the gaps.
            h = std::max(h, 3 * labelH + 20 * 2 + 24 + about.Height() * 2 + 3 * margin);
            w += 0;
        }
        // The spare 520 columns cover what the sum leaves out, such as the 240-column status view:
        // doubled it takes 480, against 466 for a bitmap 233 wide.
        width = std::max(width, w + 520);
        height += labelH + h + margin;
    }
    IndexedImage sheet(
        width, height,
        static_cast<std::uint8_t>(GamePalette::Get().ShadeIndex(Ramp::Night, 0.35f)));
    int y = margin;
    for (const auto& row : rows) {
        int x = margin;
        int h = 0;
        for (int id : row) {
            const IndexedImage* img = find(id);
            if (!img) {
                continue;
            }
            // This branch stacks its pictures downward and leaves x alone, so 175 has to stay last
            // in its row; the measuring pass also looks for it there.
            if (id == 175) {
                int yy = y;
                Label(sheet,
                      "175  " + std::to_string(img->Width()) + "X" + std::to_string(img->Height()),
                      x, yy);
                Place(sheet, *img, x, yy + labelH, {}, kOutline);
                yy += labelH + img->Height() * 2 + margin;
                Label(sheet, "175 AS SHOWN 240X12, GAUGES", x, yy);
                // These are pixels of the enlarged 240x12 view, not of the bitmap it is made from.
                std::vector<SpriteRect> gauges = {
                    {5, 1, 71, 11}, {85, 1, 153, 11}, {165, 1, 235, 11}};
                Place(sheet, statusSheet, x, yy + labelH, gauges, kGaugeOutline);
                yy += labelH + 24 + margin;
                Label(sheet, "165  120X55 4-BIT", x, yy);
                Place(sheet, aboutGame, x, yy + labelH, {}, kOutline);
                yy += labelH + aboutGame.Height() * 2;
                // The label height comes off because the end of the row adds it again for every
                // row.
                h = std::max(h, yy - y - labelH);
                continue;
            }
            Label(sheet,
                  std::to_string(id) + "  " + std::to_string(img->Width()) + "X" +
                      std::to_string(img->Height()),
                  x, y);
            Place(sheet, *img, x, y + labelH, RectsOf(id), kOutline);
            x += img->Width() * 2 + margin;
            h = std::max(h, img->Height() * 2);
        }
        y += labelH + h + margin;
    }
    return sheet;
}

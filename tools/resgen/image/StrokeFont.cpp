/*
 * Measures text and paints it from a built-in table of stroke glyphs, which is parsed once, on the
 * first lookup. Glyphs stay in grid units; TextMask maps each pixel back into that grid and turns
 * its distance to the nearest stroke into coverage. TextWidth and TextMask both step by Advance,
 * so measured and drawn positions agree. DrawText widens the mask for the outlines and blends the
 * layers from back to front.
 */
#include "tools/resgen/image/StrokeFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

namespace {

struct Segment {
    float x0, y0, x1, y1;
};

struct Glyph {
    std::vector<Segment> segments;
    float width = 4.0f; // in units
};

// Polylines separated by '|', points "x,y" separated by spaces; a single point is a dot.
const std::map<char, const char*>& GlyphSource() {
    // x runs right from 0 to 4 and y down from 0 to 6; the comma's tail goes below, to 6.8.
    // Letters need upper-case keys, because FindGlyph converts before it looks up.
    static const std::map<char, const char*> source = {
        {'A', "0,6 0,1.5 1.5,0 2.5,0 4,1.5 4,6|0,3.5 4,3.5"},
        {'B', "0,0 3,0 4,1 4,2 3,3 0,3|3,3 4,4 4,5 3,6 0,6 0,0"},
        {'C', "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5"},
        {'D', "0,0 2.5,0 4,1.5 4,4.5 2.5,6 0,6 0,0"},
        {'E', "4,0 0,0 0,6 4,6|0,3 3,3"},
        {'F', "4,0 0,0 0,6|0,3 3,3"},
        {'G', "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.5 2.2,3.5"},
        {'H', "0,0 0,6|4,0 4,6|0,3 4,3"},
        {'I', "1,0 3,0|2,0 2,6|1,6 3,6"},
        {'J', "4,0 4,5 3,6 1,6 0,5"},
        {'K', "0,0 0,6|4,0 1,3 0,3|1,3 4,6"},
        {'L', "0,0 0,6 4,6"},
        {'M', "0,6 0,0 2,3 4,0 4,6"},
        {'N', "0,6 0,0 4,6 4,0"},
        {'O', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
        {'P', "0,6 0,0 3,0 4,1 4,2 3,3 0,3"},
        {'Q', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|2.5,4.5 4,6"},
        {'R', "0,6 0,0 3,0 4,1 4,2 3,3 0,3|2,3 4,6"},
        {'S', "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5"},
        {'T', "0,0 4,0|2,0 2,6"},
        {'U', "0,0 0,5 1,6 3,6 4,5 4,0"},
        {'V', "0,0 0,3 2,6 4,3 4,0"},
        {'W', "0,0 0,6 2,4 4,6 4,0"},
        {'X', "0,0 0,0.5 4,5.5 4,6|4,0 4,0.5 0,5.5 0,6"},
        {'Y', "0,0 0,1 2,3 4,1 4,0|2,3 2,6"},
        {'Z', "0,0 4,0 4,0.5 0,5.5 0,6 4,6"},
        {'0', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|1.2,4.2 2.8,1.8"},
        {'1', "0.8,1.2 2,0 2,6|0.8,6 3.2,6"},
        {'2', "0,1 1,0 3,0 4,1 4,2.2 0,5.5 0,6 4,6"},
        {'3', "0,1 1,0 3,0 4,1 4,2 3,3 1.5,3|3,3 4,4 4,5 3,6 1,6 0,5"},
        {'4', "3,6 3,0 0,4 0,4.2 4,4.2"},
        {'5', "4,0 0,0 0,3 3,3 4,4 4,5 3,6 0,6"},
        {'6', "3.5,0 1,0 0,1 0,5 1,6 3,6 4,5 4,4 3,3 0,3"},
        {'7', "0,0 4,0 4,1 2,3.5 2,6"},
        {'8', "1,0 3,0 4,1 4,2 3,3 1,3 0,2 0,1 1,0|1,3 3,3 4,4 4,5 3,6 1,6 0,5 0,4 1,3"},
        {'9', "4,3 1,3 0,2 0,1 1,0 3,0 4,1 4,5 3,6 0.5,6"},
        {'-', "0.8,3 3.2,3"},
        {'.', "2,6"},
        {',', "2,5.6 1.4,6.8"},
        {'!', "2,0 2,4|2,6"},
        {'?', "0,1 1,0 3,0 4,1 4,2 2,3.4 2,4|2,6"},
        {':', "2,1.8|2,5.2"},
        {'/', "4,0 0,6"},
        {'\'', "2,0 2,1.5"},
        {'*', "0.6,1.6 3.4,4.4|3.4,1.6 0.6,4.4"}, // drawn as a multiplication cross
        {'+', "2,1.5 2,4.5|0.5,3 3.5,3"},
        {'&', "4,6 1,2 1,1 2,0 3,1 3,2 0,4 0,5 1,6 2,6 4,4"},
        {'(', "2.5,0 1.5,1 1.5,5 2.5,6"},
        {')', "1.5,0 2.5,1 2.5,5 1.5,6"},
        {'#', "1.3,0.5 1.3,5.5|2.7,0.5 2.7,5.5|0,2 4,2|0,4 4,4"},
    };
    return source;
}

// Returns null for characters without a glyph, the space among them. The map is not changed after
// the first call has filled it, so the returned pointers stay valid.
const Glyph* FindGlyph(char c) {
    static std::map<char, Glyph> glyphs;
    static bool parsed = false;
    if (!parsed) {
        parsed = true;
        for (const auto& [ch, text] : GlyphSource()) {
            Glyph g;
            std::stringstream lines(text);
            std::string line;
            while (std::getline(lines, line, '|')) {
                std::stringstream points(line);
                std::string point;
                std::vector<std::pair<float, float>> pts;
                while (points >> point) {
                    auto comma = point.find(',');
                    pts.emplace_back(std::stof(point.substr(0, comma)),
                                     std::stof(point.substr(comma + 1)));
                }
                if (pts.size() == 1) {
                    // Repeating the point makes a segment of zero length, which SegmentDistance
                    // accepts, so a dot comes out as a spot as wide as a stroke.
                    pts.push_back(pts[0]);
                }
                for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                    g.segments.push_back(
                        {pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second});
                }
            }
            glyphs[ch] = g;
        }
    }
    // toupper is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto it = glyphs.find(u);
    return it == glyphs.end() ? nullptr : &it->second;
}

// Distance to the closest point of the segment. Clamping t gives strokes round ends: from (6,0) to
// the segment (0,0)-(4,0), t is 24 / 16 = 1.5, clamped to 1, and the distance is 2. A zero length
// takes t = 0 to avoid dividing by zero.
float SegmentDistance(float px, float py, const Segment& s) {
    float dx = s.x1 - s.x0;
    float dy = s.y1 - s.y0;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / len2, 0.0f, 1.0f) : 0;
    float qx = s.x0 + dx * t - px;
    float qy = s.y0 + dy * t - py;
    return std::sqrt(qx * qx + qy * qy);
}

// Pen movement in grid units. A space is a flat 3, without weight or spacing; a character with no
// glyph still takes a full letter's room and leaves a gap.
float Advance(char c, const TextLayout& layout) {
    if (c == ' ') {
        return 3.0f;
    }
    const Glyph* g = FindGlyph(c);
    float w = g ? g->width : 4.0f;
    if (c == '.' || c == ',' || c == '!' || c == ':' || c == '\'' || c == 'I' || c == '1' ||
        c == 'i') {
        w = 4.0f; // the narrow glyphs keep the grid so that columns line up
    }
    return w + layout.weight + layout.spacing;
}

} // namespace

int TextWidth(const std::string& text, const TextLayout& layout) {
    float w = 0;
    for (char c : text) {
        w += Advance(c, layout);
    }
    if (!text.empty()) {
        // No spacing follows the last letter. With the default layout "AB" is 6 + 6 - 0.8 = 11.2
        // units, and at 4 pixels per unit 44.8, rounded up to 45.
        w -= layout.spacing;
    }
    // Room for the tops of the last letter, which lean right by slant for each of the 6 units of
    // height.
    w += 6.0f * layout.slant;
    return static_cast<int>(std::ceil(w * layout.unit * layout.stretchX));
}

int TextHeight(const TextLayout& layout) {
    return static_cast<int>(std::ceil((6.0f + layout.weight) * layout.unit));
}

Mask TextMask(const std::string& text, const TextLayout& layout, int margin) {
    int w = TextWidth(text, layout) + 2 * margin;
    int h = TextHeight(layout) + 2 * margin + static_cast<int>(layout.unit); // room for ','
    Mask mask(w, h);
    const float half = layout.weight * 0.5f;
    const int ss = 4; // supersampling per axis
    float penX = 0;
    for (char c : text) {
        const Glyph* g = FindGlyph(c);
        if (g != nullptr) {
            // Pixel box of this glyph.
            float gx0 = (penX + 0) * layout.unit * layout.stretchX + static_cast<float>(margin);
            float gw =
                (g->width + layout.weight + 6.0f * layout.slant) * layout.unit * layout.stretchX;
            int x0 = static_cast<int>(std::floor(gx0)) - 1;
            int x1 = static_cast<int>(std::ceil(gx0 + gw)) + 1;
            // Distance from a point in pixels to the glyph's strokes, in grid units.
            auto distance = [&](float fx, float fy) {
                // Subtracting half moves the strokes' outer edge, not their centre line, onto the
                // margin.
                float uy = (fy - static_cast<float>(margin)) / layout.unit - half;
                // This maps pixels back to the grid, so the slant is subtracted. The baseline at
                // uy = 6 stays put; with slant 0.18 the top at uy = 0 is shifted right by 1.08
                // units.
                float ux = (fx - gx0) / (layout.unit * layout.stretchX) - half -
                           (6.0f - uy) * layout.slant;
                float best = 1e9f;
                for (const Segment& s : g->segments) {
                    best = std::min(best, SegmentDistance(ux, uy, s));
                }
                return best;
            };
            // A pixel whose centre is far from the stroke edge is wholly in or out; only the
            // pixels along the edge are sampled finely.
            float reach = 0.75f / (layout.unit * std::min(1.0f, layout.stretchX)) + 0.01f;
            int y0 = std::max(0, margin - 1);
            int y1 = std::min(h, margin + TextHeight(layout) + static_cast<int>(layout.unit) + 2);
            for (int py = y0; py < y1; ++py) {
                for (int px = std::max(0, x0); px < std::min(w, x1); ++px) {
                    float centre =
                        distance(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
                    float v = 0.0f;
                    // reach is slightly more than half a pixel's diagonal, in grid units. With
                    // unit 4, stretchX 1 and weight 1.2 it is 0.1975, so centres within 0.4025 of
                    // a stroke are full and those from 0.7975 on are empty.
                    if (centre <= half - reach) {
                        v = 1.0f;
                    } else if (centre < half + reach) {
                        int inside = 0;
                        for (int sy = 0; sy < ss; ++sy) {
                            for (int sx = 0; sx < ss; ++sx) {
                                float fx =
                                    static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / ss;
                                float fy =
                                    static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / ss;
                                if (distance(fx, fy) <= half) {
                                    ++inside;
                                }
                            }
                        }
                        v = static_cast<float>(inside) / (ss * ss);
                    }
                    if (v > 0.0f) {
                        // Boxes of neighbouring letters overlap when the slant is larger than the
                        // spacing allows for, so the greater coverage is kept rather than the
                        // later one.
                        mask.Set(px, py, std::max(mask.At(px, py), v));
                    }
                }
            }
        }
        // The pen moves even when nothing was drawn, just as in TextWidth.
        penX += Advance(c, layout);
    }
    return mask;
}

int DrawText(Canvas& canvas, const std::string& text, int x, int y, const TextLayout& layout,
             const TextStyle& style) {
    // Room on every side for both outlines and the shadow: radii 1.6 and 1.2 with a shadow offset
    // of 2 give 3 + 2 + 2 = 7.
    int margin = static_cast<int>(std::ceil(style.outlineRadius + style.outerRadius)) + 2 +
                 std::max(std::abs(style.shadowDx), std::abs(style.shadowDy));
    Mask mask = TextMask(text, layout, margin);
    Mask outline = mask.Dilated(style.outlineRadius);
    Mask outer = style.outerRadius > 0 ? outline.Dilated(style.outerRadius) : Mask();
    // The shadow is cast by the widest outline in use, not by the bare letters.
    const Mask& back = style.outerRadius > 0 ? outer : outline;
    int ox = x - margin;
    int oy = y - margin;
    float textTop = static_cast<float>(margin);
    float textHeight = 6.0f * layout.unit + layout.weight * layout.unit;
    bool shadow = style.shadowDx != 0 || style.shadowDy != 0;
    for (int my = 0; my < mask.Height(); ++my) {
        for (int mx = 0; mx < mask.Width(); ++mx) {
            int cx = ox + mx;
            int cy = oy + my;
            if (shadow) {
                // Near the border these coordinates can fall outside the mask, such as -1 for mx =
                // 0 and shadowDx = 1, so At has to accept them.
                float s = back.At(mx - style.shadowDx, my - style.shadowDy);
                if (s > 0) {
                    // Coverage from one half up becomes solid and only the fainter fringe stays
                    // soft. The outlines do the same, while the fill keeps its exact coverage to
                    // blend smoothly into them.
                    canvas.Blend(cx, cy, style.shadow, s >= 0.5f ? 1.0f : s);
                }
            }
            if (style.outerRadius > 0) {
                float o = outer.At(mx, my);
                if (o > 0) {
                    canvas.Blend(cx, cy, style.outerOutline, o >= 0.5f ? 1.0f : o);
                }
            }
            float o = outline.At(mx, my);
            if (o > 0) {
                canvas.Blend(cx, cy, style.outline, o >= 0.5f ? 1.0f : o);
            }
            float f = mask.At(mx, my);
            if (f > 0) {
                // The clamp holds t at 1 for the comma's tail, which hangs below the letters.
                // style.fill must be set, since calling an empty std::function throws.
                float t = Clamp01((static_cast<float>(my) - textTop) / textHeight);
                canvas.Blend(cx, cy, style.fill(t, cx), f);
            }
        }
    }
    return TextWidth(text, layout);
}

int DrawTextCentered(Canvas& canvas, const std::string& text, int cx, int y,
                     const TextLayout& layout, const TextStyle& style) {
    int w = TextWidth(text, layout);
    // Only the letters are centred, without outline or shadow: a width of 45 at cx = 100 starts at
    // 78 and ends at 122.
    return DrawText(canvas, text, cx - w / 2, y, layout, style);
}

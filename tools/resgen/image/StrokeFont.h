#pragma once

#include "tools/resgen/image/Canvas.h"
#include "tools/resgen/image/Mask.h"

#include <functional>
#include <string>

// The game's display lettering: every glyph is a few strokes on a grid 4 units wide and 6
// high, with cut corners, drawn as thick lines. Upper-case letters, digits and a little
// punctuation; lower-case is drawn as upper-case.
struct TextLayout {
    float unit = 4.0f;    // pixels per grid unit
    float weight = 1.2f;  // stroke thickness in units
    float slant = 0.0f;   // units of shift to the right per unit of height
    float spacing = 0.8f; // extra units between letters
    float stretchX = 1.0f;
};

// Width and height in pixels of text laid out this way.
int TextWidth(const std::string& text, const TextLayout& layout);
int TextHeight(const TextLayout& layout);

// The text's coverage, with margin pixels free around it.
Mask TextMask(const std::string& text, const TextLayout& layout, int margin);

struct TextStyle {
    // Fill colour by vertical position t (0 top of the letters to 1 bottom) and column x.
    std::function<Rgb(float t, int x)> fill;
    Rgb outline{20, 20, 40};
    float outlineRadius = 1.0f;
    Rgb shadow{10, 10, 26};
    int shadowDx = 0;
    int shadowDy = 0; // no shadow when both are 0
    // A second, outer outline (0 for none).
    Rgb outerOutline{0, 0, 0};
    float outerRadius = 0.0f;
};

// Paints styled text with its top-left letter corner at (x, y); the outline and shadow reach
// outside that box. Returns the width painted.
int DrawText(Canvas& canvas, const std::string& text, int x, int y, const TextLayout& layout,
             const TextStyle& style);
// Centred on column cx.
int DrawTextCentered(Canvas& canvas, const std::string& text, int cx, int y,
                     const TextLayout& layout, const TextStyle& style);

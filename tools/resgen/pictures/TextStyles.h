#pragma once

#include "tools/resgen/image/Palette.h"
#include "tools/resgen/image/StrokeFont.h"

// The lettering looks shared by the captions, the title, the credits and the logo.
namespace textstyle {

// Chrome: light sky above a bright horizon line, a darker ground below that brightens again
// toward the bottom, in the colours of a ramp.
inline TextStyle Chrome(Ramp ramp, Rgb outline, float outlineRadius) {
    TextStyle s;
    s.fill = [ramp](float t, int) {
        const GamePalette& pal = GamePalette::Get();
        if (t < 0.48f) {
            return Mix(Rgb{255, 255, 255}, pal.Shade(ramp, 0.75f), t / 0.48f);
        }
        if (t < 0.56f) {
            return pal.Shade(ramp, 0.3f);
        }
        return Mix(pal.Shade(ramp, 0.45f), pal.Shade(ramp, 0.95f), (t - 0.56f) / 0.44f);
    };
    s.outline = outline;
    s.outlineRadius = outlineRadius;
    return s;
}

// A plain top-to-bottom gradient between two points of a ramp.
inline TextStyle Gradient(Ramp ramp, float top, float bottom, Rgb outline, float outlineRadius) {
    TextStyle s;
    s.fill = [ramp, top, bottom](float t, int) {
        return GamePalette::Get().Shade(ramp, top + (bottom - top) * t);
    };
    s.outline = outline;
    s.outlineRadius = outlineRadius;
    return s;
}

} // namespace textstyle

#pragma once

#include "tools/resgen/image/Canvas.h"
#include "tools/resgen/image/Palette.h"

#include <functional>

// One point of a sprite modelled as a relief: solid or not, its height above the ground plane,
// and what it is made of.
struct ReliefPoint {
    bool solid = false;
    float z = 0;
    int material = 0;
};

// How a material is lit: a ramp and the range of it used from shadow to light, plus how much
// it shines (specular) and glows on its own.
struct ReliefMaterial {
    Ramp ramp = Ramp::Steel;
    float dark = 0.1f;
    float light = 0.9f;
    float shine = 0.5f;
    float glow = 0.0f; // 1: lit by itself, ignores the light
};

struct ReliefView {
    float roll = 0.0f;   // radians about the vertical (nose to tail) axis; positive leans right
    float scaleX = 1.0f; // horizontal squeeze after the roll
    float lightX = -0.55f, lightY = -0.7f, lightZ = 0.48f;
    float rim = 0.32f; // how far silhouette pixels are pulled toward the ramp's dark end
};

// Renders the relief sampled by model(x, y), with x from -halfWidth to halfWidth and y from 0
// to height (model units are output pixels before the roll), into canvas at the box whose
// top-left is (left, top) and whose width is boxWidth (the model's centre lands on the box's
// centre). Silhouette pixels get a rim that stays visible on black.
void RenderRelief(Canvas& canvas, int left, int top, int boxWidth, int boxHeight, float halfWidth,
                  const std::function<ReliefPoint(float, float)>& model,
                  const std::function<ReliefMaterial(int)>& materials, const ReliefView& view);

#pragma once

#include "host/video/Geometry.h"

// The window's picture is two playfields of 240x320 side by side: 480x320 at its own size.
constexpr int PICTURE_WIDTH = 480;
constexpr int PICTURE_HEIGHT = 320;

// Where the picture goes in a client area of width by height pixels, by the view options:
// - neither: the whole area (the playfields stretched, as the game always has);
// - keepAspect: the largest 3:2 rectangle that fits, centred;
// - wholeMultiples: 480 and 320 times whole numbers, as large as fits, centred (with
//   keepAspect one number for both sides); an area too small for one whole multiple gets what
//   the other options give it in that direction.
// The area around the rectangle is left black.
host::Rect PictureRect(int width, int height, bool keepAspect, bool wholeMultiples);

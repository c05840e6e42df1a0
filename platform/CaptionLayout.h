#pragma once

#include "host/video/Geometry.h"

// Where the caption sheet (BITMAP_CAPTIONS) holds each picture, in sheet pixels. The match
// copies from these places and the resource generator paints at them, so a new caption is
// placed here once.

// The specials' captions, by caption number; caption 1 has no picture and is never shown.
constexpr int CAPTION_COUNT = 11;
constexpr host::Rect CAPTION_RECTS[CAPTION_COUNT] = {
    {42, 310, 235, 339}, {0, 0, 0, 0},       {1, 155, 164, 181}, {1, 129, 223, 155},
    {1, 1, 238, 26},     {1, 80, 234, 105},  {1, 308, 235, 339}, {1, 184, 238, 257},
    {1, 27, 234, 52},    {1, 256, 238, 308}, {1, 53, 235, 78},
};

// The end of a round: the winner's and the loser's words.
constexpr host::Rect CAPTION_WIN_RECT = {242, 0, 412, 62};
constexpr host::Rect CAPTION_LOSE_RECT = {246, 65, 466, 123};

#pragma once

#include "host/bmp/DecodedBitmap.h"
#include "host/video/PaletteEntry.h"

#include <cstdint>

class CSurface;

// Result of a bitmap copy that could not be done (E_FAIL, as the game's drawing calls return).
constexpr int BITMAP_E_FAIL = static_cast<int>(0x80004005u);

// Fills 256 entries with the sheet palette of a bitmap resource ("#131"): the default colour
// cube, then entries 10-245 from the bitmap and references to the static colours elsewhere.
// Returns false (the cube only) when there is no such resource or it cannot be read.
bool CreateSheetPalette(const char* bitmapName, host::PaletteEntry* out);

// Copies a bitmap resource over the whole surface, stretching it. 0 on success.
int LoadBitmapIntoSurface(CSurface& surface, int bitmapId);

// Copies the bitmap's rectangle (x, y, width, height; a width or height of 0 means the
// bitmap's own) over the whole surface, stretching it, each pixel as the surface's nearest
// colour. 0 on success; BITMAP_E_FAIL without a bitmap or surface, or for a rectangle that
// is not inside the bitmap.
int CopyBitmapToSurface(CSurface& surface, const host::DecodedBitmap* bitmap, int x, int y,
                        int width, int height);

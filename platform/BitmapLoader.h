#pragma once

#include "host/video/PaletteEntry.h"

#include <cstdint>

class CSurface;

// Fills 256 entries with the sheet palette of a bitmap resource ("#131"): the default colour
// cube, then entries 10-245 from the bitmap and references to the static colours elsewhere.
// Returns false (the cube only) when there is no such resource.
bool CreateSheetPalette(const char* bitmapName, host::PaletteEntry* out);

// Copies a bitmap resource over the whole surface, stretching it. 0 on success.
int LoadBitmapIntoSurface(CSurface& surface, int bitmapId);

// Copies the bitmap's rectangle (x, y, width, height; 0 means the bitmap's own) over the
// whole surface, stretching it. 0 on success.
int CopyBitmapToSurface(CSurface& surface, const std::uint8_t* bmp, std::size_t size, int x, int y,
                        int width, int height);

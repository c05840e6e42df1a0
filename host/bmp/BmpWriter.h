#pragma once

#include "host/bmp/DecodedBitmap.h"

#include <cstdint>
#include <vector>

namespace host {

// How WriteBmp lays the file out. The defaults give the plain form the game's resources use:
// 8-bit, rows bottom-up, a 40-byte info header and all 256 colours.
struct BmpWriteOptions {
    int bitsPerPixel = 8;     // 8 or 4
    bool topDown = false;     // rows from the top (negative height)
    int infoHeaderSize = 40;  // 40 or larger; the extra bytes are zero
    int colourCount = 0;      // entries written; 0 means all the depth allows
    bool fileHeader = true;   // false gives the packed form of a resource
    int importantColours = 0; // the header's count of important colours; 0 means all
};

// Encodes a bitmap; its pixels must fit the depth (below 16 for 4-bit). Empty on bad input.
std::vector<std::uint8_t> WriteBmp(const DecodedBitmap& bitmap,
                                   const BmpWriteOptions& options = {});

} // namespace host

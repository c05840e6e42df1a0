#pragma once

#include "host/bmp/DecodedBitmap.h"

#include <cstddef>
#include <cstdint>

namespace host {

// Largest width or height of a picture the game loads; anything larger is refused.
constexpr int BMP_MAX_SIDE = 1024;

// Reads an uncompressed 8-bit or 4-bit bitmap, either a whole file ("BM" and its file header)
// or a packed bitmap as resources hold it (the info header first, pixels right after the
// colour table). The colour table starts right after the info header, whose size is its first
// field; rows may run bottom-up or top-down and are padded to 4 bytes. Returns null on
// success, otherwise a short English reason; nothing outside data[0..size) is read, and out
// is left untouched on failure.
const char* ReadBmp(const std::uint8_t* data, std::size_t size, DecodedBitmap* out);

} // namespace host

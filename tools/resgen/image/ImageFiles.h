#pragma once

#include "tools/resgen/image/Color.h"
#include "tools/resgen/image/IndexedImage.h"

#include <cstdint>
#include <vector>

// A BMP file (14-byte file header, 40-byte info header, colour table, bottom-up rows padded to
// four bytes, no compression) of an 8-bit picture with a 256-entry table, written by
// host/bmp/BmpWriter. Empty when the picture does not fit the depth.
std::vector<std::uint8_t> EncodeBmp8(const IndexedImage& image, const std::vector<Rgb8>& table);
// The same with 4 bits per pixel and a 16-entry table; indices must be below 16.
std::vector<std::uint8_t> EncodeBmp4(const IndexedImage& image, const std::vector<Rgb8>& table);

// A PNG of 8-bit RGBA pixels (red, green, blue, alpha per pixel, top row first), written and
// compressed by host/png/PngWriter.
std::vector<std::uint8_t> EncodePngRgba(int width, int height,
                                        const std::vector<std::uint8_t>& rgba);

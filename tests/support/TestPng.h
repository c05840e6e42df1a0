#pragma once

// Reads a PNG file back for tests, through libpng's own reader, as 8-bit RGBA pixels
// (opaque where the file has no alpha):
//
//   TestPng png = ReadTestPng(bytes);
//   ASSERT_TRUE(png.ok);
//   std::uint8_t alpha = png.rgba[(y * png.width + x) * 4 + 3];

#include <cstdint>
#include <vector>

struct TestPng {
    bool ok = false;
    int width = 0;
    int height = 0;
    int colourType = -1;            // as the file's header has it (2 RGB, 6 RGBA)
    std::vector<std::uint8_t> rgba; // width * height * 4, row 0 at the top
};

TestPng ReadTestPng(const std::vector<std::uint8_t>& file);

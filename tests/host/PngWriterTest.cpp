// PNG files as the generator's icons and the headless driver's pictures are written, read back
// with libpng's own reader.
#include "host/png/PngWriter.h"

#include "support/TestPng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pixels that change along both axes and in every channel, so that a swapped channel, a
// dropped row or a filter applied wrongly shows.
Bytes Pattern(int width, int height, int channels) {
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                pixels.push_back(static_cast<std::uint8_t>(x * 37 + y * 11 + c * 70 + x * y));
            }
        }
    }
    return pixels;
}

TEST(PngWriter, ReadsBackPixelForPixel) {
    struct Case {
        int width, height, channels, colourType;
    };
    const Case cases[] = {{1, 1, 4, 6}, {7, 3, 4, 6}, {5, 9, 3, 2}, {320, 2, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " channels " +
                     std::to_string(c.channels));
        const Bytes pixels = Pattern(c.width, c.height, c.channels);
        const TestPng png = ReadTestPng(host::WritePng(c.width, c.height, c.channels, pixels));
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        EXPECT_EQ(png.colourType, c.colourType);
        Bytes expected;
        for (std::size_t i = 0; i < pixels.size(); i += static_cast<std::size_t>(c.channels)) {
            expected.insert(expected.end(), pixels.begin() + static_cast<std::ptrdiff_t>(i),
                            pixels.begin() + static_cast<std::ptrdiff_t>(i) + 3);
            expected.push_back(c.channels == 4 ? pixels[i + 3] : 255);
        }
        EXPECT_EQ(png.rgba, expected);
    }
}

TEST(PngWriter, CompressesAndGivesTheSameBytesEachTime) {
    // An icon-like picture: a flat badge on a clear ground.
    Bytes pixels(256 * 256 * 4, 0);
    for (std::size_t i = 256 * 64 * 4; i < 256 * 192 * 4; i += 4) {
        pixels[i] = 40, pixels[i + 1] = 60, pixels[i + 2] = 90, pixels[i + 3] = 255;
    }
    const Bytes first = host::WritePng(256, 256, 4, pixels);
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), pixels.size() / 50);
    EXPECT_EQ(host::WritePng(256, 256, 4, pixels), first);
}

TEST(PngWriter, RefusesPixelsThatDoNotMatchTheSize) {
    const Bytes four = Pattern(2, 2, 4);
    EXPECT_TRUE(host::WritePng(2, 2, 4, Bytes(four.begin(), four.end() - 1)).empty());
    EXPECT_TRUE(host::WritePng(2, 2, 3, four).empty());
    EXPECT_TRUE(host::WritePng(4, 2, 2, four).empty()) << "grey with alpha is not written";
    EXPECT_TRUE(host::WritePng(0, 2, 4, {}).empty());
    EXPECT_TRUE(host::WritePng(2, -2, 4, four).empty());
}

} // namespace

// The game's icon for the desktop at the sizes of the hicolor theme, read back from the files.
#include "resgen/GeneratedFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using audiotest::Bytes;

namespace {

std::uint32_t Be32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// The RGBA pixels of one of the generator's PNG files: a single IDAT of stored deflate blocks
// over rows with filter 0. Empty when the file is not of that shape.
Bytes Pixels(const Bytes& png, int size) {
    if (png.size() < 41 || std::string(png.begin() + 37, png.begin() + 41) != "IDAT") {
        return {};
    }
    const std::uint32_t length = Be32(png, 33);
    std::size_t at = 41 + 2;                 // the zlib header
    const std::size_t end = 41 + length - 4; // before the Adler sum
    Bytes raw;
    while (at + 5 <= end) {
        const std::size_t n = png[at + 1] | png[at + 2] << 8;
        raw.insert(raw.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 5),
                   png.begin() + static_cast<std::ptrdiff_t>(at + 5 + n));
        at += 5 + n;
    }
    const std::size_t row = static_cast<std::size_t>(size) * 4 + 1;
    if (raw.size() != row * static_cast<std::size_t>(size)) {
        return {};
    }
    Bytes rgba;
    for (int y = 0; y < size; ++y) {
        rgba.insert(rgba.end(), raw.begin() + static_cast<std::ptrdiff_t>(y * row + 1),
                    raw.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
    }
    return rgba;
}

TEST(DesktopIcons, EverySizeIsARoundBadgeWithTheShipOnIt) {
    GeneratedFolder icons("zanbit-icons", GenerateDesktopIcons);
    ASSERT_TRUE(icons.Ok());
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const Bytes png = icons.Read("zanbit-icon-" + std::to_string(size) + ".png");
        ASSERT_GT(png.size(), 41u) << size;
        EXPECT_EQ(Be32(png, 16), static_cast<std::uint32_t>(size));
        EXPECT_EQ(Be32(png, 20), static_cast<std::uint32_t>(size));
        EXPECT_EQ(png[25], 6) << "RGBA, size " << size;
        const Bytes rgba = Pixels(png, size);
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size) * size * 4) << size;
        auto alpha = [&](int x, int y) {
            return rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
        };
        // Round: the corners are clear, the middle is solid.
        EXPECT_EQ(alpha(0, 0), 0) << size;
        EXPECT_EQ(alpha(size - 1, size - 1), 0) << size;
        EXPECT_EQ(alpha(size / 2, size / 2), 255) << size;
        // The ship, lighter than the dark badge, stands in the middle at every size: the
        // small ones are drawn shrunk, not cut.
        int light = 0;
        for (int y = size / 4; y < size * 3 / 4; ++y) {
            for (int x = size / 4; x < size * 3 / 4; ++x) {
                const std::size_t p = (static_cast<std::size_t>(y) * size + x) * 4;
                light += rgba[p] + rgba[p + 1] + rgba[p + 2] > 300;
            }
        }
        EXPECT_GT(light, size * size / 40) << size;
    }
}

} // namespace

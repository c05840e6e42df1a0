// The game's icon for the desktop at the sizes of the hicolor theme, read back from the files.
#include "resgen/GeneratedFolder.h"
#include "support/TestPng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using audiotest::Bytes;

namespace {

TEST(DesktopIcons, EverySizeIsARoundBadgeWithTheShipOnIt) {
    GeneratedFolder icons(GenerateDesktopIcons);
    ASSERT_TRUE(icons.Ok());
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const TestPng png = ReadTestPng(icons.Read("zanbit-icon-" + std::to_string(size) + ".png"));
        ASSERT_TRUE(png.ok) << size;
        EXPECT_EQ(png.width, size);
        EXPECT_EQ(png.height, size);
        EXPECT_EQ(png.colourType, 6) << "RGBA, size " << size;
        const Bytes& rgba = png.rgba;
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

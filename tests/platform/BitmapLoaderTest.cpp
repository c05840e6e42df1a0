#include "platform/BitmapLoader.h"

#include "host/video/Display.h"
#include "platform/CSurface.h"
#include "support/DebugLogRecorder.h"
#include "support/ExitHook.h"
#include "support/RecordingMessageBox.h"
#include "support/ScopedDisplay.h"
#include "support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using host::DecodedBitmap;
using host::PaletteEntry;

// The game palette of these tests: entry i (10..245) is (i, 255 - i, 100), far from every
// static colour and from each other, so a bitmap drawn in it keeps its values.
DecodedBitmap GamePaletteBitmap(int width, int height, const std::function<int(int, int)>& px) {
    DecodedBitmap bmp = MakeBitmap(width, height, px);
    for (int i = 0; i < 256; ++i) {
        bmp.colours[i] = host::BitmapColour{static_cast<std::uint8_t>(i),
                                            static_cast<std::uint8_t>(255 - i), 100};
    }
    return bmp;
}

class BitmapLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        resources.AddBitmap(131, GamePaletteBitmap(247, 127, [](int, int) { return 10; }));
        ASSERT_TRUE(primary.CreatePrimary(480, 320));
        primary.LoadPalette("#131");
    }

    ScopedDisplay display;
    ScopedExitHook exitHook;
    RecordingMessageBox box;
    ScopedResourceTable resources;
    CSurface primary;
};

TEST_F(BitmapLoaderTest, ABitmapOfTheSheetsSizeIsCopiedPixelForPixel) {
    const DecodedBitmap bmp =
        GamePaletteBitmap(50, 32, [](int x, int y) { return 10 + (x * 3 + y) % 236; });
    resources.AddBitmap(135, bmp);
    CSurface sheet;
    ASSERT_TRUE(sheet.CreateOffscreen(50, 32, false));
    EXPECT_EQ(LoadBitmapIntoSurface(sheet, 135), 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 50; ++x) {
            ASSERT_EQ(sheet.m_surface.At(x, y), bmp.At(x, y)) << x << "," << y;
        }
    }
}

// Loads a bitmap whose value tells its column (or row) into a sheet of another size and
// returns, for each sheet column (or row), the bitmap column (or row) it shows.
std::vector<int> ShownLines(ScopedResourceTable& resources, int bw, int bh, int sw, int sh,
                            bool columns) {
    const DecodedBitmap bmp =
        GamePaletteBitmap(bw, bh, [&](int x, int y) { return 10 + (columns ? x : y); });
    resources.AddBitmap(175, bmp);
    CSurface sheet;
    EXPECT_TRUE(sheet.CreateOffscreen(sw, sh, false));
    EXPECT_EQ(LoadBitmapIntoSurface(sheet, 175), 0);
    std::vector<int> shown;
    const int count = columns ? sw : sh;
    for (int d = 0; d < count; ++d) {
        // Every pixel of a sheet line must come from the same bitmap line.
        const int first = sheet.m_surface.At(columns ? d : 0, columns ? 0 : d) - 10;
        for (int o = 0; o < (columns ? sh : sw); ++o) {
            EXPECT_EQ(sheet.m_surface.At(columns ? d : o, columns ? o : d) - 10, first);
        }
        shown.push_back(first);
    }
    return shown;
}

TEST_F(BitmapLoaderTest, TheStatusFrameIsEnlargedFrom233x10To240x12) {
    const std::vector<int> cols = ShownLines(resources, 233, 10, 240, 12, true);
    const std::vector<int> rows = ShownLines(resources, 233, 10, 240, 12, false);
    // Each bitmap line is shown, in order, at start + floor(d * size / sheet size).
    std::set<int> distinct(cols.begin(), cols.end());
    EXPECT_EQ(distinct.size(), 233u);
    for (int d = 0; d < 240; ++d) {
        EXPECT_EQ(cols[d], d * 233 / 240) << d;
    }
    const std::vector<int> expectedRows = {0, 0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9};
    EXPECT_EQ(rows, expectedRows);
}

TEST_F(BitmapLoaderTest, ShrinkingByOneLosesOnlyTheLastColumnAndRow) {
    // Bitmap 131 (247x127) into its 246x126 sheet.
    const std::vector<int> cols = ShownLines(resources, 236, 127, 235, 126, true);
    const std::vector<int> rows = ShownLines(resources, 247, 127, 246, 126, false);
    for (int d = 0; d < 235; ++d) {
        ASSERT_EQ(cols[d], d);
    }
    for (int d = 0; d < 126; ++d) {
        ASSERT_EQ(rows[d], d);
    }
}

TEST_F(BitmapLoaderTest, ColoursBecomeTheNearestOfTheGamePaletteAndBlackStaysZero) {
    DecodedBitmap bmp = MakeBitmap(6, 1, [](int x, int) { return 200 + x; });
    bmp.colours[200] = {0, 0, 0};       // black, wherever it sits in the table
    bmp.colours[201] = {100, 155, 100}; // game entry 100 exactly
    bmp.colours[202] = {103, 150, 104}; // 18 from entry 104, 20 from 103 and 105
    bmp.colours[203] = {101, 155, 100}; // 1 from entries 100 and 101: the lower wins
    bmp.colours[204] = {255, 255, 255}; // the static white
    bmp.colours[205] = {128, 0, 1};     // nearly static 1
    resources.AddBitmap(152, bmp);
    CSurface sheet;
    ASSERT_TRUE(sheet.CreateOffscreen(6, 1, false));
    EXPECT_EQ(LoadBitmapIntoSurface(sheet, 152), 0);
    const int expected[6] = {0, 100, 104, 100, 255, 1};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(sheet.m_surface.At(x, 0), expected[x]) << x;
    }
}

TEST_F(BitmapLoaderTest, TheSheetPaletteRefersToTheStaticColours) {
    PaletteEntry sheetPalette[256];
    ASSERT_TRUE(CreateSheetPalette("#131", sheetPalette));
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = sheetPalette[i];
        if (i >= 10 && i <= 245) {
            EXPECT_EQ(e.red, i);
            EXPECT_EQ(e.green, 255 - i);
            EXPECT_EQ(e.blue, 100);
            EXPECT_EQ(e.flags, host::PC_NOCOLLAPSE);
        } else {
            EXPECT_EQ(e.red, i);
            EXPECT_EQ(e.green + e.blue, 0);
            EXPECT_EQ(e.flags, host::PC_EXPLICIT);
        }
    }
}

TEST(CreateSheetPalette, WithoutTheBitmapItIsTheColourCube) {
    ScopedResourceTable none;
    PaletteEntry cube[256];
    EXPECT_FALSE(CreateSheetPalette("#131", cube));
    struct Cube {
        int index, red, green, blue;
    };
    // red = ((i >> 5) & 7) * 255 / 7, green = ((i >> 2) & 7) * 255 / 7, blue = (i & 3) * 255 / 3
    const Cube cases[] = {{0, 0, 0, 0},        {1, 0, 0, 85},       {3, 0, 0, 255},
                          {4, 0, 36, 0},       {32, 36, 0, 0},      {182, 182, 182, 170},
                          {245, 255, 182, 85}, {255, 255, 255, 255}};
    for (const Cube& c : cases) {
        EXPECT_EQ(cube[c.index].red, c.red) << c.index;
        EXPECT_EQ(cube[c.index].green, c.green) << c.index;
        EXPECT_EQ(cube[c.index].blue, c.blue) << c.index;
        EXPECT_EQ(cube[c.index].flags, 0);
    }
}

TEST_F(BitmapLoaderTest, ASheetWithTheSheetPaletteMatchesAgainstIt) {
    // The sheet palette differs from the game palette where the enemies' bitmap is drawn.
    DecodedBitmap source = GamePaletteBitmap(2, 2, [](int, int) { return 10; });
    source.colours[60] = {7, 7, 7};
    resources.AddBitmap(140, source);
    PaletteEntry sheetPalette[256];
    ASSERT_TRUE(CreateSheetPalette("#140", sheetPalette));

    DecodedBitmap enemies = MakeBitmap(3, 1, [](int x, int) { return x; });
    enemies.colours[0] = {7, 7, 7};       // only the sheet palette has it (entry 60)
    enemies.colours[1] = {255, 255, 255}; // the static white, through the reference
    enemies.colours[2] = {0, 0, 0};
    resources.AddBitmap(158, enemies);
    CSurface sheet;
    ASSERT_TRUE(sheet.CreateOffscreen(3, 1, false));
    ASSERT_EQ(sheet.SetPalette(sheetPalette), 0);
    EXPECT_EQ(LoadBitmapIntoSurface(sheet, 158), 0);
    EXPECT_EQ(sheet.m_surface.At(0, 0), 60);
    EXPECT_EQ(sheet.m_surface.At(1, 0), 255);
    EXPECT_EQ(sheet.m_surface.At(2, 0), 0);

    CSurface plain;
    ASSERT_TRUE(plain.CreateOffscreen(3, 1, false));
    EXPECT_EQ(LoadBitmapIntoSurface(plain, 158), 0);
    EXPECT_NE(plain.m_surface.At(0, 0), 60);
}

TEST_F(BitmapLoaderTest, AMissingOrBrokenBitmapLeavesTheSheetAsItWas) {
    resources.Add(host::ResourceType::Bitmap, 159, {'B', 'M', 0, 0});
    CSurface sheet;
    ASSERT_TRUE(sheet.CreateOffscreen(4, 4, false));
    sheet.m_surface.Row(1)[1] = 33;
    DebugLogRecorder log;
    EXPECT_NE(LoadBitmapIntoSurface(sheet, 999), 0);
    EXPECT_NE(LoadBitmapIntoSurface(sheet, 159), 0);
    EXPECT_EQ(log.Text(), "handle is null\nhandle is null\n");
    EXPECT_EQ(sheet.m_surface.At(1, 1), 33);
}

TEST_F(BitmapLoaderTest, CopyBitmapToSurfaceStretchesARectangleAndRestoresALostSurface) {
    const DecodedBitmap bmp = GamePaletteBitmap(8, 8, [](int x, int y) { return 10 + x + 8 * y; });
    CSurface sheet;
    ASSERT_TRUE(sheet.CreateOffscreen(4, 4, false));
    sheet.m_surface.SetLost(true);
    // Rectangle (2, 4, 2, 2) doubled over the 4x4 sheet.
    EXPECT_EQ(CopyBitmapToSurface(sheet, &bmp, 2, 4, 2, 2), 0);
    EXPECT_FALSE(sheet.m_surface.IsLost());
    EXPECT_EQ(sheet.m_surface.At(0, 0), bmp.At(2, 4));
    EXPECT_EQ(sheet.m_surface.At(1, 1), bmp.At(2, 4));
    EXPECT_EQ(sheet.m_surface.At(3, 0), bmp.At(3, 4));
    EXPECT_EQ(sheet.m_surface.At(3, 3), bmp.At(3, 5));
    // Width and height of 0 mean the bitmap's own (from x, y).
    EXPECT_EQ(CopyBitmapToSurface(sheet, &bmp, 0, 0, 0, 0), 0);
    EXPECT_EQ(sheet.m_surface.At(3, 3), bmp.At(6, 6));

    EXPECT_EQ(CopyBitmapToSurface(sheet, nullptr, 0, 0, 0, 0), BITMAP_E_FAIL);
    EXPECT_EQ(CopyBitmapToSurface(sheet, &bmp, 6, 0, 3, 1), BITMAP_E_FAIL);
    EXPECT_EQ(CopyBitmapToSurface(sheet, &bmp, -1, 0, 2, 2), BITMAP_E_FAIL);
    CSurface never;
    EXPECT_EQ(CopyBitmapToSurface(never, &bmp, 0, 0, 0, 0), BITMAP_E_FAIL);
}

} // namespace

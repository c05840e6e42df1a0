/*
 * Pins down what the two copies, the colour fill and the creation of surfaces do, on surfaces
 * small enough to work out by hand. A source usually holds a different number in each pixel and a
 * target one uniform value, so the result shows which source pixel was read and which target
 * pixels were left alone. BltFast copies at the same size and refuses what does not fit, while Blt
 * scales and can clip its destination. Failures are checked by their code and, in several tests,
 * by a target that has not changed.
 */
#include "host/video/Blit.h"
#include "host/video/PixelSurface.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using host::PixelSurface;
using host::Rect;

// A surface whose pixel (x, y) holds 1 + x + 16 * y (never 0), so a copy shows where it read.
PixelSurface Numbered(int w, int h) {
    PixelSurface s;
    EXPECT_TRUE(s.Create(w, h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The numbers are distinct for up to 16 columns and 15 rows; beyond that they repeat
            // or wrap round to 0. The largest numbered surface here, 8x8, ends at 120.
            s.Row(y)[x] = static_cast<std::uint8_t>(1 + x + 16 * y);
        }
    }
    return s;
}

// Goes through ColorFill, so a failing fill is reported by each test that prepares a target this
// way.
PixelSurface Filled(int w, int h, std::uint8_t v) {
    PixelSurface s;
    EXPECT_TRUE(s.Create(w, h));
    EXPECT_EQ(host::ColorFill(s, v), host::BLIT_OK);
    return s;
}

TEST(PixelSurface, CreateRefusesEmptyAndHugeSizes) {
    PixelSurface s;
    EXPECT_FALSE(s.Create(0, 10));
    EXPECT_FALSE(s.Create(10, -1));
    // The product, ten thousand million, does not fit in 32 bits, so a size check made on an int
    // product could miss it.
    EXPECT_FALSE(s.Create(100000, 100000));
    // Refused sizes leave the surface uncreated, and it can still be created with a good size
    // afterwards.
    EXPECT_FALSE(s.IsCreated());
    ASSERT_TRUE(s.Create(3, 2));
    EXPECT_EQ(s.Width(), 3);
    // The last pixel of a 3x2 surface; new pixels start at 0.
    EXPECT_EQ(s.At(2, 1), 0);
}

TEST(BltFast, CopiesTheRectangleWithRightAndBottomExclusive) {
    PixelSurface src = Numbered(8, 8);
    PixelSurface dst = Filled(8, 8, 200);
    ASSERT_EQ(host::BltFast(dst, 1, 2, src, Rect{2, 3, 5, 5}, false), host::BLIT_OK);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The source rectangle is 3 columns by 2 rows, so from (1, 2) it covers columns 1 to 3
            // and rows 2 to 3.
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
            // Source column 2 lands on 1 and source row 3 on 2, hence the +1 for both. The fill
            // value 200 does not occur in the source, so an untouched pixel cannot pass for a
            // copied one.
            const int expected = inside ? src.At(x + 1, y + 1) : 200;
            EXPECT_EQ(dst.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST(BltFast, KeyedCopyLeavesValueZeroOutOnlyWhenTheSourceHasTheKey) {
    PixelSurface src = Numbered(4, 1);
    src.Row(0)[1] = 0;
    for (bool sourceKey : {true, false}) {
        src.SetColorKey(sourceKey);
        PixelSurface dst = Filled(4, 1, 99);
        // The caller asks for the key both times; what changes is whether the source has one.
        ASSERT_EQ(host::BltFast(dst, 0, 0, src, Rect{0, 0, 4, 1}, true), host::BLIT_OK);
        EXPECT_EQ(dst.At(0, 0), src.At(0, 0));
        EXPECT_EQ(dst.At(1, 0), sourceKey ? 99 : 0);
        EXPECT_EQ(dst.At(2, 0), src.At(2, 0));
    }
    // An unkeyed copy from a keyed source copies value 0 too.
    src.SetColorKey(true);
    PixelSurface dst = Filled(4, 1, 99);
    ASSERT_EQ(host::BltFast(dst, 0, 0, src, Rect{0, 0, 4, 1}, false), host::BLIT_OK);
    EXPECT_EQ(dst.At(1, 0), 0);
}

TEST(BltFast, ACopyEndingExactlyAtTheEdgesFits) {
    PixelSurface src = Numbered(8, 8);
    PixelSurface dst = Filled(6, 5, 0);
    EXPECT_EQ(host::BltFast(dst, 0, 0, src, Rect{0, 0, 6, 5}, false), host::BLIT_OK);
    // Two by two pixels from the source's last corner to the target's last corner: 4 + 2 = 6 and 3
    // + 2 = 5 are exactly its width and height.
    EXPECT_EQ(host::BltFast(dst, 4, 3, src, Rect{6, 6, 8, 8}, false), host::BLIT_OK);
    EXPECT_EQ(dst.At(5, 4), src.At(7, 7));
}

// A copy that has to be refused: the target position, the source rectangle and a text naming the
// case.
struct FastFailure {
    const char* what;
    int x;
    int y;
    Rect rect;
};

TEST(BltFast, FailsWithoutClippingAndLeavesTheTargetAlone) {
    // Source 8x8, destination 6x5.
    const FastFailure cases[] = {
        {"empty width", 0, 0, {2, 2, 2, 4}},
        {"empty height", 0, 0, {2, 2, 4, 2}},
        {"inverted", 0, 0, {4, 4, 2, 2}},
        {"source left of 0", 0, 0, {-1, 0, 2, 2}},
        {"source above 0", 0, 0, {0, -1, 2, 2}},
        {"source past right", 0, 0, {7, 0, 9, 2}},
        {"source past bottom", 0, 0, {0, 7, 2, 9}},
        {"destination x negative", -1, 0, {0, 0, 2, 2}},
        {"destination y negative", 0, -1, {0, 0, 2, 2}},
        {"one column past right", 5, 0, {0, 0, 2, 2}},
        {"one row past bottom", 0, 4, {0, 0, 2, 2}},
        {"far away", INT_MAX, INT_MAX, {0, 0, 2, 2}},
    };
    // Most cases miss by a single column or row, for example 5 + 2 = 7 on a target 6 wide. With
    // INT_MAX, a sum kept in an int would overflow and could look as if it fitted.
    PixelSurface src = Numbered(8, 8);
    for (const FastFailure& c : cases) {
        PixelSurface dst = Filled(6, 5, 7);
        EXPECT_EQ(host::BltFast(dst, c.x, c.y, src, c.rect, false), host::BLIT_INVALID_RECT)
            << c.what;
        // 30 is the whole 6x5 target. A refused copy must not have written the part that would
        // have fitted.
        for (int i = 0; i < 30; ++i) {
            ASSERT_EQ(dst.Pixels()[i], 7) << c.what;
        }
    }
}

TEST(BltFast, LostOrMissingSurfacesFail) {
    PixelSurface src = Numbered(4, 4);
    PixelSurface dst = Filled(4, 4, 0);
    PixelSurface never;
    const Rect r{0, 0, 2, 2};
    // A surface that was never created is reported with its own code, whether it is the source or
    // the target.
    EXPECT_EQ(host::BltFast(dst, 0, 0, never, r, false), host::BLIT_NO_SURFACE);
    EXPECT_EQ(host::BltFast(never, 0, 0, src, r, false), host::BLIT_NO_SURFACE);
    // One surface is lost at a time, so each side is shown to matter by itself.
    src.SetLost(true);
    EXPECT_EQ(host::BltFast(dst, 0, 0, src, r, false), host::BLIT_SURFACE_LOST);
    src.SetLost(false);
    dst.SetLost(true);
    EXPECT_EQ(host::BltFast(dst, 0, 0, src, r, true), host::BLIT_SURFACE_LOST);
    EXPECT_EQ(host::Blt(dst, r, src, r, false), host::BLIT_SURFACE_LOST);
    EXPECT_EQ(host::ColorFill(dst, 1), host::BLIT_SURFACE_LOST);
    EXPECT_EQ(host::ColorFill(never, 1), host::BLIT_NO_SURFACE);
    // The target is restored before it is read. Its 0 shows that the failed calls left this pixel
    // alone, the fill with 1 among them.
    dst.SetLost(false);
    EXPECT_EQ(dst.At(0, 0), 0);
}

TEST(Blt, DoublesAPlayfieldAndHidesItsLastColumnAndRow) {
    // The playfield is shown from (0, 0, 239, 319): right and bottom are exclusive.
    PixelSurface field = Filled(240, 320, 5);
    // The last column and the last row are marked with 9. If the copy read either of them, a 9
    // would turn up in the window.
    for (int y = 0; y < 320; ++y) {
        field.Row(y)[239] = 9;
    }
    for (int x = 0; x < 240; ++x) {
        field.Row(319)[x] = 9;
    }
    // Exactly twice 239 by 319. The last window column, 477, reads 477 * 239 / 478, which rounds
    // down to 238, the last column inside the rectangle.
    PixelSurface window = Filled(478, 638, 0);
    ASSERT_EQ(host::Blt(window, Rect{0, 0, 478, 638}, field, Rect{0, 0, 239, 319}, false),
              host::BLIT_OK);
    for (int y = 0; y < 638; ++y) {
        for (int x = 0; x < 478; ++x) {
            ASSERT_EQ(window.At(x, y), 5) << x << "," << y;
        }
    }
}

TEST(Blt, ScalesByNearestNeighbourFromTheStartOfEachRange) {
    PixelSurface src = Numbered(4, 3);
    PixelSurface dst = Filled(8, 3, 0);
    // 3 columns (1..3) over 7, 2 rows (1..2) over 3.
    ASSERT_EQ(host::Blt(dst, Rect{1, 0, 8, 3}, src, Rect{1, 1, 4, 3}, false), host::BLIT_OK);
    // Rounding down gives the surplus column to the first source column: steps 0 to 2 stay at 0,
    // step 3 gives 9 / 7 = 1 and step 5 gives 15 / 7 = 2.
    const int columns[7] = {1, 1, 1, 2, 2, 3, 3}; // 1 + floor(d * 3 / 7)
    const int rows[3] = {1, 1, 2};                // 1 + floor(d * 2 / 3)
    for (int y = 0; y < 3; ++y) {
        // Column 0 lies left of the destination rectangle and keeps its fill.
        EXPECT_EQ(dst.At(0, y), 0);
        for (int d = 0; d < 7; ++d) {
            EXPECT_EQ(dst.At(1 + d, y), src.At(columns[d], rows[y])) << d << "," << y;
        }
    }
}

TEST(Blt, ShrinkingByOneDropsOnlyTheLastColumnAndRow) {
    PixelSurface src = Numbered(5, 4);
    PixelSurface dst = Filled(4, 3, 0);
    // Column 3 reads 3 * 5 / 4 = 3 and row 2 reads 2 * 4 / 3 = 2. Rounding to the nearest would
    // give 4 and 3 instead and show the last column and row.
    ASSERT_EQ(host::Blt(dst, Rect{0, 0, 4, 3}, src, Rect{0, 0, 5, 4}, false), host::BLIT_OK);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(dst.At(x, y), src.At(x, y));
        }
    }
}

TEST(Blt, KeyedScaledCopyKeepsTheTargetUnderValueZero) {
    PixelSurface src = Numbered(2, 1);
    src.Row(0)[0] = 0;
    src.SetColorKey(true);
    PixelSurface dst = Filled(4, 1, 50);
    ASSERT_EQ(host::Blt(dst, Rect{0, 0, 4, 1}, src, Rect{0, 0, 2, 1}, true), host::BLIT_OK);
    // Both target columns that fall on source column 0 are left out, so the key is applied after
    // scaling, to the value read for each target pixel.
    EXPECT_EQ(dst.At(0, 0), 50);
    EXPECT_EQ(dst.At(1, 0), 50);
    EXPECT_EQ(dst.At(2, 0), src.At(1, 0));
    EXPECT_EQ(dst.At(3, 0), src.At(1, 0));
}

TEST(Blt, ClipsToTheDestinationOnlyWhenAsked) {
    PixelSurface src = Numbered(4, 4);
    const Rect overhanging{-2, -2, 2, 2};
    PixelSurface unclipped = Filled(4, 4, 0);
    // Without the last argument there is no clipping, and a destination that hangs over the edge
    // is refused as a whole.
    EXPECT_EQ(host::Blt(unclipped, overhanging, src, Rect{0, 0, 4, 4}, false),
              host::BLIT_INVALID_RECT);
    EXPECT_EQ(unclipped.At(0, 0), 0);

    PixelSurface clipped = Filled(4, 4, 0);
    ASSERT_EQ(host::Blt(clipped, overhanging, src, Rect{0, 0, 4, 4}, false, true), host::BLIT_OK);
    // The picture keeps its place: only its lower right quarter is visible.
    EXPECT_EQ(clipped.At(0, 0), src.At(2, 2));
    EXPECT_EQ(clipped.At(1, 1), src.At(3, 3));
    EXPECT_EQ(clipped.At(2, 2), 0);

    // Enlarged and clipped in the middle of a doubled row and column.
    PixelSurface small = Numbered(2, 2);
    PixelSurface zoomed = Filled(4, 4, 0);
    ASSERT_EQ(host::Blt(zoomed, Rect{-1, -1, 3, 3}, small, Rect{0, 0, 2, 2}, false, true),
              host::BLIT_OK);
    // Target column x reads (x + 1) * 2 / 4: column 0 shows the second half of the doubled source
    // column 0, columns 1 and 2 show source column 1. The rows go the same way.
    const int shows[3][3] = {{0, 1, 1}, {2, 3, 3}, {2, 3, 3}}; // index x + 2 * y of small
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(zoomed.At(x, y), small.At(shows[y][x] % 2, shows[y][x] / 2)) << x << "," << y;
        }
        EXPECT_EQ(zoomed.At(3, y), 0);
    }

    PixelSurface far = Filled(4, 4, 0);
    // This destination is 4294967295 wide and high, more than an int holds, and must still be
    // accepted when clipped.
    EXPECT_EQ(host::Blt(far, Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, src, Rect{0, 0, 4, 4}, false,
                        true),
              host::BLIT_OK);
    // A destination wholly outside the surface is no error when clipping is asked for.
    EXPECT_EQ(host::Blt(far, Rect{10, 10, 20, 20}, src, Rect{0, 0, 4, 4}, false, true),
              host::BLIT_OK);
}

TEST(Blt, RefusesEmptyRectanglesAndSourcesOutsideTheSurface) {
    PixelSurface src = Numbered(4, 4);
    PixelSurface dst = Filled(4, 4, 0);
    EXPECT_EQ(host::Blt(dst, Rect{0, 0, 0, 4}, src, Rect{0, 0, 4, 4}, false),
              host::BLIT_INVALID_RECT);
    EXPECT_EQ(host::Blt(dst, Rect{0, 0, 4, 4}, src, Rect{3, 0, 3, 4}, false),
              host::BLIT_INVALID_RECT);
    // Clipping is on here and in the next call: it does not excuse a source that leaves its
    // surface, nor an inverted destination.
    EXPECT_EQ(host::Blt(dst, Rect{0, 0, 4, 4}, src, Rect{0, 0, 5, 4}, false, true),
              host::BLIT_INVALID_RECT);
    EXPECT_EQ(host::Blt(dst, Rect{2, 2, 1, 1}, src, Rect{0, 0, 4, 4}, false, true),
              host::BLIT_INVALID_RECT);
}

} // namespace

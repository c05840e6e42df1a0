// The star background with its wrap rules, the status-line frame and the divider, and the
// sheets the match prepares on its first frame.
#include "QuietMatchTest.h"

#include "host/video/Blit.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace match_test;

namespace {

// Gives the tests direct access to the star sheet, so they can replace its random dots with known
// ones.
class BackgroundTest : public QuietMatchTest {
protected:
    host::PixelSurface& Stars() { return *Battle().m_starSheet.Surface(); }
};

// One starting offset, given to both layers, and where each layer must stand after a single draw.
struct WrapCase {
    int x, y;         // before DrawBackground
    int farX, farY;   // the slow layer after it (scrolls 2)
    int nearX, nearY; // the fast layer after it (scrolls 7)
};

class WrapTest : public BackgroundTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, OffsetsWrapToStayInsideTheSheet) {
    const WrapCase& c = GetParam();
    // Only field 1's offsets are set and drawn.
    Battle().m_farStarX[1] = c.x;
    Battle().m_farStarY[1] = c.y;
    Battle().m_nearStarX[1] = c.x;
    Battle().m_nearStarY[1] = c.y;
    Battle().DrawBackground(1); // a piece without size would end the program here
    EXPECT_EQ(Battle().m_farStarX[1], c.farX);
    EXPECT_EQ(Battle().m_farStarY[1], c.farY);
    EXPECT_EQ(Battle().m_nearStarX[1], c.nearX);
    EXPECT_EQ(Battle().m_nearStarY[1], c.nearY);
}

// Across, 238 or more becomes 1 and 1 or less becomes 238, with no scrolling. Down, the scroll is
// added first and a result of 318 or more becomes 1: from 315 the slow layer reaches 317 and
// stays, while the fast one reaches 322 and wraps; from 316 the slow one reaches 318 and wraps
// too.
INSTANTIATE_TEST_SUITE_P(
    Offsets, WrapTest,
    ::testing::Values(WrapCase{238, 100, 1, 102, 1, 107}, WrapCase{245, 100, 1, 102, 1, 107},
                      WrapCase{237, 100, 237, 102, 237, 107}, WrapCase{2, 100, 2, 102, 2, 107},
                      WrapCase{1, 100, 238, 102, 238, 107}, WrapCase{-5, 100, 238, 102, 238, 107},
                      WrapCase{100, 315, 100, 317, 100, 1}, WrapCase{100, 316, 100, 1, 100, 1},
                      WrapCase{100, 310, 100, 312, 100, 317}, WrapCase{100, 1, 100, 3, 100, 8}));

TEST_F(BackgroundTest, TheSlowLayerRepeatsEvery159Frames) {
    Battle().m_farStarY[0] = 99; // odd: on the cycle 1, 3, ..., 317
    Battle().DrawBackground(0);
    const int start = Battle().m_farStarY[0];
    // The cycle 1, 3, ..., 317 has 159 values, and 317 + 2 = 319 wraps to 1, so 159 draws lead
    // back to the start.
    for (int i = 0; i < 159; ++i) {
        Battle().DrawBackground(0);
    }
    EXPECT_EQ(Battle().m_farStarY[0], start);
}

TEST_F(BackgroundTest, ALayerShowsTheSheetMovedAndWrappedAround) {
    host::ColorFill(Stars(), 0);
    // Corners, edges and inner points, so that wrapping is tested in both directions.
    const std::pair<int, int> dots[] = {{0, 0}, {5, 7}, {238, 318}, {120, 160}, {238, 0}};
    for (const auto& d : dots) {
        Stars().Row(d.second)[d.first] = 255;
    }
    for (const auto& offset : {std::pair<int, int>{1, 1}, {238, 317}, {100, 40}, {17, 300}}) {
        const int x = offset.first;
        const int y = offset.second;
        // 9 occurs nowhere in the sheet, so a pixel still holding it was not drawn.
        host::ColorFill(*world.playfields[0].Surface(), 9);
        Battle().DrawStarLayer(x, y, 0, 0);
        std::map<std::pair<int, int>, bool> expected;
        for (const auto& d : dots) {
            // The picture repeats every 239 columns and 319 rows: with offset (1, 1) the dot at
            // (238, 318) lands on (0, 0), and the one at (0, 0) on (1, 1).
            expected[{(d.first + x) % 239, (d.second + y) % 319}] = true;
        }
        int lit = 0;
        for (int py = 0; py < 319; ++py) {
            for (int px = 0; px < 239; ++px) {
                const std::uint8_t v = world.Pixel(0, px, py);
                if (v == 255) {
                    ++lit;
                    EXPECT_TRUE(expected.count({px, py})) << px << "," << py;
                } else {
                    ASSERT_EQ(v, 0) << "the slow layer covers " << px << "," << py;
                }
            }
        }
        // Together with the position check above, this shows that no dot was lost where the pieces
        // meet.
        EXPECT_EQ(lit, 5);
        // The last column and row are never drawn.
        EXPECT_TRUE(world.AreaHolds(0, {239, 0, 240, 320}, 9));
        EXPECT_TRUE(world.AreaHolds(0, {0, 319, 240, 320}, 9));
    }
}

TEST_F(BackgroundTest, TheFastLayerOnlyAddsItsDots) {
    host::ColorFill(Stars(), 0);
    Stars().Row(10)[10] = 252;
    host::ColorFill(*world.playfields[1].Surface(), 9);
    // The dot at (10, 10) moved by (20, 30) lands on (30, 40). Its neighbour keeps the 9, so the
    // sheet's zeros are left out here, unlike in the slow layer.
    Battle().DrawStarLayer(20, 30, 1, 1);
    EXPECT_EQ(world.Pixel(1, 30, 40), 252);
    EXPECT_EQ(world.Pixel(1, 31, 40), 9);
    EXPECT_EQ(world.Pixel(1, 0, 0), 9);
}

TEST_F(BackgroundTest, StatusFrameOnBothFieldsAndTheDividerOnPlayerOnesOnly) {
    Battle().Step();
    for (int p = 0; p < 2; ++p) {
        // Right and bottom edges are exclusive: the frame fills columns 0 to 235 and rows 308 to
        // 318. The next two checks look just above it and to its right.
        EXPECT_TRUE(world.AreaHolds(p, {0, 308, 236, 319}, STATUS_VALUE)) << p;
        EXPECT_NE(world.Pixel(p, 0, 307), STATUS_VALUE);
        EXPECT_NE(world.Pixel(p, 239, 310), STATUS_VALUE);
    }
    // Two columns wide, 236 and 237, starting where the status frame ends, and reaching down to
    // row 318.
    EXPECT_TRUE(world.AreaHolds(0, {236, 0, 238, 319}, DIVIDER_VALUE));
    EXPECT_NE(world.Pixel(0, 236, 319), DIVIDER_VALUE);
    EXPECT_NE(world.Pixel(0, 238, 100), DIVIDER_VALUE);
    EXPECT_FALSE(world.AreaHolds(1, {236, 0, 238, 300}, DIVIDER_VALUE));
}

TEST(SheetsTest, StarsAreFiftyDotsDrawnColourRowColumnAndTheFlashIsYellow) {
    MatchWorld world;
    std::uint32_t s = 12345;
    // The seed must be set before Start, which draws the stars; the test then repeats the same
    // draws from its own copy.
    world.Battle().m_rand.SetState(s);
    world.Start();
    const std::uint8_t colours[4] = {255, 249, 252, 251}; // white, red, blue, yellow
    std::map<std::pair<int, int>, std::uint8_t> dots;
    for (int i = 0; i < 50; ++i) {
        // Separate statements fix the order of the draws. Putting them into one expression could
        // swap them and move every dot.
        const int c = DrawFrom(s) % 4;
        const int y = DrawFrom(s) % 320;
        const int x = DrawFrom(s) % 240;
        // A later dot replaces an earlier one at the same place, so the map may hold fewer than
        // 50; the count below therefore uses its size.
        dots[{x, y}] = colours[c];
    }
    const host::PixelSurface& stars = *world.Battle().m_starSheet.Surface();
    int lit = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            const auto it = dots.find({x, y});
            EXPECT_EQ(stars.At(x, y), it == dots.end() ? 0 : it->second) << x << "," << y;
            lit += stars.At(x, y) != 0;
        }
    }
    EXPECT_EQ(lit, static_cast<int>(dots.size()));
    EXPECT_TRUE(stars.HasColorKey());

    const host::PixelSurface& flash = *world.Battle().m_flashSheet.Surface();
    EXPECT_FALSE(flash.HasColorKey());
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            ASSERT_EQ(flash.At(x, y), FLASH_YELLOW);
        }
    }
    // The enemy sheet has the sheet palette attached; the others use the display's.
    EXPECT_NE(world.Battle().m_enemySheet.Surface()->AttachedPalette(), nullptr);
    EXPECT_EQ(world.Battle().m_shipSheet.Surface()->AttachedPalette(), nullptr);
    EXPECT_EQ(world.Battle().m_captionSheet.Width(), 640);
    EXPECT_EQ(world.Battle().m_statusSheet.Height(), 12);
    EXPECT_TRUE(world.Battle().m_statusSheet.Surface()->HasColorKey());
}

TEST(SheetsTest, SetLevelWritesBothShipsAndBothManagers) {
    MatchWorld world;
    // Called without Start, so the level has to reach all four objects before any frame has run.
    world.Battle().SetLevel(3);
    EXPECT_EQ(world.Battle().m_ships[0].m_level, 3);
    EXPECT_EQ(world.Battle().m_ships[1].m_level, 3);
    EXPECT_EQ(world.Battle().m_enemies[0].m_level, 3);
    EXPECT_EQ(world.Battle().m_enemies[1].m_level, 3);
}

} // namespace

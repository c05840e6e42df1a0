#include "app/PictureRect.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int width;
    int height;
    bool keepAspect;
    bool wholeMultiples;
    host::Rect expected;
};

class PictureRectTest : public ::testing::TestWithParam<Case> {};

TEST_P(PictureRectTest, PlacesThePicture) {
    const Case& c = GetParam();
    const host::Rect r = PictureRect(c.width, c.height, c.keepAspect, c.wholeMultiples);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureRectTest,
    ::testing::Values(
        // Stretched: the whole area, whatever its shape.
        Case{960, 615, false, false, {0, 0, 960, 615}}, Case{1, 1, false, false, {0, 0, 1, 1}},
        Case{0, 300, false, false, {0, 0, 0, 300}},
        // Proportions kept: as wide as the area, centred down it, or as high, centred across.
        Case{960, 615, true, false, {19, 0, 941, 615}},
        Case{960, 700, true, false, {0, 30, 960, 670}},
        Case{1000, 640, true, false, {20, 0, 980, 640}},
        Case{481, 321, true, false, {0, 0, 481, 320}}, Case{3, 1, true, false, {1, 0, 2, 1}},
        Case{1, 1, true, false, {0, 0, 1, 1}}, Case{1920, 1080, true, false, {150, 0, 1770, 1080}},
        // Whole multiples, one factor for both sides.
        Case{1920, 1080, true, true, {240, 60, 1680, 1020}},
        Case{959, 640, true, true, {239, 160, 719, 480}},
        Case{960, 640, true, true, {0, 0, 960, 640}},
        // Too small for one whole multiple: the proportional rectangle.
        Case{400, 300, true, true, {0, 17, 400, 283}},
        // Whole multiples on each side by itself.
        Case{1920, 1080, false, true, {0, 60, 1920, 1020}},
        Case{1000, 700, false, true, {20, 30, 980, 670}},
        Case{400, 700, false, true, {0, 30, 400, 670}}));

} // namespace

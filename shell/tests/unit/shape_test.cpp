/*
 * Checks the arithmetic behind the rounded window. rounded_shape describes the window as
 * rectangles: pairs of one-pixel rows, top and bottom, from the outer edge inwards, then one band
 * for the middle. The other tests cover which radii are accepted and how scaled coordinates become
 * whole pixels.
 */
#include "chrome/shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace dovrel::chrome;

// 15 at scale 2 is 30 pixels: 30 row pairs and the band make 61 rectangles. The band starts at 30
// and is 200 - 2 * 30 = 140 high.
TEST(Shape, WorkedExampleRadius15Scale2) {
    auto rects = rounded_shape(15, 2, 300, 200);
    ASSERT_EQ(rects.size(), 61u);
    EXPECT_EQ(rects.front(), (ShapeRect{25, 0, 250, 1}));
    EXPECT_EQ(rects[1], (ShapeRect{25, 199, 250, 1}));  // the mirror row at the bottom
    EXPECT_EQ(rects.back(), (ShapeRect{0, 30, 300, 140}));
    // The row next to the band is barely inset; insets never grow towards the middle.
    for (size_t i = 2; i + 1 < rects.size(); i += 2) {
        // Two back is the next row outwards on the same side; one ahead is the mirror row.
        EXPECT_LE(rects[i].x, rects[i - 2].x);
        EXPECT_EQ(rects[i].x, rects[i + 1].x);
        EXPECT_EQ(rects[i].width, 300 - 2 * rects[i].x);
    }
}

// Half of 101 is 50 in whole pixels, leaving a band one pixel high. With 100 nothing is left, yet
// the band stays in the list with height 0, so both lists hold 101 rectangles.
TEST(Shape, RadiusAboveHalfTheHeightStopsAtHalf) {
    auto odd = rounded_shape(60, 1, 400, 101);
    ASSERT_EQ(odd.size(), 2u * 50 + 1);
    EXPECT_EQ(odd.back(), (ShapeRect{0, 50, 400, 1}));
    auto even = rounded_shape(60, 1, 400, 100);
    ASSERT_EQ(even.size(), 2u * 50 + 1);
    EXPECT_EQ(even.back(), (ShapeRect{0, 50, 400, 0}));
}

// No corner rows at all, only the band, which covers everything.
TEST(Shape, RadiusZeroIsTheWholeWindow) {
    auto rects = rounded_shape(0, 2, 1440, 900);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (ShapeRect{0, 0, 1440, 900}));
}

TEST(Shape, RadiusIsScaledAndRoundedHalfAwayFromZero) {
    EXPECT_EQ(rounded_shape(14, 1, 1440, 900).size(), 29u);
    EXPECT_EQ(rounded_shape(2.5, 1, 100, 100).size(), 7u);  // 2.5 rounds to 3
    EXPECT_EQ(rounded_shape(2.25, 2, 100, 100).size(), 11u);  // 4.5 rounds to 5
}

// Both ends are included. NaN compares false with everything, so a test for "below 0 or above 64"
// alone would let it through.
TEST(CornerRadius, AcceptsOnlyFiniteValuesFrom0To64) {
    EXPECT_TRUE(corner_radius_accepted(0));
    EXPECT_TRUE(corner_radius_accepted(15));
    EXPECT_TRUE(corner_radius_accepted(64));
    EXPECT_FALSE(corner_radius_accepted(64.5));
    EXPECT_FALSE(corner_radius_accepted(-1));
    EXPECT_FALSE(corner_radius_accepted(std::nan("")));
    EXPECT_FALSE(corner_radius_accepted(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(corner_radius_accepted(-std::numeric_limits<double>::infinity()));
}

// 10.25 * 2 = 20.5 becomes 21, while 20.4 becomes 20. NaN and values beyond 32 bits need their own
// answers, because converting them to an integer directly is undefined in C++.
TEST(Physical, RoundsHalvesAwayFromZeroAndClamps) {
    EXPECT_EQ(to_physical(10.25, 2), 21);
    EXPECT_EQ(to_physical(-10.25, 2), -21);
    EXPECT_EQ(to_physical(10.2, 2), 20);
    EXPECT_EQ(to_physical(std::nan(""), 2), 0);
    EXPECT_EQ(to_physical(1e12, 1), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(to_physical(-1e12, 1), std::numeric_limits<int32_t>::min());
}

}  // namespace

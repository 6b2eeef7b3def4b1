/*
 * Checks which sides an averaging square may have and how the mean colour of its middle pixels is
 * formed. The cells come row by row, CLR_INVALID marks a pixel on no monitor, and a missing middle
 * pixel makes the whole result invalid.
 */
#include "loupe/square_average.h"

#include <gtest/gtest.h>

#include <vector>

#include "unit_helpers.h"

namespace vermandol {
namespace {

using test::Colour;

constexpr ColorRef X = CLR_INVALID;

TEST(IsAverageSide, OddFromOneToFifteen) {
  for (int n : {1, 3, 7, 15}) EXPECT_TRUE(IsAverageSide(n)) << n;
  for (int n : {0, -1, -3, 2, 16, 17, 101}) EXPECT_FALSE(IsAverageSide(n)) << n;
}

// With eight pixels of a and one of b, red is 91 / 9 = 10.1 and gives 10, green 1 / 9 gives 0, and
// blue 2040 / 9 = 226.7 gives 227. Pixels on no monitor leave the divisor as well as the sum.
TEST(AverageOfSquare, EachChannelsMeanOverThePixelsOnAMonitorHalvesUp) {
  const ColorRef a = MakeColorRef(10, 0, 255);
  const ColorRef b = MakeColorRef(11, 1, 0);
  const struct {
    const char* name;
    int side;
    std::vector<ColorRef> cells;
    int n;
    ColorRef mean;
  } cases[] = {
      {"one pixel is the middle one", 3, {b, b, b, b, a, b, b, b, b}, 1, a},
      {"nine pixels", 3, {a, a, a, a, a, a, a, a, b}, 3, MakeColorRef(10, 0, 227)},
      // Six pixels on a monitor: 10.5 and 0.5 round up, 127.5 too.
      {"an exact half rounds up", 3, {X, X, X, a, a, a, b, b, b}, 3, MakeColorRef(11, 1, 128)},
      {"the middle of a larger square",
       5,
       {X, X, X, X, X, X, a, a, a, X, X, a, b, a, X, X, a, a, a, X, X, X, X, X, X},
       3,
       MakeColorRef(10, 0, 227)},
      {"a middle pixel on no monitor reads none", 3, {a, a, a, a, X, a, a, a, a}, 3, X},
      {"a side beyond the square is the square",
       3,
       {a, a, a, a, b, a, a, a, a},
       15,
       MakeColorRef(10, 0, 227)},
      {"too few cells read none", 3, {a, a, a}, 3, X},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Colour{AverageOfSquare(c.cells, c.side, c.n)}, Colour{c.mean}) << c.name;
  }
}

}  // namespace
}  // namespace vermandol

/*
 * Checks where PlaceLoupe puts a window beside a point on a monitor, and the helpers SquareAround
 * and Overlaps. The first test pins exact places for chosen points; the second sweeps a grid of
 * points and measures the clearance from what SquareAround returns. A rectangle is left, top,
 * width and height, so left + width is the first column past it.
 */
#include "loupe/loupe_place.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>

namespace vermandol {

// GoogleTest finds PrintTo through the argument's type, so it stays out of the unnamed namespace
// below; a failed place then reads "517,417 136x170".
void PrintTo(const Rect& r, std::ostream* os) {
  *os << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

namespace {

constexpr Rect kMonitor{0, 0, 1920, 1080};
constexpr int kSide = 15;
constexpr int kWidth = 136;
constexpr int kHeight = 170;
// The square's own 7 pixels on that side, then 9 free ones: more than half its side, and one
// to spare for a toolkit that places windows in its own pixels.
constexpr int kAway = 1 + 7 + 9;

// Right of and below the point comes first, and each axis changes side by itself. At x 1850 the
// right side would end at 1850 + 17 + 136 = 2003, past 1920, so the window goes left and covers
// 1698 to 1833, its last column again 17 from the point.
TEST(PlaceLoupe, BesideThePointMovedAcrossTheEdgesItWouldCross) {
  const struct {
    const char* name;
    Point at;
    Rect monitor;
    std::optional<Rect> placed;
  } cases[] = {
      {"bottom-right", {500, 400}, kMonitor, Rect{500 + kAway, 400 + kAway, kWidth, kHeight}},
      {"near the right edge: left",
       {1850, 400},
       kMonitor,
       Rect{1850 - kAway - kWidth + 1, 400 + kAway, kWidth, kHeight}},
      {"near the bottom: above",
       {500, 1000},
       kMonitor,
       Rect{500 + kAway, 1000 - kAway - kHeight + 1, kWidth, kHeight}},
      {"bottom-right corner: top-left",
       {1919, 1079},
       kMonitor,
       Rect{1919 - kAway - kWidth + 1, 1079 - kAway - kHeight + 1, kWidth, kHeight}},
      {"top-left corner", {0, 0}, kMonitor, Rect{kAway, kAway, kWidth, kHeight}},
      {"a monitor left of the primary",
       {-20, 300},
       Rect{-1920, 0, 1920, 1080},
       Rect{-20 - kAway - kWidth + 1, 300 + kAway, kWidth, kHeight}},
      // Too narrow for either side, tall enough: pushed inside, still away from the square.
      {"narrow monitor", {50, 100}, Rect{0, 0, 150, 1080}, Rect{14, 100 + kAway, kWidth, kHeight}},
      {"a monitor too small to leave the square free",
       {60, 60},
       Rect{0, 0, 140, 180},
       std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceLoupe(c.at, kSide, {kWidth, kHeight}, c.monitor), c.placed) << c.name;
  }
}

TEST(PlaceLoupe, EveryPlaceIsWhollyOnTheMonitorAndFreeOfTheSquare) {
  const Rect monitor{1920, -300, 800, 600};
  // Starts 5 pixels outside the monitor and runs past its far edge, so points just off it must get
  // a place too.
  for (int y = monitor.top - 5; y < monitor.top + monitor.height + 5; y += 7) {
    for (int x = monitor.left - 5; x < monitor.left + monitor.width + 5; x += 7) {
      const std::optional<Rect> placed = PlaceLoupe({x, y}, kSide, {kWidth, kHeight}, monitor);
      ASSERT_TRUE(placed) << x << "," << y;
      EXPECT_GE(placed->left, monitor.left);
      EXPECT_GE(placed->top, monitor.top);
      EXPECT_LE(placed->left + kWidth, monitor.left + monitor.width);
      EXPECT_LE(placed->top + kHeight, monitor.top + monitor.height);
      // The square's left is x - 7, so a window at x + 17 starts 24 past it, beyond the 15 + 7 =
      // 22 asked for below.
      const Rect square = SquareAround({x, y}, kSide);
      // More than half the side away on one axis at least.
      const bool apartX =
          placed->left > square.left + kSide + 7 || placed->left + kWidth + 7 < square.left;
      const bool apartY =
          placed->top > square.top + kSide + 7 || placed->top + kHeight + 7 < square.top;
      EXPECT_TRUE(apartX || apartY) << x << "," << y;
    }
  }
}

// At the ends of int the square keeps its size and shifts inward: a top of kMax - 7 would put the
// last row past kMax, so the top is kMax - 14 and the last row kMax itself.
TEST(SquareAround, CentredOnThePointAndWithinTheCoordinates) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  EXPECT_EQ(SquareAround({100, -50}, 15), (Rect{93, -57, 15, 15}));
  EXPECT_EQ(SquareAround({100, -50}, 1), (Rect{100, -50, 1, 1}));
  EXPECT_EQ(SquareAround({kMin, kMax}, 15), (Rect{kMin, kMax - 14, 15, 15}));
}

// The first rectangle covers 10 to 14 on both axes: 14 is shared, while one starting at 15 only
// touches it.
TEST(Overlaps, SharedPixelsOnly) {
  const Rect a{10, 10, 5, 5};
  EXPECT_TRUE(Overlaps(a, {14, 14, 1, 1}));
  EXPECT_FALSE(Overlaps(a, {15, 10, 5, 5}));
  EXPECT_FALSE(Overlaps(a, {10, 15, 5, 5}));
  EXPECT_FALSE(Overlaps(a, {0, 0, 0, 0}));
  EXPECT_FALSE(Overlaps({}, a));
}

}  // namespace
}  // namespace vermandol

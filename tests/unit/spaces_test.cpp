#include "runtime/spaces.h"

#include <gtest/gtest.h>

#include <string>

namespace vermandol {
namespace {

// The layout's lengths (the width 296, the heights 330 and 148, the centring size 300 x 374)
// at each factor that a desktop offers.
TEST(Spaces, LayoutLengthsStretchToTheNearestPixelHalvesAwayFromZero) {
  struct Case {
    double factor;
    int layout;
    int device;
  };
  const Case cases[] = {
      {1, 296, 296},    {1, 148, 148},    {2, 296, 592},    {2, 330, 660},
      {2, 148, 296},    {1.5, 296, 444},  {1.5, 330, 495},  {1.5, 148, 222},
      {1.5, 297, 446},  {1.25, 330, 413}, {1.25, 374, 468}, {1.25, 148, 185},
      {1.75, 330, 578}, {1.75, 148, 259}, {1.5, -3, -5},    {2.5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layout) + " at " + std::to_string(c.factor));
    EXPECT_EQ(DeviceLength(c.layout, c.factor), c.device);
    EXPECT_EQ(LayoutLength(c.device, c.factor), c.layout);
  }
  // A device length between two stretched ones stands for the nearer layout length.
  EXPECT_EQ(LayoutLength(221, 1.5), 147);
  EXPECT_EQ(LayoutLength(659, 2), 330);
  // Sizes go by the same rule, side by side.
  EXPECT_EQ(DeviceSizeOf({297, 148}, 1.5), (DeviceSize{446, 222}));
  EXPECT_EQ(LayoutSizeOf({446, 221}, 1.5), (LayoutSize{297, 147}));
}

// A frame of odd sides (openbox at 1: 1, 1, 20, 5; at 1.5: 2, 2, 29, 7) taken off the outer
// rectangle and put back around the client area gives the rectangle back exactly, at every
// place: no side is rounded.
TEST(Spaces, TheFrameComesOffAndBackExactly) {
  const DeviceMargins frames[] = {{0, 0, 0, 0}, {1, 20, 1, 5}, {2, 29, 2, 7}, {3, 41, 3, 9}};
  const DeviceRect outers[] = {{1695, 799, 444, 495}, {-37, -1, 297, 149}, {0, 0, 592, 660}};
  for (const DeviceMargins& frame : frames) {
    for (const DeviceRect& outer : outers) {
      const DeviceRect client = ClientAreaIn(outer, frame);
      EXPECT_EQ(client.left, outer.left + frame.left);
      EXPECT_EQ(client.height, outer.height - frame.top - frame.bottom);
      EXPECT_EQ(OuterAround(client, frame), outer);
    }
  }
  // A frame larger than the window leaves a client area of one pixel.
  EXPECT_EQ(ClientAreaIn({10, 10, 20, 20}, {1, 30, 1, 5}), (DeviceRect{11, 40, 18, 1}));
}

// A point of the client area, in layout pixels, on the screen of each factor and back.
TEST(Spaces, ClientPointsStretchFromTheClientOrigin) {
  struct Case {
    double factor;
    LocalPoint client;
    DevicePoint screen;
  };
  const DevicePoint origin{1697, 828};
  const Case cases[] = {
      {1, {60, 40}, {1757, 868}},    {1.5, {60, 40}, {1787, 888}}, {1.5, {5, 1}, {1705, 830}},
      {1.25, {30, 10}, {1735, 841}}, {2, {-3, 0}, {1691, 828}},    {1.75, {2, 148}, {1701, 1087}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.client.x) + "," + std::to_string(c.client.y) + " at " +
                 std::to_string(c.factor));
    EXPECT_EQ(ScreenPointOf(origin, c.client, c.factor), c.screen);
    EXPECT_EQ(LocalPointOf(origin, c.screen, c.factor), c.client);
  }
}

}  // namespace
}  // namespace vermandol

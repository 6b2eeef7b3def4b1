/*
 * Checks that MonitorHoldingMost picks the monitor with the largest share of a window, the first
 * listed when shares are even, and the nearest when the window is off them all. One table drives
 * the single test; with no monitors the answer is a default Rect.
 */
#include "platform/monitors.h"

#include <gtest/gtest.h>

#include <vector>

namespace vermandol::test {
namespace {

using os::Rect;

// A 1024 x 768 primary monitor with a 2048 x 1536 one right of it, its top at the same height.
const std::vector<Rect> kTwo{{0, 0, 1024, 768}, {1024, 0, 2048, 1536}};

struct HoldingCase {
  const char* name;
  // Order matters, since the earlier one wins an even split.
  std::vector<Rect> monitors;
  Rect window;
  Rect expected;
};

// At x 877 a window 296 wide has columns 877 to 1023 on the primary, 147 of them, and 149 on the
// other, so one pixel past the even split at 876 decides.
TEST(MonitorHoldingMostTest, TheLargestShareThenTheFirstThenTheNearest) {
  const HoldingCase cases[] = {
      {"inside the primary", kTwo, {362, 197, 296, 330}, kTwo[0]},
      {"inside the other", kTwo, {1500, 300, 592, 660}, kTwo[1]},
      {"across, more on the other", kTwo, {900, 100, 296, 330}, kTwo[1]},
      {"across, more on the primary", kTwo, {800, 100, 296, 330}, kTwo[0]},
      // 148 columns on each side: the first listed, the primary.
      {"across, even halves", kTwo, {876, 100, 296, 330}, kTwo[0]},
      {"across, a pixel more on the other", kTwo, {877, 100, 296, 330}, kTwo[1]},
      {"beyond the primary's bottom only", kTwo, {100, 700, 296, 330}, kTwo[0]},
      {"below the primary, beside the other", kTwo, {900, 800, 296, 330}, kTwo[1]},
      {"off every monitor, nearest the other", kTwo, {3200, 100, 296, 330}, kTwo[1]},
      {"off every monitor, nearest the primary", kTwo, {-500, 900, 296, 330}, kTwo[0]},
      {"a primary away from the origin",
       {{1024, 0, 1024, 768}, {0, 0, 1024, 768}},
       {500, 100, 296, 330},
       {0, 0, 1024, 768}},
      {"far coordinates do not wrap",
       {{0, 0, 32767, 32767}, {32767, 0, 32767, 32767}},
       {30000, 0, 32767, 32767},
       {32767, 0, 32767, 32767}},
      {"no monitor", {}, {362, 197, 296, 330}, {}},
  };
  for (const HoldingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(os::MonitorHoldingMost(c.monitors, c.window), c.expected);
  }
}

}  // namespace
}  // namespace vermandol::test

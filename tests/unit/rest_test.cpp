#include "loupe/rest.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace vermandol {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(CaptureTicks, TenthsOfASecondHalvesToEvenNoneCountsAsForty) {
  const struct {
    double delay;
    std::int32_t ticks;
  } cases[] = {{2.0, 20},   {0.25, 2},     {0.75, 8},
               {0.05, 1},   {0.0, 40},     {0.04, 40},
               {-2.0, -20}, {1e300, kMax}, {-1e300, std::numeric_limits<std::int32_t>::min()}};
  for (const auto& c : cases) EXPECT_EQ(CaptureTicks(c.delay), c.ticks) << c.delay;
}

// Each tick's step as one letter: M moved, R resting, O over.
std::string Steps(const std::vector<bool>& moves, std::int32_t captureTicks,
                  std::int32_t still = 0) {
  std::string steps;
  for (const bool moved : moves) {
    const RestStep step = CountRest(moved, still, captureTicks);
    steps += step == RestStep::Moved ? 'M' : step == RestStep::Resting ? 'R' : 'O';
  }
  return steps;
}

TEST(CountRest, CountsOneBeyondTheTicksThenEveryTickIsOver) {
  EXPECT_EQ(Steps({true, false, false, false, false, false}, 2), "MRRROO");
  // A move in the middle starts again from nothing.
  EXPECT_EQ(Steps({true, false, false, true, false, false, false, false}, 2), "MRRMRRRO");
  // A negative count is over at once.
  EXPECT_EQ(Steps({true, false, false}, -20), "MOO");
  // Saturated, the count stops at the limit and never wraps into a capture.
  EXPECT_EQ(Steps({false, false, false}, kMax, kMax - 1), "RRR");
}

TEST(RestProgress, FillsOverTheDelay) {
  const struct {
    std::int32_t still, ticks;
    double progress;
  } cases[] = {{0, 20, 0.0},  {5, 20, 0.25}, {20, 20, 1.0},
               {21, 20, 1.0}, {0, -20, 1.0}, {kMax, kMax, 1.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RestProgress(c.still, c.ticks), c.progress);
}

}  // namespace
}  // namespace vermandol

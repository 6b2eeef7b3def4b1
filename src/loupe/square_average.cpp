/*
 * Validates the side of an averaging square and computes the mean colour of such a square around
 * the middle of a sampled grid.
 */
#include "loupe/square_average.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "loupe/loupe_layout.h"

namespace vermandol {

bool IsAverageSide(int n) { return n >= 1 && n <= kMaxAverage && n % 2 == 1; }

ColorRef AverageOfSquare(const std::vector<ColorRef>& cells, int side, int n) {
  if (side <= 0 || cells.size() < static_cast<std::size_t>(side) * static_cast<std::size_t>(side))
    return CLR_INVALID;
  const int middle = side / 2;
  const auto at = [&](int column, int row) {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(side) +
                 static_cast<std::size_t>(column)];
  };
  // A readable middle pixel also guarantees a count of at least 1, so the mean never divides by
  // zero.
  if (at(middle, middle) == CLR_INVALID) return CLR_INVALID;
  // A side of 5 with n = 15 gives 2, so rows and columns run from 0 to 4.
  const int half = std::clamp(n, 1, side) / 2;
  std::uint64_t red = 0, green = 0, blue = 0, count = 0;
  for (int row = middle - half; row <= middle + half; ++row) {
    for (int column = middle - half; column <= middle + half; ++column) {
      const ColorRef c = at(column, row);
      if (c == CLR_INVALID) continue;
      red += static_cast<std::uint64_t>(GetRed(c));
      green += static_cast<std::uint64_t>(GetGreen(c));
      blue += static_cast<std::uint64_t>(GetBlue(c));
      ++count;
    }
  }
  const auto mean = [count](std::uint64_t sum) {
    // Rounds half up in integers: sum 5 over 2 pixels gives (10 + 2) / 4 = 3.
    return static_cast<int>((2 * sum + count) / (2 * count));
  };
  return MakeColorRef(mean(red), mean(green), mean(blue));
}

}  // namespace vermandol

/*
 * Supplies the rectangle read that a platform inherits unless it overrides it, made of one
 * ReadScreenPixel call a pixel.
 */
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace vermandol::os {

std::vector<ColorRef> Platform::ReadScreenRect(const Rect& rect) {
  std::vector<ColorRef> colours;
  if (rect.width <= 0 || rect.height <= 0) return colours;
  colours.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
  // Counted in 64 bits: a rectangle starting near the largest int can end beyond it, where an int
  // counter would overflow.
  for (std::int64_t y = rect.top; y < std::int64_t{rect.top} + rect.height; ++y) {
    for (std::int64_t x = rect.left; x < std::int64_t{rect.left} + rect.width; ++x) {
      // A point beyond the coordinates' range has no pixel.
      const bool beyond =
          x > std::numeric_limits<int>::max() || y > std::numeric_limits<int>::max();
      colours.push_back(beyond ? CLR_INVALID
                               : ReadScreenPixel(static_cast<int>(x), static_cast<int>(y)));
    }
  }
  return colours;
}

}  // namespace vermandol::os

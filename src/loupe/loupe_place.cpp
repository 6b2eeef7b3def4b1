#include "loupe/loupe_place.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vermandol {
namespace {

std::int64_t Right(const Rect& r) { return static_cast<std::int64_t>(r.left) + r.width; }
std::int64_t Bottom(const Rect& r) { return static_cast<std::int64_t>(r.top) + r.height; }

// The start of a length that goes after `end` + `gap`, or before `start` - `gap` when it would
// pass the far edge of [low, high); on neither side, the one with more room, pushed inside.
std::int64_t Beside(std::int64_t start, std::int64_t end, std::int64_t gap, std::int64_t length,
                    std::int64_t low, std::int64_t high) {
  const std::int64_t after = end + gap;
  if (after + length <= high) return after;
  const std::int64_t before = start - gap - length;
  if (before >= low) return before;
  return high - after > before - low ? std::max(low, high - length) : low;
}

}  // namespace

Rect SquareAround(Point at, int side) {
  const std::int64_t half = side / 2;
  // Kept within the coordinates' range, by the far end of the range: nothing lies there.
  const auto start = [&](int centre) {
    return static_cast<int>(
        std::clamp<std::int64_t>(centre - half, std::numeric_limits<int>::min(),
                                 std::int64_t{std::numeric_limits<int>::max()} - side + 1));
  };
  return {start(at.x), start(at.y), side, side};
}

bool Overlaps(const Rect& a, const Rect& b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.left < Right(b) &&
         b.left < Right(a) && a.top < Bottom(b) && b.top < Bottom(a);
}

std::optional<Rect> PlaceLoupe(Point at, int side, DeviceSize size, const Rect& monitor) {
  const int width = size.width;
  const int height = size.height;
  const Rect square = SquareAround(at, side);
  // More than half the side away, and one pixel more: a toolkit that places windows in its own
  // pixels on a scaled screen may land one device pixel nearer.
  const std::int64_t gap = side / 2 + 2;
  const std::int64_t left =
      Beside(square.left, Right(square), gap, width, monitor.left, Right(monitor));
  const std::int64_t top =
      Beside(square.top, Bottom(square), gap, height, monitor.top, Bottom(monitor));
  const Rect placed{static_cast<int>(left), static_cast<int>(top), width, height};
  const bool onMonitor = left >= monitor.left && left + width <= Right(monitor) &&
                         top >= monitor.top && top + height <= Bottom(monitor);
  if (!onMonitor || Overlaps(placed, square)) return std::nullopt;
  return placed;
}

}  // namespace vermandol

#include "platform/monitors.h"

#include <algorithm>
#include <cstdint>

namespace vermandol::os {
namespace {

// The length that two spans along one axis share; in 64 bits, as their product is taken.
std::int64_t Shared(int start1, int length1, int start2, int length2) {
  const std::int64_t end = std::min(std::int64_t{start1} + length1, std::int64_t{start2} + length2);
  return std::max<std::int64_t>(0, end - std::max(start1, start2));
}

std::int64_t Overlap(const Rect& a, const Rect& b) {
  return Shared(a.left, a.width, b.left, b.width) * Shared(a.top, a.height, b.top, b.height);
}

// How far apart along one axis two spans lie; 0 when they touch or overlap.
std::int64_t Gap(int start1, int length1, int start2, int length2) {
  const std::int64_t end1 = std::int64_t{start1} + std::max(length1, 0);
  const std::int64_t end2 = std::int64_t{start2} + std::max(length2, 0);
  if (end1 <= start2) return start2 - end1;
  if (end2 <= start1) return start1 - end2;
  return 0;
}

std::int64_t SquaredDistance(const Rect& a, const Rect& b) {
  const std::int64_t dx = Gap(a.left, a.width, b.left, b.width);
  const std::int64_t dy = Gap(a.top, a.height, b.top, b.height);
  return dx * dx + dy * dy;
}

}  // namespace

Rect MonitorHoldingMost(const std::vector<Rect>& monitors, const Rect& rect) {
  if (monitors.empty()) return {};
  const Rect* best = &monitors.front();
  std::int64_t bestOverlap = Overlap(*best, rect);
  for (const Rect& monitor : monitors) {
    const std::int64_t overlap = Overlap(monitor, rect);
    if (overlap > bestOverlap) {
      best = &monitor;
      bestOverlap = overlap;
    }
  }
  if (bestOverlap > 0) return *best;
  for (const Rect& monitor : monitors) {
    if (SquaredDistance(monitor, rect) < SquaredDistance(*best, rect)) best = &monitor;
  }
  return *best;
}

}  // namespace vermandol::os

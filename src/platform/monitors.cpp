#include "platform/monitors.h"

#include <algorithm>
#include <cstdint>

namespace vermandol::os {
namespace {

// In 64 bits: a monitor of 32767 x 32767 pixels already fills 30 bits.
std::int64_t Overlap(const Rect& a, const Rect& b) {
  const std::int64_t width = std::min<std::int64_t>(std::int64_t{a.left} + a.width,
                                                    std::int64_t{b.left} + b.width) -
                             std::max(a.left, b.left);
  const std::int64_t height = std::min<std::int64_t>(std::int64_t{a.top} + a.height,
                                                     std::int64_t{b.top} + b.height) -
                              std::max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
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

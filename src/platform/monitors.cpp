#include "platform/monitors.h"

#include <algorithm>
#include <cstdint>

namespace vermandol::os {
namespace {

// A rectangle's extent along one axis.
struct Span {
  int start = 0;
  int length = 0;
};
Span Horizontal(const Rect& r) { return {r.left, r.width}; }
Span Vertical(const Rect& r) { return {r.top, r.height}; }

// The length that two spans along one axis share; in 64 bits, as their product is taken.
std::int64_t Shared(Span a, Span b) {
  const std::int64_t end =
      std::min(std::int64_t{a.start} + a.length, std::int64_t{b.start} + b.length);
  return std::max<std::int64_t>(0, end - std::max(a.start, b.start));
}

std::int64_t Overlap(const Rect& a, const Rect& b) {
  return Shared(Horizontal(a), Horizontal(b)) * Shared(Vertical(a), Vertical(b));
}

// How far apart along one axis two spans lie; 0 when they touch or overlap.
std::int64_t Gap(Span a, Span b) {
  const std::int64_t endA = std::int64_t{a.start} + std::max(a.length, 0);
  const std::int64_t endB = std::int64_t{b.start} + std::max(b.length, 0);
  if (endA <= b.start) return b.start - endA;
  if (endB <= a.start) return a.start - endB;
  return 0;
}

std::int64_t SquaredDistance(const Rect& a, const Rect& b) {
  const std::int64_t dx = Gap(Horizontal(a), Horizontal(b));
  const std::int64_t dy = Gap(Vertical(a), Vertical(b));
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

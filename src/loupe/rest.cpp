#include "loupe/rest.h"

#include <algorithm>
#include <limits>

#include "runtime/convert.h"

namespace vermandol {

std::int32_t CaptureTicks(double delaySeconds) {
  const std::int32_t ticks = RoundHalfEven(static_cast<long double>(delaySeconds) * 10);
  return ticks == 0 ? 40 : ticks;
}

RestStep CountRest(bool moved, std::int32_t& stillTicks, std::int32_t captureTicks) {
  if (moved) {
    stillTicks = 0;
    return RestStep::Moved;
  }
  if (stillTicks > captureTicks) return RestStep::Over;
  if (stillTicks < std::numeric_limits<std::int32_t>::max()) ++stillTicks;
  return RestStep::Resting;
}

double RestProgress(std::int32_t stillTicks, std::int32_t captureTicks) {
  if (captureTicks <= 0) return 1;
  return std::clamp(static_cast<double>(stillTicks) / captureTicks, 0.0, 1.0);
}

double RestSecondsLeft(double delaySeconds, std::int32_t stillTicks, std::int32_t captureTicks) {
  long double left =
      delaySeconds - static_cast<long double>(delaySeconds) * stillTicks / captureTicks;
  // Clamped before it is stored as a double: a count kept from an earlier delay can push a
  // negative result beyond the double range.
  if (!(left > 0)) left = 0;
  return static_cast<double>(left);
}

}  // namespace vermandol

/*
 * Serves steady-clock time, or one held reading while stopped; resuming drops that reading and any
 * advances made to it.
 */
#include "runtime/clock.h"

#include <optional>

namespace vermandol {
namespace {

std::optional<Clock::TimePoint>& Stopped() {
  static std::optional<Clock::TimePoint> stopped;
  return stopped;
}

}  // namespace

Clock::TimePoint Clock::Now() { return Stopped() ? *Stopped() : std::chrono::steady_clock::now(); }

// A second stop changes nothing, since Now() then returns the held reading.
void Clock::Stop() { Stopped() = Now(); }

void Clock::Advance(std::chrono::milliseconds by) {
  if (!Stopped()) Stop();
  *Stopped() += by;
}

void Clock::Resume() { Stopped().reset(); }

}  // namespace vermandol

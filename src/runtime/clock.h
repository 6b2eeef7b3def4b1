#pragma once
#include <chrono>

namespace vermandol {

// The monotonic time that timing rules read (how long ago something happened). Tests stop it
// and move it by hand, so that no test depends on how fast the machine runs.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  static TimePoint Now();
  // Blocks the thread for this long; a stopped clock moves on by it instead, at once.
  static void Pause(std::chrono::milliseconds duration);

  // Tests: the clock stands still at its present reading until moved or resumed.
  static void Stop();
  static void Advance(std::chrono::milliseconds by);
  static void Resume();
};

// Stops the clock for the life of a test.
class StoppedClock {
 public:
  StoppedClock() { Clock::Stop(); }
  ~StoppedClock() { Clock::Resume(); }
  StoppedClock(const StoppedClock&) = delete;
  StoppedClock& operator=(const StoppedClock&) = delete;
};

}  // namespace vermandol

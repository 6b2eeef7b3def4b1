#pragma once
#include <cstdint>

namespace vermandol {

// The rest that precedes a capture, counted in ticks of 100 ms: the picker window and a pick
// session without a window count it alike.

// Ticks of a rest for a capture delay in seconds: tenths of a second, an exact half to the even
// neighbour, taken in extended precision (0.05 s gives one tick, not a half rounded to none);
// no delay counts as 40 ticks. A delay too long for the count saturates at the 32-bit limits.
std::int32_t CaptureTicks(double delaySeconds);

enum class RestStep {
  Moved,    // the sampled point moved: the count starts again
  Resting,  // one more tick of rest
  Over,     // the rest is over: this tick captures
};

// One tick: a move restarts the count; still ticks count up to one beyond `captureTicks`, after
// which every tick ends the rest. The count stops at the 32-bit limit rather than wrap around
// into a capture.
RestStep CountRest(bool moved, std::int32_t& stillTicks, std::int32_t captureTicks);

// How far the rest has come, from 0 (just moved) to 1 (the delay has passed).
double RestProgress(std::int32_t stillTicks, std::int32_t captureTicks);

// The seconds left before the capture as the countdown shows them; never negative, and 0 for
// a result that is no number.
double RestSecondsLeft(double delaySeconds, std::int32_t stillTicks, std::int32_t captureTicks);

}  // namespace vermandol

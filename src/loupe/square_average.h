#pragma once
#include <vector>

#include "colour/colorref.h"

namespace vermandol {

// Whether `n` is a side that --average takes: odd, 1 to 15.
bool IsAverageSide(int n);

// The colour sampled over the `n` x `n` square in the middle of `cells`, a square of `side`
// colours row by row: each channel's mean over the square's pixels that lie on a monitor, an
// exact half rounded up. CLR_INVALID when the middle pixel lies on no monitor, as a single
// pixel there reads.
ColorRef AverageOfSquare(const std::vector<ColorRef>& cells, int side, int n);

}  // namespace vermandol

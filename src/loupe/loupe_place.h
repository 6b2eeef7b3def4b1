#pragma once
#include <optional>

#include "runtime/rect.h"

namespace vermandol {

// The square of `side` screen pixels centred on `at`; at the ends of the coordinates' range, the
// square that reaches the end.
Rect SquareAround(Point at, int side);

// Whether two rectangles share a pixel.
bool Overlaps(const Rect& a, const Rect& b);

// Where the loupe of `size` device pixels goes for the sampled point `at` and the
// square of `side` pixels it shows: beside the point, more than half the square's side away
// from the square (bottom-right), moved to the other side of an edge of `monitor` it would
// cross, wholly on the monitor. Nothing when the monitor has no such place: a loupe there would
// cover what it reads.
std::optional<Rect> PlaceLoupe(Point at, int side, DeviceSize size, const Rect& monitor);

}  // namespace vermandol

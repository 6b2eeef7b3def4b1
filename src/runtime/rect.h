#pragma once
#include "runtime/point.h"
#include "runtime/spaces.h"

namespace vermandol {

// A rectangle of the screen: what the window reads of itself (its outer rectangle) and what it
// asks of the desktop (monitors, the window's place on the screen) are the same kind.
using Rect = DeviceRect;

}  // namespace vermandol

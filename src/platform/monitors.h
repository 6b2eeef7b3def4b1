#pragma once
#include <vector>

#include "platform/platform.h"

namespace vermandol::os {

// The monitor that a window stands on: the one that holds the largest part of its rectangle,
// the first listed of those that hold equal parts; when none holds any of it, the nearest one.
// Windows' MonitorFromRect with MONITOR_DEFAULTTONEAREST answers the same. All zero when the
// list is empty.
Rect MonitorHoldingMost(const std::vector<Rect>& monitors, const Rect& rect);

}  // namespace vermandol::os

#pragma once
#include <vector>

#include "platform/platform.h"

namespace vermandol::os {

// One monitor as the compositor announces it (wl_output): where it stands in the compositor's
// space and its current mode in device pixels, turned as the monitor is.
struct WaylandOutput {
  Point position;
  Size pixels;
};

// The outputs of the session's Wayland display, asked once through libwayland-client loaded
// at run time; empty when there is no display to ask or no library.
std::vector<WaylandOutput> ReadWaylandOutputs();

}  // namespace vermandol::os

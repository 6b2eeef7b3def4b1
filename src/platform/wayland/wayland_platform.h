#pragma once
#include <memory>

#include "platform/platform.h"

namespace vermandol::os {

// The platform of a Wayland session: pixels and cursor from the desktop portal's screen cast,
// the window (shown through XWayland) placed and kept on top by `x11`. Null when the program
// was built without it.
std::unique_ptr<Platform> CreateWaylandPlatform(std::unique_ptr<Platform> x11);

}  // namespace vermandol::os

#pragma once
#include <functional>
#include <memory>

#include "platform/platform.h"

namespace vermandol::os {

// The platform of a Wayland session: pixels and cursor from the desktop portal's screen cast,
// the window (shown through XWayland) placed and kept on top by `x11`. `pickWorks` tells
// whether --pick works in this session without the window, which a message that the window
// cannot sample then says. Null when the program was built without it.
std::unique_ptr<Platform> CreateWaylandPlatform(std::unique_ptr<Platform> x11,
                                                std::function<bool()> pickWorks);

}  // namespace vermandol::os

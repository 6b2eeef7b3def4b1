#pragma once
#include <memory>

#include "platform/platform.h"

namespace vermandol::os {

// The X11 platform. Alone it serves an X11 session and refuses a Wayland one, whose pixels
// X11 cannot read; `insideWayland` makes it serve only the window that XWayland shows.
std::unique_ptr<Platform> CreateX11Platform(bool insideWayland);

}  // namespace vermandol::os

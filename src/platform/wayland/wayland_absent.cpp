/*
 * The factory here returns null and destroys the platform passed in.
 */
#include "platform/wayland/wayland_platform.h"

namespace vermandol::os {

std::unique_ptr<Platform> CreateWaylandPlatform(std::unique_ptr<Platform>, std::function<bool()>) {
  return nullptr;
}

}  // namespace vermandol::os

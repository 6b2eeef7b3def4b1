#include <cstdlib>

#include "platform/platform.h"
#include "platform/session.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/x11/x11_platform.h"

namespace vermandol::os {

void PrepareWindowSystem() {
  if (CurrentSession() != Session::Wayland) return;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return;
  // Through XWayland the window can stay on top and knows where it stands, which the tick
  // needs; a platform the user chose stands.
  setenv("QT_QPA_PLATFORM", "xcb", 0);
}

std::unique_ptr<Platform> CreateNativePlatform() {
  if (CurrentSession() == Session::Wayland)
    if (auto wayland = CreateWaylandPlatform(CreateX11Platform(true))) return wayland;
  return CreateX11Platform(false);
}

}  // namespace vermandol::os

#include <cstdlib>

#include "platform/overlay_reader.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/wlroots/wlroots_reader.h"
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
    if (auto wayland = CreateWaylandPlatform(CreateX11Platform(true),
                                             [] { return SessionOverlayReader() != nullptr; }))
      return wayland;
  return CreateX11Platform(false);
}

OverlayReader* SessionOverlayReader() {
  static const std::unique_ptr<OverlayReader> reader =
      DetectReadPath(CurrentSession(), CompositorOffersOverlayPick) == ReadPath::Overlay
          ? CreateWlrootsReader()
          : nullptr;
  return reader.get();
}

}  // namespace vermandol::os

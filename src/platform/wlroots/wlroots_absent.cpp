#include "platform/wlroots/wlroots_reader.h"

// Built without the layer shell and screencopy: every Wayland session takes the window's path.
namespace vermandol::os {

bool CompositorOffersOverlayPick() { return false; }

std::unique_ptr<OverlayReader> CreateWlrootsReader() { return nullptr; }

bool ServeDataControlSelection(const std::string&, const std::function<void(const std::string&)>&) {
  return false;
}

}  // namespace vermandol::os

#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/overlay_reader.h"

namespace vermandol::os {

// Whether the compositor of $WAYLAND_DISPLAY offers both the layer shell and screencopy, which
// a pick on an overlay of its own needs; asked on a connection of its own, closed at once.
bool CompositorOffersOverlayPick();

// The pick session and --at on the layer shell and screencopy.
std::unique_ptr<OverlayReader> CreateWlrootsReader();

// In a process that serves the clipboard: takes the compositor's selection for `utf8` through
// data control, calls `answer` with an empty text once it holds it (or with why it could not),
// then serves it until another program takes the selection. False, without calling `answer`,
// when the compositor offers no data control.
bool ServeDataControlSelection(const std::string& utf8,
                               const std::function<void(const std::string& error)>& answer);

}  // namespace vermandol::os

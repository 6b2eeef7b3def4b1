#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "colour/colorref.h"

namespace vermandol::os {

// How a read without the toolkit's window ended.
struct OverlayResult {
  enum class Outcome { Picked, Cancelled, NoPixel, Failed };
  Outcome outcome = Outcome::Failed;
  ColorRef colour = CLR_INVALID;
  // Why it failed: one line in French and UTF-8.
  std::string error;
};

// --pick and --at where the window cannot follow the pointer (a compositor that offers the
// layer shell and screencopy, as sway, Hyprland, river, niri, labwc and wayfire do): the pick
// runs on transparent surfaces of its own above every output, the pixels come from the
// compositor's copies of the outputs.
class OverlayReader {
 public:
  OverlayReader() = default;
  OverlayReader(const OverlayReader&) = delete;
  OverlayReader& operator=(const OverlayReader&) = delete;
  virtual ~OverlayReader() = default;

  // A pick session: the colour under the pointer once it has rested for `rest`, or at once on
  // Enter, Space or a left click; Escape cancels; the arrows move the sampled pixel.
  virtual OverlayResult Pick(std::chrono::milliseconds rest) = 0;
  // The colour at the point (x, y) of the compositor's layout.
  virtual OverlayResult ReadAt(int x, int y) = 0;
};

// The reader for this session, decided once, at the first call; null where the window's own
// path serves --pick and --at (X11, GNOME, KDE Plasma).
OverlayReader* SessionOverlayReader();

}  // namespace vermandol::os

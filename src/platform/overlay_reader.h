#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "colour/colorref.h"
#include "runtime/rect.h"

namespace vermandol::os {

// How a read without the toolkit's window ended.
struct OverlayResult {
  enum class Outcome { Picked, Cancelled, NoPixel, Failed };
  Outcome outcome = Outcome::Failed;
  ColorRef colour = CLR_INVALID;
  // Why it failed: one line in French and UTF-8.
  std::string error;
  // The loupe's zoom when the session ended.
  int zoom = 0;
  // Where a pick read its colour, in the compositor's layout coordinates as --at takes them.
  std::optional<Point> position;

  static OverlayResult Failed(std::string why) {
    OverlayResult result;
    result.error = std::move(why);
    return result;
  }
  static OverlayResult Ended(Outcome outcome, ColorRef colour = CLR_INVALID) {
    OverlayResult result;
    result.outcome = outcome;
    result.colour = colour;
    return result;
  }
};

// What a pick session is asked for.
struct OverlayPick {
  // The rest before the capture, in ticks of 100 ms (loupe/rest.h).
  std::int32_t captureTicks = 20;
  // The colour read is the mean of the square of this side around the pixel.
  int average = 1;
  bool loupe = false;
  int zoom = 8;
  // The colour as the loupe writes it, in the notation asked for.
  std::function<std::string(ColorRef)> colourText;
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

  // A pick session: the colour under the pointer once it has rested, or at once on Enter,
  // Space or a left click; Escape cancels; the arrows move the sampled pixel; F2 shows or hides
  // the loupe, + and - and the wheel zoom it.
  virtual OverlayResult Pick(const OverlayPick& pick) = 0;
  // The colour at the point (x, y) of the compositor's layout: the mean of the `average` x
  // `average` square of the output's pixels around it (loupe/square_average.h).
  virtual OverlayResult ReadAt(int x, int y, int average) = 0;
};

// The reader for this session, decided once, at the first call; null where the window's own
// path serves --pick and --at (X11, GNOME, KDE Plasma).
OverlayReader* SessionOverlayReader();

}  // namespace vermandol::os

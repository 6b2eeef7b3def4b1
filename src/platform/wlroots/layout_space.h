#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace vermandol::os {

// A point of the compositor's layout, the space in which outputs are placed side by side
// (what swaymsg, slurp and grim give): one unit is one device pixel at scale 1, more at a
// larger scale.
struct LayoutPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const LayoutPoint&, const LayoutPoint&) = default;
};

// A device pixel of one output: a column and a row of its frames.
struct OutputPixel {
  int x = 0;
  int y = 0;
  friend bool operator==(const OutputPixel&, const OutputPixel&) = default;
};

// One output: its rectangle in the layout and the size of its frames in device pixels. Their
// ratio is the output's scale, fractional or not, which wl_output's integer scale cannot tell.
struct OutputPlacement {
  Rect layout;
  Size pixels;
  friend bool operator==(const OutputPlacement&, const OutputPlacement&) = default;
};

// The output whose layout rectangle holds the point, the first listed where they overlap.
std::optional<std::size_t> OutputHolding(const std::vector<OutputPlacement>& outputs,
                                         LayoutPoint point);

// The device pixel under a point of a surface that covers the output (a position the
// compositor gives to 1/256 of a unit): the point times the ratio of the frame's size to the
// surface's, rounded down, kept within the frame.
OutputPixel SurfaceToPixel(double x, double y, Size surface, Size pixels);

// The device pixel that holds a layout point of the output: the one under the point's unit's
// top-left corner.
OutputPixel LayoutToPixel(const OutputPlacement& output, LayoutPoint point);

// The position shown for a device pixel: the first layout point that LayoutToPixel takes to
// it or beyond, so that a position shown reads back the pixel it was shown for wherever a
// layout point reads that pixel at all (every pixel at scale 1, two of three at 1.5).
LayoutPoint PixelToLayout(const OutputPlacement& output, OutputPixel pixel);

// An output's transform as wl_output gives it: 0 none, 1 to 3 a quarter, half and three
// quarters of a turn, 4 to 7 the same after a flip. A frame the compositor copies is its
// buffer before the transform; the layout shows it after. The frame's size as the layout shows
// it: a quarter turn swaps its sides.
Size ShownSize(Size frame, int transform);
// The frame's pixel that the layout shows at `shown`, of an output shown at `size` (as
// ShownSize gives it).
OutputPixel FramePixelOf(OutputPixel shown, Size size, int transform);

}  // namespace vermandol::os

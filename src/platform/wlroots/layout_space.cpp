#include "platform/wlroots/layout_space.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vermandol::os {
namespace {

// value * numerator / denominator rounded down (or up), in 64 bits; 0 for an empty denominator.
int ScaleDown(std::int64_t value, int numerator, int denominator, bool up = false) {
  if (denominator <= 0) return 0;
  const std::int64_t product = value * numerator;
  std::int64_t quotient = product / denominator;
  if (product % denominator != 0) {
    if (product < 0 && !up) --quotient;
    if (product > 0 && up) ++quotient;
  }
  return static_cast<int>(quotient);
}

int Within(double value, int size) {
  if (!(value >= 0)) return 0;
  return static_cast<int>(std::min<double>(std::floor(value), std::max(size - 1, 0)));
}

}  // namespace

std::optional<std::size_t> OutputHolding(const std::vector<OutputPlacement>& outputs,
                                         LayoutPoint point) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Rect& r = outputs[i].layout;
    const std::int64_t dx = static_cast<std::int64_t>(point.x) - r.left;
    const std::int64_t dy = static_cast<std::int64_t>(point.y) - r.top;
    if (0 <= dx && dx < r.width && 0 <= dy && dy < r.height) return i;
  }
  return std::nullopt;
}

OutputPixel SurfaceToPixel(double x, double y, Size surface, Size pixels) {
  if (surface.width <= 0 || surface.height <= 0) return {};
  // Exact for the 1/256 steps of a Wayland position: no rounding error takes a point on a
  // pixel's edge into the pixel before it.
  const double px = x * pixels.width / surface.width;
  const double py = y * pixels.height / surface.height;
  return {Within(px, pixels.width), Within(py, pixels.height)};
}

OutputPixel LayoutToPixel(const OutputPlacement& output, LayoutPoint point) {
  const Rect& r = output.layout;
  return {ScaleDown(static_cast<std::int64_t>(point.x) - r.left, output.pixels.width, r.width),
          ScaleDown(static_cast<std::int64_t>(point.y) - r.top, output.pixels.height, r.height)};
}

LayoutPoint PixelToLayout(const OutputPlacement& output, OutputPixel pixel) {
  const Rect& r = output.layout;
  return {r.left + ScaleDown(pixel.x, r.width, output.pixels.width, true),
          r.top + ScaleDown(pixel.y, r.height, output.pixels.height, true)};
}

Size ShownSize(Size frame, int transform) {
  return (transform & 1) != 0 ? Size{frame.height, frame.width} : frame;
}

OutputPixel FramePixelOf(OutputPixel shown, Size size, int transform) {
  const int x = shown.x, y = shown.y, w = size.width, h = size.height;
  // The frame lies before the transform: each case undoes its own turn, a quarter turn the
  // other way.
  switch (transform) {
    case 1:
      return {y, w - x - 1};
    case 2:
      return {w - x - 1, h - y - 1};
    case 3:
      return {h - y - 1, x};
    case 4:
      return {w - x - 1, y};
    case 5:
      return {y, x};
    case 6:
      return {x, h - y - 1};
    case 7:
      return {h - y - 1, w - x - 1};
    default:
      return shown;
  }
}

}  // namespace vermandol::os

/*
 * Scaling goes through DeviceLength or LayoutLength one coordinate at a time, while frame sides
 * are added or subtracted unscaled; points are scaled as offsets from the client origin, so the
 * origin itself is never rounded.
 */
#include "runtime/spaces.h"

#include <algorithm>
#include <cmath>

namespace vermandol {

int DeviceLength(int layout, double factor) {
  return static_cast<int>(std::lround(static_cast<double>(layout) * factor));
}

int LayoutLength(int device, double factor) {
  // A factor of zero or less has no usable inverse, so the length comes back unscaled.
  return factor > 0 ? static_cast<int>(std::lround(static_cast<double>(device) / factor)) : device;
}

DeviceSize DeviceSizeOf(LayoutSize size, double factor) {
  return {DeviceLength(size.width, factor), DeviceLength(size.height, factor)};
}

LayoutSize LayoutSizeOf(DeviceSize size, double factor) {
  return {LayoutLength(size.width, factor), LayoutLength(size.height, factor)};
}

DeviceRect ClientAreaIn(const DeviceRect& outer, const DeviceMargins& frame) {
  // The floor makes this one-way for tiny windows: a width of 10 with sides of 8 and 8 gives 1,
  // not -6, and OuterAround then gives 17.
  return {outer.left + frame.left, outer.top + frame.top,
          std::max(1, outer.width - frame.left - frame.right),
          std::max(1, outer.height - frame.top - frame.bottom)};
}

DeviceRect OuterAround(const DeviceRect& clientArea, const DeviceMargins& frame) {
  return {clientArea.left - frame.left, clientArea.top - frame.top,
          clientArea.width + frame.left + frame.right,
          clientArea.height + frame.top + frame.bottom};
}

DevicePoint ScreenPointOf(DevicePoint clientOrigin, LocalPoint point, double factor) {
  return {clientOrigin.x + DeviceLength(point.x, factor),
          clientOrigin.y + DeviceLength(point.y, factor)};
}

LocalPoint LocalPointOf(DevicePoint clientOrigin, DevicePoint point, double factor) {
  return {LayoutLength(point.x - clientOrigin.x, factor),
          LayoutLength(point.y - clientOrigin.y, factor)};
}

}  // namespace vermandol

#pragma once

// The window's coordinate spaces, each a type of its own, and every conversion between them
// with its rounding rule.
//
// - Device pixels of the screen: the cursor, the pixels read, the monitors, the window's outer
//   rectangle and its client area on the screen, a window manager's frame.
// - Layout pixels: the window as laid out on a 96-dpi desktop, which a monitor stretches by its
//   factor (1.5 at 144 dpi): the sizes that the program sets on the window and compares.
// - Local points: a point of the window's client area, or of one of its controls, from its
//   top-left corner, in layout pixels (the mouse over the window or over a control).
//
// At a factor of 1 the three are the same numbers; the types keep them apart all the same, so
// that no length of one space reaches a call of another without its conversion.
namespace vermandol {

struct DevicePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

struct DeviceSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const DeviceSize&, const DeviceSize&) = default;
};

struct DeviceRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  static DeviceRect At(DevicePoint topLeft, DeviceSize size) {
    return {topLeft.x, topLeft.y, size.width, size.height};
  }
  DevicePoint TopLeft() const { return {left, top}; }
  DeviceSize Size() const { return {width, height}; }
  friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

// The sides of a window manager's frame around a client area, title bar included.
struct DeviceMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const DeviceMargins&, const DeviceMargins&) = default;
};

struct LayoutSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const LayoutSize&, const LayoutSize&) = default;
};

struct LocalPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const LocalPoint&, const LocalPoint&) = default;
};

// The one rounding rule between the layout's pixels and a monitor's device pixels: a length of
// the layout stretched by the factor, to the nearest whole pixel, a half away from zero (as
// Windows' MulDiv rounds). Whole factors give exact multiples; at 1.5, 148 gives 222 and 297
// gives 446 (445.5).
int DeviceLength(int layout, double factor);
// The layout length a device length stands for, by the same rule: the inverse of DeviceLength
// for every factor of at least 1.
int LayoutLength(int device, double factor);

DeviceSize DeviceSizeOf(LayoutSize size, double factor);
LayoutSize LayoutSizeOf(DeviceSize size, double factor);

// The client area inside an outer rectangle, and the outer rectangle around a client area: the
// frame's sides are device pixels, so both are exact. A client area keeps at least one pixel
// each way, as a window cannot be smaller.
DeviceRect ClientAreaIn(const DeviceRect& outer, const DeviceMargins& frame);
DeviceRect OuterAround(const DeviceRect& clientArea, const DeviceMargins& frame);

// A point of the client area on the screen, and back, the client area's top-left corner given.
DevicePoint ScreenPointOf(DevicePoint clientOrigin, LocalPoint point, double factor);
LocalPoint LocalPointOf(DevicePoint clientOrigin, DevicePoint point, double factor);

}  // namespace vermandol

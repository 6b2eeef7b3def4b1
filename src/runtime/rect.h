#pragma once
#include "runtime/point.h"

namespace vermandol {

// A rectangle of the screen: its top-left corner and its size, in device pixels. What the
// window reads of itself (its outer rectangle) and what it asks of the desktop (monitors, the
// window's place on the screen) are the same kind of rectangle.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vermandol

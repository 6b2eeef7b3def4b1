#pragma once

namespace vermandol {

// A point of the screen, in device pixels.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace vermandol

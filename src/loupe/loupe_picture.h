#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "colour/colorref.h"
#include "loupe/loupe_layout.h"
#include "runtime/rect.h"

namespace vermandol {

// What the loupe shows: the square of screen pixels around the sampled one and, beneath it, the
// sampled colour, its text, its position and the rest's progress.
struct LoupeView {
  int zoom = kDefaultZoom;
  // The factor of the monitor the loupe stands on.
  double factor = 1;
  // Cells on each side of the square (odd), and their colours row by row, the sampled pixel in
  // the middle; CLR_INVALID for a pixel that lies on no monitor.
  int side = 0;
  std::vector<ColorRef> cells;
  // The side of the square whose mean is sampled; 1 outlines nothing.
  int average = 1;
  // The sampled colour, CLR_INVALID for none, and its text in the chosen notation.
  ColorRef colour = CLR_INVALID;
  std::string colourText;
  // The sampled pixel, device pixels of the screen.
  Point position;
  // The rest's progress, 0 to 1.
  double rest = 0;

  friend bool operator==(const LoupeView&, const LoupeView&) = default;
};

// The loupe drawn in device pixels, 0xAARRGGBB, all opaque, in rows of `width`.
struct LoupePicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The colours of the loupe's own parts.
inline constexpr std::uint32_t kLoupeFrame = 0xFF1E1E1E;
inline constexpr std::uint32_t kLoupeBackground = 0xFF2D2D2D;
inline constexpr std::uint32_t kLoupeText = 0xFFF0F0F0;
inline constexpr std::uint32_t kLoupeGrid = 0xFF4A4A4A;
inline constexpr std::uint32_t kRingInner = 0xFF000000;
inline constexpr std::uint32_t kRingOuter = 0xFFFFFFFF;
inline constexpr std::uint32_t kHatchLight = 0xFF8C8C8C;
inline constexpr std::uint32_t kHatchDark = 0xFF6A6A6A;
inline constexpr std::uint32_t kBarTrack = 0xFF454545;
inline constexpr std::uint32_t kBarFill = 0xFF4FA3E0;

// The text of a position: "X,Y 1234,567".
std::string LoupePositionText(Point position);

// The layout the view is drawn with.
LoupeLayout LayOutView(const LoupeView& view);

// The whole loupe: each screen pixel a square of whole device pixels (nearest neighbour), a thin
// grid between them from zoom 6 up, the sampled pixel in a two-tone ring that lies outside its
// cell, pixels on no monitor as a neutral hatch, the --average square outlined; beneath, the
// swatch, the colour's text, the position and the rest's bar.
LoupePicture DrawLoupe(const LoupeView& view);

}  // namespace vermandol

#pragma once
#include "runtime/rect.h"

namespace vermandol {

// The loupe's zoom: layout pixels per screen pixel.
inline constexpr int kMinZoom = 2;
inline constexpr int kMaxZoom = 16;
inline constexpr int kDefaultZoom = 8;
// The side of the magnified square in layout pixels, about: 15 cells at the default zoom.
inline constexpr int kSquareLayoutSide = 120;
// The --average square's side.
inline constexpr int kMaxAverage = 15;

int ClampZoom(int zoom);

// The odd number of screen pixels on each side of the loupe's square at a zoom: as many as
// about kSquareLayoutSide holds, and always the --average square with a ring of pixels around.
int LoupeSide(int zoom, int average);

// A loupe length of the layout in device pixels of a monitor of `factor`: the nearest whole
// pixel, a half away from zero, as the window's own layout rounds; never below one pixel.
int LoupeLength(int layout, double factor);

// Where everything lies in the loupe's picture, in its device pixels.
struct LoupeLayout {
  int side = 0;       // cells on each side of the square
  int cell = 0;       // device pixels of one screen pixel
  int grid = 0;       // the line between two cells, 0 below zoom 6
  int line = 0;       // the frame's, the centre ring's and the average outline's thickness
  int textScale = 0;  // device pixels of one cell of the font
  int width = 0;
  int height = 0;
  Rect square;  // the cells
  Rect swatch;
  Point colourText;
  Point positionText;
  Rect bar;  // the rest's bar

  // The top-left corner of the cell of screen pixel (column, row) of the square.
  Point CellAt(int column, int row) const {
    return {square.left + column * (cell + grid), square.top + row * (cell + grid)};
  }
};

// The layout for a zoom, a monitor's factor, a square of `side` cells and texts of at most
// `textColumns` characters.
LoupeLayout LayOutLoupe(int zoom, double factor, int side, int textColumns);

}  // namespace vermandol

/*
 * Paints the loupe into a pixel buffer in memory. LayOutView measures the texts and gets the
 * rectangles from LayOutLoupe; DrawLoupe sizes the buffer by them and then paints each part
 * through a Canvas. Later parts cover earlier ones, so the order of the calls is part of the
 * picture: backgrounds come before cells, and cells before outlines. Canvas writes straight into
 * the picture's pixels, which must have their full size before the first call.
 */
#include "loupe/loupe_picture.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "loupe/bitmap_font.h"

namespace vermandol {
namespace {

// Puts red in the higher bits and blue in the lowest, with full alpha: red 255, green 128, blue 0
// gives 0xFFFF8000.
std::uint32_t Argb(ColorRef colour) {
  return 0xFF000000u | static_cast<std::uint32_t>(GetRed(colour)) << 16 |
         static_cast<std::uint32_t>(GetGreen(colour)) << 8 |
         static_cast<std::uint32_t>(GetBlue(colour));
}

class Canvas {
 public:
  Canvas(LoupePicture& picture, int hatchStripe) : m_p(picture), m_stripe(hatchStripe) {}

  // Clips to the picture, so a rectangle may hang over an edge: left -2 and width 5 fill columns 0
  // to 2.
  void Fill(const Rect& r, std::uint32_t colour) {
    const int left = std::max(r.left, 0);
    const int right = std::min(r.left + r.width, m_p.width);
    const int top = std::max(r.top, 0);
    const int bottom = std::min(r.top + r.height, m_p.height);
    for (int y = top; y < bottom; ++y)
      std::fill_n(m_p.pixels.data() + Index(left, y), std::max(0, right - left), colour);
  }

  // Diagonal stripes, continuous from one cell to the next: never one colour.
  void Hatch(const Rect& r) { Stripes(r, m_stripe, kHatchLight, kHatchDark); }

  // A border of `thickness` lying just outside `inside`, in one colour or in dashes of two:
  // its four sides alone, as the average's outline goes round most of the square.
  void Border(const Rect& inside, int thickness, std::uint32_t colour, std::uint32_t dash = 0,
              int dashLength = 0) {
    // The top and bottom strips take the corners and the side strips just the inner height, so no
    // pixel is painted twice. Around {10, 10, 8, 8} with thickness 1, the top strip is {9, 9, 10,
    // 1} and the right one {18, 10, 1, 8}.
    const int left = inside.left - thickness;
    const int width = inside.width + 2 * thickness;
    for (const Rect& side :
         {Rect{left, inside.top - thickness, width, thickness},
          Rect{left, inside.top + inside.height, width, thickness},
          Rect{left, inside.top, thickness, inside.height},
          Rect{inside.left + inside.width, inside.top, thickness, inside.height}}) {
      if (dashLength > 0) {
        Stripes(side, dashLength, colour, dash);
      } else {
        Fill(side, colour);
      }
    }
  }

  void Text(Point at, int scale, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::uint8_t* rows = GlyphRows(text[i]);
      const int left = at.x + static_cast<int>(i) * kGlyphAdvance * scale;
      // Bit 4 is the leftmost cell, so column 0 shifts by 4 and column 4 by 0. A set bit becomes a
      // square of `scale` pixels a side; a clear one leaves what lies beneath.
      for (int row = 0; row < kGlyphHeight; ++row)
        for (int column = 0; column < kGlyphWidth; ++column)
          if ((rows[row] >> (kGlyphWidth - 1 - column)) & 1)
            Fill({left + column * scale, at.y + row * scale, scale, scale}, kLoupeText);
    }
  }

 private:
  // Diagonal stripes, `length` pixels along x + y each: `first`, `second`, `first` ...
  void Stripes(const Rect& r, int length, std::uint32_t first, std::uint32_t second) {
    // Counts x + y from the picture's corner, not the rectangle's, which lets stripes run on
    // across neighbouring cells. With length 2, sums 0 and 1 take the first colour, 2 and 3 the
    // second. `length` is a divisor and must be above zero.
    for (int y = std::max(r.top, 0); y < std::min(r.top + r.height, m_p.height); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.left + r.width, m_p.width); ++x)
        m_p.pixels[Index(x, y)] = ((x + y) / length) % 2 == 0 ? first : second;
  }

  std::size_t Index(int x, int y) const {
    // Widened before multiplying, so a large picture can't overflow int; x and y must not be
    // negative.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_p.width) +
           static_cast<std::size_t>(x);
  }

  // Held by reference: the picture must outlive the canvas.
  LoupePicture& m_p;
  int m_stripe;
};

}  // namespace

std::string LoupePositionText(Point position) {
  return "X,Y " + std::to_string(position.x) + "," + std::to_string(position.y);
}

LoupeLayout LayOutView(const LoupeView& view) {
  const std::string position = LoupePositionText(view.position);
  // The longer of the two texts sets the room for both.
  const int columns = static_cast<int>(std::max(view.colourText.size(), position.size()));
  return LayOutLoupe(view.zoom, view.factor, view.side, columns);
}

LoupePicture DrawLoupe(const LoupeView& view) {
  const LoupeLayout l = LayOutView(view);
  LoupePicture picture;
  picture.width = l.width;
  picture.height = l.height;
  // Whatever no later step covers stays in the frame's colour: the outer edge, the line under the
  // square and any margin beside it.
  picture.pixels.assign(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height),
                        kLoupeFrame);
  Canvas canvas(picture, LoupeLength(2, view.factor));
  canvas.Fill({l.line, l.square.top + l.square.height + l.line, l.width - 2 * l.line,
               l.height - l.square.height - 3 * l.line},
              kLoupeBackground);

  // The grid is this fill showing through between the cells; with a grid of 0 the cells cover it
  // completely.
  canvas.Fill(l.square, kLoupeGrid);
  for (int row = 0; row < l.side; ++row) {
    for (int column = 0; column < l.side; ++column) {
      const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(l.side) +
                                static_cast<std::size_t>(column);
      // A list shorter than the square shows its missing cells hatched, like pixels on no monitor.
      const ColorRef colour = index < view.cells.size() ? view.cells[index] : CLR_INVALID;
      const Point at = l.CellAt(column, row);
      const Rect cell{at.x, at.y, l.cell, l.cell};
      if (colour == CLR_INVALID) {
        canvas.Hatch(cell);
      } else {
        canvas.Fill(cell, Argb(colour));
      }
    }
  }

  const int middle = l.side / 2;
  if (view.average > 1) {
    // Limited to the middle index, so the outlined cells stay within the square.
    const int half = std::min(view.average / 2, middle);
    const Point first = l.CellAt(middle - half, middle - half);
    // The last cell has no grid line after it: for an average of 5, cells of 8 and a grid of 1,
    // the span is 5 * 9 - 1 = 44.
    const int span = (2 * half + 1) * (l.cell + l.grid) - l.grid;
    canvas.Border({first.x, first.y, span, span}, l.line, kRingInner, kRingOuter,
                  LoupeLength(3, view.factor));
  }
  // Painted after the average's outline, so the ring stays whole where the two meet.
  const Point centre = l.CellAt(middle, middle);
  const Rect centreCell{centre.x, centre.y, l.cell, l.cell};
  canvas.Border(centreCell, l.line, kRingInner);
  // The rectangle is grown by the inner ring's thickness, so the outer ring starts where the inner
  // one ends. Both cover neighbouring pixels and leave the sampled cell whole.
  canvas.Border({centre.x - l.line, centre.y - l.line, l.cell + 2 * l.line, l.cell + 2 * l.line},
                l.line, kRingOuter);

  // Painted larger than the swatch, which then covers all but a thin rim.
  canvas.Fill({l.swatch.left - l.line, l.swatch.top - l.line, l.swatch.width + 2 * l.line,
               l.swatch.height + 2 * l.line},
              kHatchLight);
  if (view.colour == CLR_INVALID) {
    canvas.Hatch(l.swatch);
  } else {
    canvas.Fill(l.swatch, Argb(view.colour));
  }
  canvas.Text(l.colourText, l.textScale, view.colourText);
  canvas.Text(l.positionText, l.textScale, LoupePositionText(view.position));

  canvas.Fill(l.bar, kBarTrack);
  const double rest = std::clamp(view.rest, 0.0, 1.0);
  // The width is cut to whole pixels, so the bar is full only at 1: at 0.999 a track of 100 pixels
  // shows 99.
  canvas.Fill({l.bar.left, l.bar.top, static_cast<int>(l.bar.width * rest), l.bar.height},
              kBarFill);
  return picture;
}

}  // namespace vermandol

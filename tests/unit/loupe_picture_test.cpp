/*
 * Draws loupes into memory and checks single pixels and areas of the picture. Each test builds a
 * LoupeView, asks LayOutView where the parts belong and looks there in what DrawLoupe painted from
 * the same view. This ties the drawing to the layout over a range of zooms and display factors.
 * Further tests cover pixels without a colour, the averaged square, the rest bar, the font's
 * glyphs and the room for long texts.
 */
#include "loupe/loupe_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "colour/formats.h"
#include "loupe/bitmap_font.h"
#include "loupe/loupe_layout.h"

namespace vermandol {
namespace {

// Every cell of its own colour, as a screen painted by position would give.
LoupeView ViewOf(int zoom, double factor, int average = 1) {
  LoupeView view;
  view.zoom = zoom;
  view.factor = factor;
  view.side = LoupeSide(zoom, average);
  view.average = average;
  // The cell's index gives the colour, low byte in red and next byte in green, so up to 65536
  // cells differ. Tests can then tell a cell by its colour alone.
  for (int i = 0; i < view.side * view.side; ++i)
    view.cells.push_back(MakeColorRef(i & 0xFF, (i >> 8) & 0xFF, 0x40));
  // With an odd side the middle of the list is the middle cell: for side 3, index 9 / 2 = 4, at
  // row 1 and column 1.
  view.colour = view.cells[view.cells.size() / 2];
  view.colourText = FormatColour(view.colour, ColourFormat::Hex);
  view.position = {1234, -56};
  return view;
}

// A ColorRef has red in its lowest byte, while the picture has blue there and an opaque alpha on
// top: 0x00C8050C becomes 0xFF0C05C8.
std::uint32_t Argb(ColorRef c) {
  return 0xFF000000u | static_cast<std::uint32_t>(GetRed(c)) << 16 |
         static_cast<std::uint32_t>(GetGreen(c)) << 8 | static_cast<std::uint32_t>(GetBlue(c));
}

std::uint32_t At(const LoupePicture& p, int x, int y) {
  return p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                  static_cast<std::size_t>(x)];
}

// The bounding box of each cell colour's pixels in the square, and how many there are.
struct Found {
  // The box starts inside out, so the first pixel found sets all four edges.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// The keys are whatever colours occur in the square, so grid and ring tones are among them beside
// the cells.
std::map<std::uint32_t, Found> CellPixels(const LoupePicture& p, const LoupeLayout& l) {
  std::map<std::uint32_t, Found> found;
  for (int y = l.square.top; y < l.square.top + l.square.height; ++y)
    for (int x = l.square.left; x < l.square.left + l.square.width; ++x) {
      Found& f = found[At(p, x, y)];
      f.left = std::min(f.left, x);
      f.top = std::min(f.top, y);
      f.right = std::max(f.right, x);
      f.bottom = std::max(f.bottom, y);
      ++f.count;
    }
  return found;
}

TEST(DrawLoupe, EachScreenPixelIsAWholeSquareOfDevicePixelsAtEveryFactor) {
  for (const double factor : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
    for (const int zoom : {2, 5, 6, 8, 16}) {
      SCOPED_TRACE("factor " + std::to_string(factor) + " zoom " + std::to_string(zoom));
      const LoupeView view = ViewOf(zoom, factor);
      const LoupeLayout l = LayOutView(view);
      const LoupePicture picture = DrawLoupe(view);
      ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(l.width * l.height));
      // Zoom times factor is rounded to whole device pixels, halves upwards: 5 * 1.25 = 6.25 gives
      // 6, and 5 * 1.5 = 7.5 gives 8. A cell is at least one pixel.
      EXPECT_EQ(l.cell, std::max(1, static_cast<int>(std::lround(zoom * factor))));
      const auto found = CellPixels(picture, l);
      const int middle = l.side / 2;
      const Point centre = l.CellAt(middle, middle);
      // The ring's reach: two lines beyond the sampled pixel's cell.
      const int ring = 2 * l.line;
      for (int row = 0; row < l.side; ++row) {
        for (int column = 0; column < l.side; ++column) {
          const std::uint32_t colour = Argb(view.cells[row * l.side + column]);
          const Point at = l.CellAt(column, row);
          // True when the cell overlaps the middle cell grown by the ring's reach on each side.
          // The ring may cover part of such a cell.
          const bool nearRing = at.x < centre.x + l.cell + ring &&
                                centre.x - ring < at.x + l.cell &&
                                at.y < centre.y + l.cell + ring && centre.y - ring < at.y + l.cell;
          const auto f = found.find(colour);
          // A cell whose colour is nowhere in the square must be one the ring has covered
          // completely.
          if (f == found.end()) {
            EXPECT_TRUE(nearRing) << column << "," << row;
            continue;
          }
          // Never outside its own cell, and the whole cell away from the ring.
          EXPECT_GE(f->second.left, at.x);
          EXPECT_GE(f->second.top, at.y);
          EXPECT_LE(f->second.right, at.x + l.cell - 1);
          EXPECT_LE(f->second.bottom, at.y + l.cell - 1);
          // The middle cell lies within the ring's reach by this measure but must still be whole,
          // because the ring goes around it. Since colours are unique, a count of cell * cell
          // inside the cell's bounds means no pixel was painted over.
          if (!nearRing || (column == middle && row == middle)) {
            EXPECT_EQ(f->second.count, l.cell * l.cell) << column << "," << row;
          }
        }
      }
      // The sampled pixel's cell is whole: the ring lies outside it, inner tone then outer.
      EXPECT_EQ(At(picture, centre.x - 1, centre.y + l.cell / 2), kRingInner);
      // The inner tone is one line wide and the outer follows it. With a line of 2, offsets -1 and
      // -2 from the cell are inner, and -3 and -4 are outer.
      EXPECT_EQ(At(picture, centre.x - l.line - 1, centre.y + l.cell / 2), kRingOuter);
      EXPECT_EQ(At(picture, centre.x + l.cell + 2 * l.line - 1, centre.y), kRingOuter);
      // A thin grid from zoom 6: the column between two far cells.
      const Point first = l.CellAt(0, 0);
      const std::uint32_t between = At(picture, first.x + l.cell, first.y);
      // The zoom decides, not the size of a cell in device pixels: zoom 5 at factor 3 makes cells
      // of 15 pixels and still has no grid. There the next column already belongs to the second
      // cell.
      if (zoom >= 6) {
        EXPECT_EQ(between, kLoupeGrid);
      } else {
        EXPECT_EQ(between, Argb(view.cells[1]));
      }
    }
  }
}

TEST(DrawLoupe, PixelsOnNoMonitorAreAHatchNeverAColour) {
  LoupeView view = ViewOf(8, 1.5);
  // The first cell is in the corner, away from the ring, so nothing else is drawn over its hatch.
  view.cells[0] = CLR_INVALID;
  view.colour = CLR_INVALID;
  const LoupeLayout l = LayOutView(view);
  const LoupePicture picture = DrawLoupe(view);
  std::set<std::uint32_t> cell, swatch;
  const Point at = l.CellAt(0, 0);
  for (int y = 0; y < l.cell; ++y)
    for (int x = 0; x < l.cell; ++x) cell.insert(At(picture, at.x + x, at.y + y));
  for (int y = 0; y < l.swatch.height; ++y)
    for (int x = 0; x < l.swatch.width; ++x)
      swatch.insert(At(picture, l.swatch.left + x, l.swatch.top + y));
  // Comparing whole sets demands both tones and rules out any other. One flat tone would fail, as
  // it could be taken for a colour on the screen.
  const std::set<std::uint32_t> hatch{kHatchLight, kHatchDark};
  EXPECT_EQ(cell, hatch);
  EXPECT_EQ(swatch, hatch);
}

TEST(DrawLoupe, TheAverageSquareIsOutlinedAroundItsCells) {
  const LoupeView view = ViewOf(8, 1, 5);
  const LoupeLayout l = LayOutView(view);
  const LoupePicture picture = DrawLoupe(view);
  const int middle = l.side / 2;
  // Five cells across reach two to either side of the middle, so these are the top left and bottom
  // right cells of the average.
  const Point first = l.CellAt(middle - 2, middle - 2);
  const Point last = l.CellAt(middle + 2, middle + 2);
  const std::set<std::uint32_t> outline{kRingInner, kRingOuter};
  // Just outside the 5 x 5 cells, on all four sides; the cells themselves stay whole.
  for (const auto& [x, y] : {std::pair{first.x - 1, first.y + 3},
                             {last.x + l.cell, last.y},
                             {first.x + 4, first.y - 1},
                             {last.x, last.y + l.cell}})
    EXPECT_TRUE(outline.count(At(picture, x, y))) << x << "," << y;
  // The outline must not eat into the corner cell, whose first pixel is the one nearest to it.
  EXPECT_EQ(At(picture, first.x, first.y), Argb(view.cells[(middle - 2) * l.side + middle - 2]));
  EXPECT_EQ(CellPixels(picture, l).count(kRingInner) > 0, true);
}

TEST(DrawLoupe, SwatchAndRestBarBeneathTheSquare) {
  for (const double rest : {0.0, 0.5, 1.0}) {
    LoupeView view = ViewOf(8, 2);
    view.rest = rest;
    const LoupeLayout l = LayOutView(view);
    const LoupePicture picture = DrawLoupe(view);
    EXPECT_GT(l.swatch.top, l.square.top + l.square.height);
    EXPECT_EQ(At(picture, l.swatch.left + 3, l.swatch.top + 3), Argb(view.colour));
    // Counts the filled pixels along the top row of the bar.
    int filled = 0;
    for (int x = l.bar.left; x < l.bar.left + l.bar.width; ++x)
      filled += At(picture, x, l.bar.top) == kBarFill ? 1 : 0;
    // The filled part is cut down to whole pixels: a bar 101 wide at rest 0.5 would have 50.
    EXPECT_EQ(filled, static_cast<int>(l.bar.width * rest)) << rest;
  }
}

TEST(BitmapFont, EveryNotationAndPositionIsWrittenInKnownGlyphs) {
  const std::uint8_t* box = GlyphRows('\x01');
  // Long coordinates of both signs bring in the digits, the minus and the separator.
  std::string texts = LoupePositionText({-1234567890, 987654321});
  for (const ColourFormat format : {ColourFormat::Hex, ColourFormat::HexBare, ColourFormat::Rgb,
                                    ColourFormat::Css, ColourFormat::Hsl, ColourFormat::Oklch})
    for (const ColorRef colour : {MakeColorRef(12, 5, 200), MakeColorRef(255, 254, 171),
                                  MakeColorRef(0, 0, 0), MakeColorRef(137, 77, 224)})
      texts += FormatColour(colour, format);
  // A character newly used by a notation fails here until the font has a glyph for it.
  for (const char ch : texts) EXPECT_NE(GlyphRows(ch), box) << "'" << ch << "'";
}

TEST(DrawLoupe, TheTextsWidenTheLoupeRatherThanOverflowIt) {
  LoupeView view = ViewOf(16, 1);
  // Oklch gives the longest text of the six notations, here with a hue of three digits.
  view.colourText = FormatColour(MakeColorRef(137, 77, 224), ColourFormat::Oklch);
  const LoupeLayout l = LayOutView(view);
  // The text's right edge is its start plus its unscaled width times the text scale. It must stop
  // before the border line on the right.
  EXPECT_LE(l.colourText.x + TextWidth(view.colourText) * l.textScale, l.width - l.line);
  // The square has to stay between the border lines as well when the text makes the loupe wider.
  EXPECT_GE(l.square.left, l.line);
  EXPECT_LE(l.square.left + l.square.width, l.width - l.line);
}

}  // namespace
}  // namespace vermandol

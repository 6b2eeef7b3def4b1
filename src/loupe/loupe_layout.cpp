#include "loupe/loupe_layout.h"

#include <algorithm>

#include "loupe/bitmap_font.h"
#include "runtime/spaces.h"

namespace vermandol {
namespace {

// The font's two lines and the space between them, in cells of the font.
constexpr int kLineGap = 3;
constexpr int kTextBlockHeight = 2 * kGlyphHeight + kLineGap;
// Thin enough to leave the cells whole, seen from this zoom up.
constexpr int kGridZoom = 6;

}  // namespace

int ClampZoom(int zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a zoom, and the side of a square.
int LoupeSide(int zoom, int average) {
  int side = kSquareLayoutSide / ClampZoom(zoom);
  if (side % 2 == 0) --side;
  return std::max(side, std::clamp(average, 1, kMaxAverage) + 2);
}

int LoupeLength(int layout, double factor) { return std::max(1, DeviceLength(layout, factor)); }

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): cells of the square, characters of texts.
LoupeLayout LayOutLoupe(int zoom, double factor, int side, int textColumns) {
  zoom = ClampZoom(zoom);
  LoupeLayout l;
  l.side = std::max(1, side | 1);
  l.cell = LoupeLength(zoom, factor);
  l.grid = zoom >= kGridZoom ? 1 : 0;
  l.line = LoupeLength(1, factor);
  l.textScale = LoupeLength(1, factor);
  const int pad = LoupeLength(4, factor);
  const int squareSide = l.side * l.cell + (l.side - 1) * l.grid;
  const int textWidth = std::max(1, textColumns * kGlyphAdvance - 1) * l.textScale;
  const int swatchSide = kTextBlockHeight * l.textScale;
  const int inner = std::max(squareSide, pad + swatchSide + pad + textWidth + pad);

  l.width = inner + 2 * l.line;
  l.square = {l.line + (inner - squareSide) / 2, l.line, squareSide, squareSide};
  const int infoTop = l.square.top + squareSide + l.line;
  l.swatch = {l.line + pad, infoTop + pad, swatchSide, swatchSide};
  const int textLeft = l.swatch.left + swatchSide + pad;
  l.colourText = {textLeft, l.swatch.top};
  l.positionText = {textLeft, l.swatch.top + (kGlyphHeight + kLineGap) * l.textScale};
  l.bar = {l.line + pad, l.swatch.top + swatchSide + pad, inner - 2 * pad, LoupeLength(3, factor)};
  l.height = l.bar.top + l.bar.height + pad + l.line;
  return l;
}

}  // namespace vermandol

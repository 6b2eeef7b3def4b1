#pragma once
#include <QImage>
#include <QSize>

namespace vermandol::tk::qt {

// The palette button's picture (data/pictures/palette_button.png), drawn for a scale factor:
// in device pixels, with every line as wide as every other and every colour square the same
// size, so that it stays crisp and whole at 1.5 as at 2. At 1 it is the PNG, pixel for pixel.
// The image carries the factor as its device pixel ratio.
inline constexpr QSize kPaletteGlyphSize{24, 22};
QImage PaletteGlyph(qreal factor);

}  // namespace vermandol::tk::qt

#include "toolkit/qt/qt_glyphs.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace vermandol::tk::qt {

QImage PaletteGlyph(qreal factor) {
  const auto at = [factor](int logical) { return static_cast<int>(std::lround(logical * factor)); };
  // A length drawn the same wherever it lies.
  const auto span = [factor](int logical) {
    return std::max(1, static_cast<int>(std::lround(logical * factor)));
  };
  QImage image(at(kPaletteGlyphSize.width()), at(kPaletteGlyphSize.height()), QImage::Format_RGB32);
  const int w = image.width();
  const int h = image.height();
  const int line = span(1);
  QPainter painter(&image);
  // A small window: a frame, its title bar with a close box, and a three by three grid of colours.
  painter.fillRect(image.rect(), QColor(0x50, 0x50, 0x50));
  painter.fillRect(QRect(line, line, w - 2 * line, h - 2 * line), QColor(0xF7, 0xF7, 0xF7));
  painter.fillRect(QRect(line, line, w - 2 * line, span(3)), QColor(0x2A, 0x5A, 0xA8));
  painter.fillRect(QRect(w - line - span(1) - span(2), line + span(1), span(2), span(1)),
                   Qt::white);
  static constexpr QRgb kSquares[9] = {0xE0413A, 0xF29A2E, 0xF2C12E, 0x3FAE49, 0x2FB7B0,
                                       0x2F6FD6, 0x7A4FC9, 0xD64FA6, 0x5A5A5A};
  // The grid's pitch is a whole number of device pixels, so that squares and gaps stay even.
  const int pitchX = static_cast<int>(std::floor(6 * factor));
  const int pitchY = static_cast<int>(std::floor(5 * factor));
  for (int i = 0; i < 9; ++i) {
    painter.fillRect(QRect(at(3) + (i % 3) * pitchX, at(6) + (i / 3) * pitchY, span(5), span(4)),
                     QColor(kSquares[i]));
  }
  painter.end();
  image.setDevicePixelRatio(factor);
  return image;
}

}  // namespace vermandol::tk::qt

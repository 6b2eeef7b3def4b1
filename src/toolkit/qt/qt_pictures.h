#pragma once
#include <QImage>
#include <QPixmap>

#include "toolkit/toolkit.h"

namespace vermandol::tk::qt {

// The picture at a factor of 1, from its pixels, or else drawn; no pixel is converted or
// decoded on the way. Null for a picture with neither.
QPixmap PixmapOf(const Picture& picture);

// A drawn picture as an image that carries its scale factor as its device pixel ratio.
QImage ImageOf(const PixelImage& drawn, qreal factor);

}  // namespace vermandol::tk::qt

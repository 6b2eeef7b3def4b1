#pragma once
#include <QPixmap>
#include <cstdint>

namespace vermandol::tk::qt {

// A picture compiled into the program as the pixels its QPixmap holds: QImage's ARGB32
// premultiplied when it has transparency, else RGB32; rows of `width` pixels, no padding.
struct RawPicture {
  int width;
  int height;
  bool alpha;
  const std::uint32_t* pixels;
};

// The picture as a pixmap; no pixel is converted or decoded on the way.
QPixmap PixmapOf(const RawPicture& picture);

// Generated at build time from data/pictures and data/icons (picture_source.cpp). The palette
// button's picture is drawn instead, for every scale factor (qt_glyphs.h).
extern const RawPicture kProgramImage;
extern const RawPicture kWindowIcon;

}  // namespace vermandol::tk::qt

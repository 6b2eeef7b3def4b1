#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "colour/colorref.h"

namespace vermandol::os {

// How one pixel of a shared-memory format lies in memory: a little-endian word of
// `bytesPerPixel` bytes, each channel `bits` wide from its `shift`.
struct ShmPixelLayout {
  int bytesPerPixel = 4;
  int redShift = 16;
  int greenShift = 8;
  int blueShift = 0;
  int bits = 8;
};

// The layout of a wl_shm format code (ARGB8888 and XRGB8888 have codes of their own, the others
// are DRM four-character codes); none for a format this program does not read.
std::optional<ShmPixelLayout> ShmLayoutOf(std::uint32_t format);

// A frame copied by the compositor, as it describes it: row `y` of the screen is row `y` of the
// buffer, or row height-1-y when the frame is upside down.
struct ShmFrame {
  std::uint32_t format = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t stride = 0;
  bool yInvert = false;
};

// Why a buffer of `size` bytes cannot hold the frame (an unknown format, a stride shorter than
// a row, rows beyond the buffer), in French; empty when it can.
const char* ShmFrameProblem(const ShmFrame& frame, std::size_t size);

// The colour of the frame's pixel (x, y); CLR_INVALID outside the frame. The frame must be
// sound (ShmFrameProblem empty) for `bytes`.
ColorRef ShmFramePixel(const ShmFrame& frame, const std::uint8_t* bytes, int x, int y);

}  // namespace vermandol::os

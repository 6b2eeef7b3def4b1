#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "colour/colorref.h"

namespace vermandol::os {

// Where the three channels of one pixel lie, in bytes from the pixel's first byte.
struct PixelLayout {
  int bytesPerPixel = 4;
  int red = 0;
  int green = 1;
  int blue = 2;
};

// The layout of a PipeWire raw video format (enum spa_video_format); nothing for a format whose
// bytes we do not know how to read.
std::optional<PixelLayout> LayoutOfVideoFormat(std::uint32_t format);
// The format's short name for messages ("BGRx"), or its number when it has no known name.
std::string VideoFormatName(std::uint32_t format);

// One frame as it lies in memory: rows of `stride` bytes, the first at `data`.
struct FrameView {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  PixelLayout layout;
};

// The colour at (x, y) of the frame; CLR_INVALID outside it or when it holds no pixels. Reads
// three bytes, whatever the frame's size.
ColorRef ReadFramePixel(const FrameView& frame, int x, int y);

}  // namespace vermandol::os

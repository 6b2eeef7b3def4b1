#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/program.h"

namespace vermandol {

tk::PixelImage DrawPaletteButton(double factor) {
  const auto at = [factor](int logical) { return static_cast<int>(std::lround(logical * factor)); };
  // A length drawn the same wherever it lies.
  const auto span = [factor](int logical) {
    return std::max(1, static_cast<int>(std::lround(logical * factor)));
  };
  tk::PixelImage image;
  image.width = at(kPaletteButton.width);
  image.height = at(kPaletteButton.height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  const int w = image.width;
  const int h = image.height;
  // A rectangle of the picture's device pixels.
  const auto fill = [&image](const DeviceRect& r, std::uint32_t rgb) {
    for (int y = std::max(r.top, 0); y < std::min(r.top + r.height, image.height); ++y) {
      for (int x = std::max(r.left, 0); x < std::min(r.left + r.width, image.width); ++x) {
        image.pixels[static_cast<std::size_t>(y) * image.width + x] = 0xFF000000u | rgb;
      }
    }
  };
  const int line = span(1);
  // A small window: a frame, its title bar with a close box, and a three by three grid of colours.
  fill({0, 0, w, h}, 0x505050);
  fill({line, line, w - 2 * line, h - 2 * line}, 0xF7F7F7);
  fill({line, line, w - 2 * line, span(3)}, 0x2A5AA8);
  fill({w - line - span(1) - span(2), line + span(1), span(2), span(1)}, 0xFFFFFF);
  static constexpr std::uint32_t kSquares[9] = {0xE0413A, 0xF29A2E, 0xF2C12E, 0x3FAE49, 0x2FB7B0,
                                                0x2F6FD6, 0x7A4FC9, 0xD64FA6, 0x5A5A5A};
  // The grid's pitch is a whole number of device pixels, so that squares and gaps stay even.
  const int pitchX = static_cast<int>(std::floor(6 * factor));
  const int pitchY = static_cast<int>(std::floor(5 * factor));
  for (int i = 0; i < 9; ++i) {
    fill({at(3) + (i % 3) * pitchX, at(6) + (i / 3) * pitchY, span(5), span(4)}, kSquares[i]);
  }
  return image;
}

}  // namespace vermandol

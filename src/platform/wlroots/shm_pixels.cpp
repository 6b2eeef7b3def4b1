#include "platform/wlroots/shm_pixels.h"

namespace vermandol::os {
namespace {

constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 |
         static_cast<std::uint32_t>(c) << 16 | static_cast<std::uint32_t>(d) << 24;
}

struct KnownFormat {
  std::uint32_t code;
  ShmPixelLayout layout;
};

// The formats compositors offer for screencopy: 8 bits a channel in either order, with or
// without alpha, packed or in three bytes, and the 10-bit ones of deep-colour outputs. Alpha
// is ignored: an output's pixels are opaque.
constexpr KnownFormat kFormats[] = {
    {0, {4, 16, 8, 0, 8}},                             // ARGB8888
    {1, {4, 16, 8, 0, 8}},                             // XRGB8888
    {FourCc('A', 'B', '2', '4'), {4, 0, 8, 16, 8}},    // ABGR8888
    {FourCc('X', 'B', '2', '4'), {4, 0, 8, 16, 8}},    // XBGR8888
    {FourCc('R', 'A', '2', '4'), {4, 24, 16, 8, 8}},   // RGBA8888
    {FourCc('R', 'X', '2', '4'), {4, 24, 16, 8, 8}},   // RGBX8888
    {FourCc('B', 'A', '2', '4'), {4, 8, 16, 24, 8}},   // BGRA8888
    {FourCc('B', 'X', '2', '4'), {4, 8, 16, 24, 8}},   // BGRX8888
    {FourCc('R', 'G', '2', '4'), {3, 16, 8, 0, 8}},    // RGB888
    {FourCc('B', 'G', '2', '4'), {3, 0, 8, 16, 8}},    // BGR888
    {FourCc('A', 'R', '3', '0'), {4, 20, 10, 0, 10}},  // ARGB2101010
    {FourCc('X', 'R', '3', '0'), {4, 20, 10, 0, 10}},  // XRGB2101010
    {FourCc('A', 'B', '3', '0'), {4, 0, 10, 20, 10}},  // ABGR2101010
    {FourCc('X', 'B', '3', '0'), {4, 0, 10, 20, 10}},  // XBGR2101010
};

// A channel of `bits` bits brought to 8, rounded to the nearest: 1023 gives 255, 512 gives 128.
int ToEightBits(std::uint32_t word, int shift, int bits) {
  const std::uint32_t max = (1U << bits) - 1;
  const std::uint32_t value = (word >> shift) & max;
  return static_cast<int>((value * 255 + max / 2) / max);
}

}  // namespace

std::optional<ShmPixelLayout> ShmLayoutOf(std::uint32_t format) {
  for (const KnownFormat& known : kFormats)
    if (known.code == format) return known.layout;
  return std::nullopt;
}

const char* ShmFrameProblem(const ShmFrame& frame, std::size_t size) {
  const std::optional<ShmPixelLayout> layout = ShmLayoutOf(frame.format);
  if (!layout) return "format de pixels inconnu";
  if (frame.width == 0 || frame.height == 0) return "image vide";
  if (static_cast<std::uint64_t>(frame.width) * static_cast<std::uint64_t>(layout->bytesPerPixel) >
      frame.stride)
    return "lignes plus courtes que l'image";
  if (static_cast<std::uint64_t>(frame.stride) * frame.height > size)
    return "image plus grande que sa mémoire";
  return "";
}

ColorRef ShmFramePixel(const ShmFrame& frame, const std::uint8_t* bytes, int x, int y) {
  const std::optional<ShmPixelLayout> layout = ShmLayoutOf(frame.format);
  if (!layout || x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= frame.width ||
      static_cast<std::uint32_t>(y) >= frame.height)
    return CLR_INVALID;
  const std::uint32_t row = frame.yInvert ? frame.height - 1 - static_cast<std::uint32_t>(y)
                                          : static_cast<std::uint32_t>(y);
  const std::uint8_t* pixel = bytes + static_cast<std::size_t>(row) * frame.stride +
                              static_cast<std::size_t>(x) * layout->bytesPerPixel;
  std::uint32_t word = 0;
  for (int i = 0; i < layout->bytesPerPixel; ++i)
    word |= static_cast<std::uint32_t>(pixel[i]) << (8 * i);
  return MakeColorRef(ToEightBits(word, layout->redShift, layout->bits),
                      ToEightBits(word, layout->greenShift, layout->bits),
                      ToEightBits(word, layout->blueShift, layout->bits));
}

}  // namespace vermandol::os

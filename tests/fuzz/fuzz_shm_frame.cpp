#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/wlroots/shm_pixels.h"

// A frame as a compositor may describe it (format, width, height, stride, flags: 17 bytes)
// over the memory that follows: every frame the check lets through is read at its corners
// and at a point the input names without reading past its memory, and each pixel is a colour.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeader = 4 * 4 + 1 + 8;
  if (size < kHeader) return 0;
  std::uint32_t words[4];
  std::memcpy(words, data, sizeof words);
  std::int32_t point[2];
  std::memcpy(point, data + 17, sizeof point);
  // The memory on its own, so that a read past it is caught.
  const std::vector<std::uint8_t> memory(data + kHeader, data + size);
  const vermandol::os::ShmFrame frame{words[0], words[1], words[2], words[3], (data[16] & 1) != 0};
  if (vermandol::os::ShmFrameProblem(frame, memory.size())[0] != '\0') return 0;
  const int right = static_cast<int>(frame.width) - 1, bottom = static_cast<int>(frame.height) - 1;
  for (const auto& [x, y] :
       {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}, {point[0], point[1]}}) {
    const vermandol::ColorRef colour = vermandol::os::ShmFramePixel(frame, memory.data(), x, y);
    const bool inside = x >= 0 && y >= 0 && x <= right && y <= bottom;
    if (inside == (colour == vermandol::CLR_INVALID) || (inside && (colour >> 24) != 0))
      std::abort();
  }
  return 0;
}

// The Wayland platform's share of a tick and of a frame's arrival, on a synthetic full-HD frame:
// no compositor needed.
#include <benchmark/benchmark.h>
#include <spa/param/video/raw.h>

#include <cstddef>
#include <cstdint>

#include "platform/wayland/frame_pixels.h"
#include "platform/wayland/stream_buffer.h"
#include "synthetic_stream_buffer.h"

namespace vermandol::bench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kStride = std::size_t{kWidth} * 4;

// A kept BGRx frame as it lies in a mapped buffer, with the cursor on it.
struct KeptFrame : test::SyntheticStreamBuffer {
  KeptFrame() : SyntheticStreamBuffer(kStride * kHeight, true, 0x5A) {
    cursor.id = 1;
    cursor.position = {kWidth / 3, kHeight / 3};
    chunk.stride = static_cast<std::int32_t>(kStride);
  }
};

// One tick at rest: the kept cursor, then one pixel of the kept frame. The point moves across
// the frame at each iteration, so that the read meets memory a tick 100 ms later would find cold
// rather than one cache line read over and over.
void BM_WaylandTickPixelRead(benchmark::State& state) {
  KeptFrame kept;
  const os::FrameView frame = *os::FrameFromBuffer(kept.buffer, kWidth, kHeight,
                                                   *os::LayoutOfVideoFormat(SPA_VIDEO_FORMAT_BGRx));
  int x = 0, y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(os::ReadFramePixel(frame, x, y));
    x = (x + 977) % kWidth;
    y = (y + 661) % kHeight;
  }
}
BENCHMARK(BM_WaylandTickPixelRead);

// What the stream does with each buffer that arrives: the cursor from the metadata and the
// frame checked in place, with no copy.
void BM_WaylandBufferArrival(benchmark::State& state) {
  KeptFrame kept;
  const os::PixelLayout layout = *os::LayoutOfVideoFormat(SPA_VIDEO_FORMAT_BGRx);
  for (auto _ : state) {
    benchmark::DoNotOptimize(os::CursorFromBuffer(kept.buffer));
    benchmark::DoNotOptimize(os::FrameFromBuffer(kept.buffer, kWidth, kHeight, layout));
  }
}
BENCHMARK(BM_WaylandBufferArrival);

}  // namespace
}  // namespace vermandol::bench

// One sample of the screen, bare Xlib against the platform, on the X server of $DISPLAY.
#include <benchmark/benchmark.h>

#include "bare_sample.h"
#include "platform/platform.h"

namespace vermandol::bench {
namespace {

void BM_BareSample(benchmark::State& state) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const int width = DisplayWidth(display, screen);
  const int height = DisplayHeight(display, screen);
  // Parked a quarter of the way in, (480, 270) on a 1920 by 1080 screen, so BareSample passes its
  // bounds check and each iteration can go on to fetch a pixel.
  XWarpPointer(display, None, root, 0, 0, 0, 0, width / 4, height / 4);
  // Waits until the server has handled the warp, which would otherwise be charged to the first
  // iteration.
  XSync(display, False);
  for (auto _ : state) benchmark::DoNotOptimize(BareSample(display, root, width, height));
  XCloseDisplay(display);
}
BENCHMARK(BM_BareSample)->UseRealTime();

void BM_PlatformSample(benchmark::State& state) {
  auto platform = os::CreateNativePlatform();
  if (!platform->UnavailableReason().empty()) {
    state.SkipWithError("no X display");
    return;
  }
  const os::Rect monitor = platform->PrimaryMonitor();
  // The monitor's origin is added because it need not be 0: left 1920 and width 1920 give x =
  // 2400.
  platform->SetCursorPos(monitor.left + monitor.width / 4, monitor.top + monitor.height / 4);
  for (auto _ : state) {
    const os::Point p = platform->CursorPos();
    benchmark::DoNotOptimize(platform->ReadScreenPixel(p.x, p.y));
  }
}
BENCHMARK(BM_PlatformSample)->UseRealTime();

}  // namespace
}  // namespace vermandol::bench

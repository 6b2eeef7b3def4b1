// One sample of the screen, bare Xlib against the platform, on the X server of $DISPLAY.
#include <benchmark/benchmark.h>

#include "bare_sample.h"
#include "platform/platform.h"

namespace vermandol::bench {
namespace {

// Parks the pointer a quarter of the way into the screen, at (480, 270) on 1920x1080, so that
// BareSample finds it inside the bounds and does read a pixel.
void BM_BareSample(benchmark::State& state) {
  const auto screen = OpenBareScreen();
  if (!screen) {
    state.SkipWithError("no X display");
    return;
  }
  XWarpPointer(screen->display, None, screen->root, 0, 0, 0, 0, screen->width / 4,
               screen->height / 4);
  // Xlib only queues the warp; the sync has the server carry it out before timing starts.
  XSync(screen->display, False);
  for (auto _ : state) benchmark::DoNotOptimize(BareSample(*screen));
  XCloseDisplay(screen->display);
}
BENCHMARK(BM_BareSample)->UseRealTime();

void BM_PlatformSample(benchmark::State& state) {
  auto platform = os::CreateNativePlatform();
  if (!platform->UnavailableReason().empty()) {
    state.SkipWithError("no X display");
    return;
  }
  const os::Rect monitor = platform->PrimaryMonitor();
  // The same quarter point, counted from the primary monitor's own origin.
  platform->SetCursorPos(monitor.left + monitor.width / 4, monitor.top + monitor.height / 4);
  // Position then pixel, the same pair of steps BareSample takes.
  for (auto _ : state) {
    const os::Point p = platform->CursorPos();
    benchmark::DoNotOptimize(platform->ReadScreenPixel(p.x, p.y));
  }
}
BENCHMARK(BM_PlatformSample)->UseRealTime();

}  // namespace
}  // namespace vermandol::bench

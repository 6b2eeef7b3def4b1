// The time from a move of the pointer to the loupe drawn at its new place, on the X server of
// $DISPLAY: the pointer moves as a device moves it (XTest), and another connection watches the
// screen until the loupe stands beside the new place showing what lies there.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "bench_picker.h"

// After Qt's headers: Xlib's macros (Bool, Status, None) would rewrite them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vermandol::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The watching connection: the root painted in two halves of their own colour, and the loupe's
// window found by its name.
class Watcher {
 public:
  Watcher() : m_display(XOpenDisplay(nullptr)) {
    if (m_display == nullptr) return;
    m_root = DefaultRootWindow(m_display);
    const int screen = DefaultScreen(m_display);
    m_width = DisplayWidth(m_display, screen);
    m_height = DisplayHeight(m_display, screen);
    const Pixmap halves = XCreatePixmap(m_display, m_root, static_cast<unsigned>(m_width),
                                        static_cast<unsigned>(m_height),
                                        static_cast<unsigned>(DefaultDepth(m_display, screen)));
    GC gc = XCreateGC(m_display, halves, 0, nullptr);
    XSetForeground(m_display, gc, kLeft);
    XFillRectangle(m_display, halves, gc, 0, 0, static_cast<unsigned>(m_width / 2),
                   static_cast<unsigned>(m_height));
    XSetForeground(m_display, gc, kRight);
    XFillRectangle(m_display, halves, gc, m_width / 2, 0, static_cast<unsigned>(m_width / 2),
                   static_cast<unsigned>(m_height));
    XFreeGC(m_display, gc);
    XSetWindowBackgroundPixmap(m_display, m_root, halves);
    XClearWindow(m_display, m_root);
    XFreePixmap(m_display, halves);
    XSync(m_display, False);
  }
  ~Watcher() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  static constexpr unsigned long kLeft = 0x2060A0;
  static constexpr unsigned long kRight = 0xC08020;

  bool Ok() const { return m_display != nullptr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  void Move(int x, int y) {
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XFlush(m_display);
  }

  // Whether the loupe stands right of and below (x, y) and its middle cell shows `colour`.
  bool LoupeShows(int x, int y, unsigned long colour) {
    if (m_loupe == 0) m_loupe = FindLoupe(m_root);
    if (m_loupe == 0) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, m_loupe, &attributes) ||
        attributes.map_state != IsViewable || attributes.x <= x || attributes.y <= y ||
        attributes.x > x + 40 || attributes.y > y + 40)
      return false;
    // The middle of the square: 15 cells of 8 pixels and the grid between them, inside the frame.
    const int middle = 1 + 7 * 9 + 4;
    XImage* image = XGetImage(m_display, m_root, attributes.x + middle, attributes.y + middle, 1, 1,
                              AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel == colour;
  }

 private:
  Window FindLoupe(Window parent) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
      char* name = nullptr;
      if (XFetchName(m_display, children[i], &name) && name != nullptr) {
        if (std::strcmp(name, "Vermandol") == 0) found = children[i];
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  Display* m_display;
  Window m_root = 0;
  Window m_loupe = 0;
  int m_width = 0;
  int m_height = 0;
};

// Each iteration moves the pointer from one half of the screen to the other, below the window.
void BM_LoupeFollowsAMove(benchmark::State& state) {
  Picker& picker = ThePicker();
  if (!picker.error.empty()) {
    state.SkipWithError(picker.error.c_str());
    return;
  }
  Watcher watcher;
  TForm1* form = picker.Loupe();
  if (!watcher.Ok() || form == nullptr) {
    state.SkipWithError("no loupe window");
    return;
  }
  const int y = watcher.Height() - 300;
  const int xs[] = {watcher.Width() / 4, watcher.Width() / 4 * 3};
  const unsigned long colours[] = {Watcher::kLeft, Watcher::kRight};
  std::vector<double> samples;
  int side = 0;
  for (auto _ : state) {
    side = 1 - side;
    const auto start = Clock::now();
    watcher.Move(xs[side], y);
    const auto deadline = start + std::chrono::seconds(2);
    bool shown = false;
    while (!(shown = watcher.LoupeShows(xs[side], y, colours[side])) && Clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    const std::chrono::duration<double> took = Clock::now() - start;
    if (!shown) {
      state.SkipWithError("the loupe did not follow within 2 s");
      return;
    }
    state.SetIterationTime(took.count());
    samples.push_back(took.count() * 1000);
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p90_ms"] = samples[samples.size() * 9 / 10];
  }
}
BENCHMARK(BM_LoupeFollowsAMove)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vermandol::bench

namespace vermandol::bench {
namespace {

// One tick of the window with its loupe shown, at rest: beside BM_TickAtRest, what the loupe adds.
void BM_TickAtRestWithLoupe(benchmark::State& state) {
  Picker& picker = ThePicker();
  TForm1* form = picker.error.empty() ? picker.Loupe() : nullptr;
  if (form == nullptr) {
    state.SkipWithError("no loupe window");
    return;
  }
  form->Timer1->SetEnabled(false);
  picker.loupePlatform->SetCursorPos(40, 900);
  for (int i = 0; i < 100; ++i) {
    form->Timer1Timer();
    QCoreApplication::processEvents();
  }
  for (auto _ : state) form->Timer1Timer();
}
BENCHMARK(BM_TickAtRestWithLoupe)->UseRealTime();

}  // namespace
}  // namespace vermandol::bench

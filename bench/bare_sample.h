#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>

namespace vermandol::bench {

// The default screen of the X display named by DISPLAY, as a sampler reads it.
struct BareScreen {
  Display* display = nullptr;
  Window root = 0;
  int width = 0;
  int height = 0;
};

// Nothing when there is no display to open.
inline std::optional<BareScreen> OpenBareScreen() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  const int number = DefaultScreen(display);
  return BareScreen{display, RootWindow(display, number), DisplayWidth(display, number),
                    DisplayHeight(display, number)};
}

// The least a sampler can do per tick: ask the cursor position, read the pixel under it.
// Returns the raw pixel value, or 0 when there is nothing to read.
inline unsigned long BareSample(const BareScreen& screen) {
  Window rootReturn = 0, child = 0;
  int x = 0, y = 0, winX = 0, winY = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(screen.display, screen.root, &rootReturn, &child, &x, &y, &winX, &winY, &mask))
    return 0;
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return 0;
  XImage* image = XGetImage(screen.display, screen.root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

}  // namespace vermandol::bench

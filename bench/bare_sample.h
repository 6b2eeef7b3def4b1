#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vermandol::bench {

// The least a sampler can do per tick: ask the cursor position, read the pixel under it.
// Returns the raw pixel value, or 0 when there is nothing to read.
inline unsigned long BareSample(Display* display, Window root, int width, int height) {
  Window rootReturn = 0, child = 0;
  int x = 0, y = 0, winX = 0, winY = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display, root, &rootReturn, &child, &x, &y, &winX, &winY, &mask)) return 0;
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

}  // namespace vermandol::bench

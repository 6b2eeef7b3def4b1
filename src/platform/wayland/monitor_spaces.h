#pragma once
#include "platform/platform.h"

namespace vermandol::os {

// One monitor as the window sees it and as the screen cast gives it. With a fractionally
// scaled GNOME desktop XWayland gives X11 windows the monitor's logical size (1280 x 720 at
// 150 %) while the stream and its pointer have the device pixels (1920 x 1080); elsewhere the
// two rectangles are the same.
struct MonitorSpaces {
  Rect window;
  Rect screen;
};

// A rectangle of window coordinates in screen pixels, rounded outwards so that it covers every
// pixel the window touches; unchanged when either rectangle is empty.
Rect WindowToScreen(const MonitorSpaces& spaces, const Rect& window);
// A rectangle of screen pixels in window coordinates, each edge rounded to the nearest.
Rect ScreenToWindow(const MonitorSpaces& spaces, const Rect& screen);

}  // namespace vermandol::os

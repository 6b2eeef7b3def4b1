#include "platform/wayland/monitor_spaces.h"

#include <cstdint>

namespace vermandol::os {
namespace {

bool Empty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

// One axis of a space: where it starts and how long it is.
struct Axis {
  int origin = 0;
  int length = 0;
};

// A coordinate of one space in the other, (value - from) * to / from's length from to's origin,
// as a whole number rounded down, up or to the nearest.
enum class Round { Down, Up, Nearest };

int Map(int value, Axis from, Axis to, Round round) {
  std::int64_t n = (static_cast<std::int64_t>(value) - from.origin) * to.length;
  const std::int64_t d = from.length;
  if (round == Round::Nearest) n += n >= 0 ? d / 2 : -(d / 2);
  std::int64_t q = n / d;
  const std::int64_t r = n % d;
  if (round == Round::Down && r < 0) --q;
  if (round == Round::Up && r > 0) ++q;
  return static_cast<int>(to.origin + q);
}

Rect MapRect(const Rect& from, const Rect& to, const Rect& r, Round near, Round far) {
  const Axis fromX{from.left, from.width}, toX{to.left, to.width};
  const Axis fromY{from.top, from.height}, toY{to.top, to.height};
  const int left = Map(r.left, fromX, toX, near);
  const int top = Map(r.top, fromY, toY, near);
  const int right = Map(r.left + r.width, fromX, toX, far);
  const int bottom = Map(r.top + r.height, fromY, toY, far);
  return {left, top, right - left, bottom - top};
}

}  // namespace

Rect WindowToScreen(const MonitorSpaces& spaces, const Rect& window) {
  if (Empty(spaces.window) || Empty(spaces.screen)) return window;
  return MapRect(spaces.window, spaces.screen, window, Round::Down, Round::Up);
}

Rect ScreenToWindow(const MonitorSpaces& spaces, const Rect& screen) {
  if (Empty(spaces.window) || Empty(spaces.screen)) return screen;
  return MapRect(spaces.screen, spaces.window, screen, Round::Nearest, Round::Nearest);
}

}  // namespace vermandol::os

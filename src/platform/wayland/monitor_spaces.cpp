#include "platform/wayland/monitor_spaces.h"

#include <cstdint>

namespace vermandol::os {
namespace {

bool Empty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

// (value - from) * to / over, as a whole number rounded down, up or to the nearest.
enum class Round { Down, Up, Nearest };

int Map(int value, int fromOrigin, int toOrigin, int to, int over, Round round) {
  std::int64_t n = (static_cast<std::int64_t>(value) - fromOrigin) * to;
  const std::int64_t d = over;
  if (round == Round::Nearest) n += n >= 0 ? d / 2 : -(d / 2);
  std::int64_t q = n / d;
  const std::int64_t r = n % d;
  if (round == Round::Down && r < 0) --q;
  if (round == Round::Up && r > 0) ++q;
  return static_cast<int>(toOrigin + q);
}

Rect MapRect(const Rect& from, const Rect& to, const Rect& r, Round near, Round far) {
  const int left = Map(r.left, from.left, to.left, to.width, from.width, near);
  const int top = Map(r.top, from.top, to.top, to.height, from.height, near);
  const int right = Map(r.left + r.width, from.left, to.left, to.width, from.width, far);
  const int bottom = Map(r.top + r.height, from.top, to.top, to.height, from.height, far);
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

/*
 * Turns keys, wheel notches and pointer reports into actions for the caller to carry out, and
 * keeps the state between them. The sampled point is the pointer plus the nudge offset; both
 * pointer reports and nudges change it. Tick compares that point with the one of the tick before
 * and hands the result to CountRest, which keeps the count in m_stillTicks.
 */
#include "loupe/pick_session.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "loupe/loupe_layout.h"

namespace vermandol {
namespace {

// A nudge beyond the coordinates' range stays at its end.
int Shifted(int coordinate, int by) {
  // Added in 64 bits, since overflow of a signed int is undefined.
  const std::int64_t moved = static_cast<std::int64_t>(coordinate) + by;
  return static_cast<int>(std::clamp<std::int64_t>(moved, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

PickSession::PickSession(bool pointerFollows, int zoom)
    : m_pointerFollows(pointerFollows), m_zoom(ClampZoom(zoom)) {}

void PickSession::PointerAt(Point pointer) {
  // A repeated report must stop here, or a resting pointer would wipe the nudges at each poll.
  if (pointer == m_pointer) return;
  m_pointer = pointer;
  m_offset = {};
}

PickSession::Action PickSession::Key(SessionKey key, bool shift) {
  const int step = shift ? 10 : 1;
  switch (key) {
    case SessionKey::Left:
      return Nudge(-step, 0);
    case SessionKey::Right:
      return Nudge(step, 0);
    case SessionKey::Up:
      return Nudge(0, -step);
    case SessionKey::Down:
      return Nudge(0, step);
    case SessionKey::Capture:
      return {Outcome::Capture, std::nullopt};
    case SessionKey::Cancel:
      return {Outcome::Cancel, std::nullopt};
    case SessionKey::ZoomIn:
      return ZoomBy(1);
    case SessionKey::ZoomOut:
      return ZoomBy(-1);
    case SessionKey::ToggleLoupe:
      return {Outcome::ToggleLoupe, std::nullopt};
    case SessionKey::None:
      break;
  }
  return {};
}

PickSession::Action PickSession::Wheel(int notches) {
  return notches == 0 ? Action{} : ZoomBy(notches);
}

bool PickSession::TakeRestart() { return std::exchange(m_restart, false); }

RestStep PickSession::Tick(std::int32_t captureTicks) {
  // m_lastSampled starts empty and so differs from every point: the first tick counts as a move.
  const Point sampled = Sampled();
  const bool moved = sampled != m_lastSampled || TakeRestart();
  m_lastSampled = sampled;
  return CountRest(moved, m_stillTicks, captureTicks);
}

PickSession::Action PickSession::Nudge(int dx, int dy) {
  const Point target{Shifted(Sampled().x, dx), Shifted(Sampled().y, dy)};
  m_restart = true;
  if (m_pointerFollows) {
    // The pointer goes there itself: the platform's next report of it is no move of the user's.
    m_pointer = target;
    m_offset = {};
    return {Outcome::Nudged, target};
  }
  // Taken from the clamped target: with the pointer at 100 and an offset of 3, Shift+Left gives
  // target 93 and offset -7.
  m_offset = {target.x - m_pointer.x, target.y - m_pointer.y};
  return {Outcome::Nudged, std::nullopt};
}

PickSession::Action PickSession::ZoomBy(int steps) {
  const int zoom = ClampZoom(static_cast<int>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(m_zoom) + steps, kMinZoom, kMaxZoom)));
  // At either zoom limit nothing changes, so no Zoomed is reported.
  if (zoom == m_zoom) return {};
  m_zoom = zoom;
  return {Outcome::Zoomed, std::nullopt};
}

}  // namespace vermandol

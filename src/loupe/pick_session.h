#pragma once
#include <cstdint>
#include <optional>

#include "loupe/rest.h"
#include "loupe/session_keys.h"
#include "runtime/rect.h"

namespace vermandol {

// The rules of a pick session, without a window: what its keys, a click and the wheel do, and
// where the sampled point is. The picker window and a session of its own (a compositor's overlay)
// feed it their events alike. Points are device pixels of the screen.
class PickSession {
 public:
  // `pointerFollows`: the platform moves the pointer to a nudged point (X11, Windows); else the
  // sampled point moves away from the pointer, until the pointer itself moves.
  PickSession(bool pointerFollows, int zoom);

  enum class Outcome {
    None,         // the event is none of the session's
    Nudged,       // the sampled point moved; the rest starts again
    Capture,      // capture at once
    Cancel,       // end without a colour
    Zoomed,       // the loupe's zoom changed
    ToggleLoupe,  // show or hide the loupe
  };
  struct Action {
    Outcome outcome = Outcome::None;
    // Where the platform is to move the pointer, for a nudge that moves it.
    std::optional<Point> movePointer;
    friend bool operator==(const Action&, const Action&) = default;
  };

  // The pointer as last seen; a pointer that has moved drops the nudges' offset.
  void PointerAt(Point pointer);
  Point Pointer() const { return m_pointer; }
  // The point that is read: the pointer plus the nudges since it last moved.
  Point Sampled() const { return {m_pointer.x + m_offset.x, m_pointer.y + m_offset.y}; }

  // The arrows nudge by one pixel, by ten with Shift.
  Action Key(SessionKey key, bool shift);
  // A left click outside the picker's window.
  Action Click() { return {Outcome::Capture, std::nullopt}; }
  // Wheel notches, away from the user positive: one zoom step each.
  Action Wheel(int notches);

  int Zoom() const { return m_zoom; }
  // True once after each nudge: the window starts its rest again.
  bool TakeRestart();

  // One tick of 100 ms for a session that counts the rest itself; Over when it captures.
  RestStep Tick(std::int32_t captureTicks);
  std::int32_t StillTicks() const { return m_stillTicks; }

 private:
  Action Nudge(int dx, int dy);
  Action ZoomBy(int steps);

  bool m_pointerFollows;
  int m_zoom;
  Point m_pointer;
  Point m_offset;
  bool m_restart = false;
  std::optional<Point> m_lastSampled;
  std::int32_t m_stillTicks = 0;
};

}  // namespace vermandol

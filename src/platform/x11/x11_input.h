#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/platform.h"

namespace vermandol::os {

// The pointer's moves as they happen and a pick session's grabs, on an X connection of their
// own whose events the toolkit's event loop watches: the platform's requests and replies never
// mix with them.
class X11Input {
 public:
  // Null when the display cannot be reached, or without an event loop to watch it from.
  static std::unique_ptr<X11Input> Open();
  X11Input(const X11Input&) = delete;
  X11Input& operator=(const X11Input&) = delete;
  ~X11Input();

  // XInput2's raw motion: every move of the pointer, and nothing while it rests. False without
  // XInput2.
  bool Follow(std::function<void(Point)> moved);
  // Grabs the keyboard and the pointer (either one left to a client that holds it now, and
  // asked for again at the next call). False while another client holds the keyboard.
  bool Take(const SessionInput& input);
  void Release();

 private:
  struct Connection;
  explicit X11Input(std::unique_ptr<Connection> connection);
  void Drain();
  void DrainLater();

  std::unique_ptr<Connection> m_x;
  std::function<void(Point)> m_moved;
  std::optional<SessionInput> m_input;
  bool m_keyboardGrabbed = false;
  bool m_pointerGrabbed = false;
  std::optional<Point> m_reported;
};

}  // namespace vermandol::os

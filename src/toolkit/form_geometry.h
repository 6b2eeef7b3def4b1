#pragma once
#include <cstdint>
#include <optional>

#include "runtime/spaces.h"

namespace vermandol::tk {

// The window's outer rectangle in device pixels of the screen: the one geometry a form keeps,
// whatever its window system. A change that the program asks for changes only what it names,
// and becomes one request for the client area, the outer rectangle less the frame. What the
// window system reports comes back as the client area it has, in device pixels too, so nothing
// is ever rebuilt from a rounded copy.
//
// A request is numbered as the window system numbers it (X11's sequence numbers). A report
// made before the window system had the last request is one from before it, and the request
// stands; from the first report after it on, the window system's word is the geometry, be it
// the window manager's answer, a move of the user's or a maximized window.
class FormGeometry {
 public:
  // What to ask of the window system: the client area's rectangle on the screen.
  using Request = std::optional<DeviceRect>;

  FormGeometry() = default;
  explicit FormGeometry(const DeviceRect& outer) : m_outer(outer) {}

  const DeviceRect& Outer() const { return m_outer; }
  DeviceRect ClientArea() const { return ClientAreaIn(m_outer, m_frame); }
  const DeviceMargins& Frame() const { return m_frame; }
  // The window manager places and sizes the window (maximized, full screen).
  bool HeldByWindowManager() const { return m_held; }
  // A request went out and the window system has not reported on it yet.
  bool RequestInFlight() const { return m_inFlight; }

  // The program's changes. Nothing to ask when the outer rectangle stays as it is, or while the
  // window manager holds the window: the change waits until it gives the window back.
  Request SetLeft(int left);
  Request SetTop(int top);
  Request SetWidth(int width);
  Request SetHeight(int height);
  Request Place(DevicePoint topLeft);
  Request Resize(DeviceSize size);

  // The last request went out as the window system's request number `serial`.
  void Sent(std::uint32_t serial);

  // The window system's reports. The client area where the server has it, in a report made
  // when the last request it had carried out was number `serial`.
  void Configured(const DeviceRect& clientArea, std::uint32_t serial);
  // The frame that the window manager draws around the window, or will draw once it maps it.
  // The program's outer rectangle stands against the frame that the window is mapped with and
  // against any frame that comes while a request is under way: the client area gives way.
  // Later the frame is the window manager's own (a restored window, another theme): the client
  // area stays where it is, and the outer rectangle follows the frame.
  Request Framed(const DeviceMargins& frame);
  // The window is mapped: the next frame is the one it is mapped with.
  void Mapped() { m_mapped = true; }
  // Maximized or full screen, or given back. A window manager gives the window back where the
  // hold found it, and what the program asked meanwhile is asked on top of that, with the frame
  // of a window given back: once the window manager has published it again, if it drew another
  // around the held window. With `putBack` the window system leaves the window as large as it
  // held it (Qt alone), and the form puts it back itself.
  Request Hold(bool held, bool putBack = false);

 private:
  // What the program changed while the window manager held the window, one side at a time.
  struct Changes {
    std::optional<int> left, top, width, height;
  };

  Request Change(const Changes& changes);
  Request GiveBack();
  Request Ask(const DeviceRect& outer);
  static DeviceRect Changed(DeviceRect outer, const Changes& changes);

  DeviceRect m_outer;
  DeviceMargins m_frame;
  std::uint32_t m_lastSent = 0;
  bool m_inFlight = false;
  bool m_mapped = false;
  bool m_framedOnMap = false;
  bool m_held = false;
  // Where the hold found the window, and with which frame.
  DeviceRect m_beforeHold;
  DeviceMargins m_frameBeforeHold;
  // Given back, with something to ask once the frame is the one it had before the hold.
  bool m_givingBack = false;
  Changes m_whileHeld;
};

}  // namespace vermandol::tk

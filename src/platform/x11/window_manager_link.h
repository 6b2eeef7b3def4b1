#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/spaces.h"

namespace vermandol::os {

// What one event of the X server tells about a top-level window, in device pixels.
struct WindowReport {
  enum class Kind {
    // The client area where the server has it now; `serial` is the number of the last request
    // of the connection that the server had carried out when it made the report.
    ClientArea,
    // The frame that the window manager draws around the window (_NET_FRAME_EXTENTS).
    Frame,
    // Maximized both ways or full screen, or neither any more.
    Held,
    // The window was mapped.
    Mapped,
    // Someone else (the toolkit, on a change of screen) gave the window resize steps that the
    // window manager rounds sizes by; they are taken back, and the window manager may have
    // rounded the window's size meanwhile.
    Hints,
  };
  Kind kind = Kind::ClientArea;
  DeviceRect clientArea;
  std::uint32_t serial = 0;
  DeviceMargins frame;
  bool held = false;
};

// The window manager's side of the toolkit's top-level windows, on the X server: the frame it
// draws, the size hints it reads, the requests that place a window and the events that report
// on them. It works on the connection it is handed, the toolkit's own: the window's events
// arrive there, and the numbers of its requests are comparable only with those events.
class WindowManagerLink {
 public:
  // `connection` is an xcb_connection_t.
  explicit WindowManagerLink(void* connection);
  WindowManagerLink(const WindowManagerLink&) = delete;
  WindowManagerLink& operator=(const WindowManagerLink&) = delete;
  ~WindowManagerLink();

  // Asks for the client area's rectangle on the screen, with a static gravity: the window
  // manager puts its frame around the client area where it is asked. The request's number.
  std::uint32_t Configure(std::uintptr_t window, const DeviceRect& clientArea);
  // Asks for the client area's size alone, where the window manager has it.
  std::uint32_t ConfigureSize(std::uintptr_t window, DeviceSize size);
  // Asks the window manager for the frame it will draw around a window not mapped yet, and
  // waits a little for the answer. None without one (a window manager that does not offer it
  // or does not answer in time).
  std::optional<DeviceMargins> RequestFrame(std::uintptr_t window);
  // Maps the window through map() (the toolkit's showing) and gives the window manager size
  // hints by which it keeps the client area as it is placed: a toolkit may write resize steps
  // of its scale factor with the map, and a window manager that takes them in rounds an odd
  // size down. The server is held meanwhile, so that the window manager reads the hints only
  // once they are these.
  void MapAt(std::uintptr_t window, const DeviceRect& clientArea, const std::function<void()>& map);
  // False when the X server shows none of the window: it or its frame is unmapped, or it lies
  // on another virtual desktop than the one in view.
  bool Viewable(std::uintptr_t window);
  // What an event of the connection (an xcb_generic_event_t) tells about the window; none for
  // an event about something else.
  std::optional<WindowReport> Read(std::uintptr_t window, const void* event);

 private:
  struct Atoms;
  bool RootOf(std::uintptr_t window);
  // Takes back resize steps, a base size and a gravity other than the static one; whether the
  // hints had steps or a base size, which change the sizes a window manager gives.
  bool MakeHintsExact(std::uintptr_t window);
  std::optional<DeviceMargins> ReadFrame(std::uintptr_t window);
  bool ReadHeld(std::uintptr_t window);

  void* m_connection;
  std::unique_ptr<Atoms> m_atoms;
  // The root window of the window last asked about.
  std::uintptr_t m_rootOf = 0;
  std::uint32_t m_root = 0;
};

}  // namespace vermandol::os

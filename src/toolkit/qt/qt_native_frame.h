#pragma once
#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <utility>

namespace vermandol::tk::qt {

// A top-level window's outer rectangle (frame and title bar included) and its client area's
// top-left corner in device pixels, as the X server has them. Qt's own geometry is in
// device-independent pixels and rounds a frame of an odd width away at a scale of 2 or 1.5.
// The server is asked again only after it reported a change of the window.
class NativeFrame final : public QAbstractNativeEventFilter {
 public:
  NativeFrame();
  NativeFrame(const NativeFrame&) = delete;
  NativeFrame& operator=(const NativeFrame&) = delete;
  ~NativeFrame() override;

  // False where there is no X server to ask (another Qt platform, or the window is unknown).
  bool Read(std::uintptr_t window, QRect& outer, QPoint& client);
  void Invalidate() { m_valid = false; }
  // The frame's sides around the client area as the server has them now, in device pixels.
  bool Margins(std::uintptr_t window, QMargins& device);
  // Asks for the outer rectangle in device pixels, with the frame the window has now: the
  // client area's place and size inside it. Qt's own sizes are whole device-independent
  // pixels, which at 1.5 or with a frame of odd height reach no outer size exactly. False
  // where there is no X server.
  bool PlaceOuter(std::uintptr_t window, const QRect& outer);
  // Asks the window manager for the frame it will draw around a window not mapped yet, and
  // waits a little for the answer: left, top, right, bottom in device pixels. False without an
  // answer (no X server, a window manager that does not offer it or does not answer in time).
  bool RequestExtents(std::uintptr_t window, QMargins& extents);
  // Puts a window not mapped yet at its client area's rectangle in device pixels: on a scaled
  // screen Qt's own pixels reach only some of them.
  bool PlaceUnmapped(std::uintptr_t window, const QRect& client);
  // Maps the window through map() (Qt's showing) and gives the window manager size hints by
  // which it keeps the rectangle placed as it is: Qt writes resize steps of the scale with the
  // map, and a window manager that takes them in rounds an odd size down. The server is held
  // meanwhile, so that the window manager reads the hints only once they are these.
  void MapAt(std::uintptr_t window, const QRect& client, const std::function<void()>& map);
  // False when the X server shows none of the window: it or its frame is unmapped, or it lies
  // on another virtual desktop than the one in view. True where there is no X server to ask.
  bool Viewable(std::uintptr_t window);
  // Calls changed when the window manager publishes another frame for window. It runs before
  // Qt has read the event itself, so Qt's frame margins are still the old ones then.
  void WatchExtents(std::uintptr_t window, std::function<void()> changed) {
    m_watched = window;
    m_extentsChanged = std::move(changed);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void* m_connection = nullptr;  // xcb_connection_t
  std::uint32_t m_extentsAtom = 0;
  std::uint32_t m_desktopAtom = 0;
  std::uint32_t m_currentDesktopAtom = 0;
  std::uint32_t m_supportedAtom = 0;
  std::uint32_t m_requestExtentsAtom = 0;
  // The root window of the window last asked about.
  std::uintptr_t m_rootOf = 0;
  std::uint32_t m_root = 0;
  bool RootOf(std::uintptr_t window);
  std::uintptr_t m_window = 0;
  bool m_valid = false;
  std::uintptr_t m_watched = 0;
  std::function<void()> m_extentsChanged;
  QRect m_outer;
  QPoint m_client;
  QSize m_clientSize;
};

}  // namespace vermandol::tk::qt

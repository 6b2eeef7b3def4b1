#pragma once
#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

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
  // Asks for the client area that gives the outer size, in device pixels, with the frame the
  // window has now: Qt's own sizes are whole device-independent pixels, which at 1.5 or with a
  // frame of odd height reach no outer size exactly. False where there is no X server.
  bool ResizeOuter(std::uintptr_t window, QSize outer);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void* m_connection = nullptr;  // xcb_connection_t
  std::uint32_t m_extentsAtom = 0;
  std::uintptr_t m_window = 0;
  bool m_valid = false;
  QRect m_outer;
  QPoint m_client;
  QSize m_clientSize;
};

}  // namespace vermandol::tk::qt

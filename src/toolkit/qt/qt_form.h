#pragma once
#include <QEvent>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "toolkit/qt/qt_control_impl.h"
#include "toolkit/qt/qt_native_frame.h"

class QMouseEvent;
class QScreen;

// The form of the Qt backend: the window, its geometry in device pixels, and its events.
namespace vermandol::tk::qt {

class FormWidget final : public QWidget, public WidgetLink {
 public:
  explicit FormWidget(FormImpl& owner);

  // Outer geometry in Qt's device-independent pixels: the frame's once the window has been
  // shown, the client area's before (the window manager has not framed it yet).
  QRect Outer() const;
  // Frame and title bar around the client area; zero until the window manager has framed the
  // window, and without a window manager. Asked of the native window: the widget's own record
  // of it is renewed only by a move, and a frame that arrives after the window manager's last
  // move would go unseen.
  QMargins Frame() const;
  // Before the first showing: the frame that the window manager will draw, so that the window
  // is mapped where and as large as it stays. Without an answer the frame is taken in once the
  // window is shown, and the client area gives way then.
  // On a scaled screen the client area is placed in device pixels, in which Qt's own pixels
  // give a frame side of one device pixel no exact place.
  void LearnFrame();
  // Shows the window; the first time, mapped where LearnFrame placed it.
  void ShowFirst();
  void SetOuterSize(QSize outer);
  void SetOuterPosition(QPoint topLeft);
  // What the program asked for, followed by the user's moves and resizes: a frame that is
  // still being applied does not leak into a change of the other coordinate.
  QSize RequestedOuterSize() const { return m_outer; }
  QPoint RequestedOuterPosition() const { return m_outerPos; }
  bool Activated() const { return m_activated; }
  // A window manager unmaps a window that it iconifies or that lies on another virtual desktop,
  // and Qt follows the window's own map state; the X server knows the rest (a frame unmapped
  // around a mapped window, a window left mapped on another desktop).
  bool OnScreen() const;
  // The first activation's handler; on Windows it runs inside the showing, before the window's
  // first paint, so that the first frame on screen is the activated window.
  void ActivateOnce();
  void SetQuitOnClose(bool quit) { m_quitOnClose = quit; }
  // The factor of the monitor the window is laid out for: the primary one's until the window
  // is first shown (it is placed there), then that of the screen Qt has it on.
  qreal ScaleFactor() const;

  // Device pixels of the screen and Qt's device-independent ones: each screen keeps its
  // top-left corner in both and scales from there by its factor.
  QPoint DeviceOf(QPoint logical) const;
  QPoint LogicalOf(QPoint device) const;
  // The outer rectangle and the client area's origin in device pixels. Qt's own geometry
  // follows a request of the program at once, the X server's only once the window manager has
  // carried it out; the server's is taken when it is Qt's but for Qt's rounding of a scaled frame.
  QRect DeviceOuter() const;
  QPoint DeviceClientOrigin() const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool HasNativeWindow() const;
  // Before the first showing Qt takes the screen under the layout's position, which may be
  // another than the one the window will be centred on.
  QScreen* LayoutScreen() const;
  QPoint ScreenOrigin() const;
  // Qt keeps a window's device size when it moves to a screen of another factor, which leaves
  // it too small or too large for its layout: once Qt has reported the geometry at the new
  // factor, the layout's outer size is applied again where the window now stands.
  void FollowScreen();
  // Qt's geometry in device pixels. On a scaled screen its size is the one asked for when it is
  // that but for Qt's rounding to its own pixels: the X server may not have carried out the
  // request yet.
  QRect ScaledOuter() const;
  // The outer size asked for, in device pixels of the window's screen.
  QSize DeviceSizeAsked() const;
  // Compared in device pixels where the X server tells them: Qt's device-independent ones
  // round a fitted size away at a fractional scale or with a frame side of odd width.
  bool SizeAsAsked() const;
  // The outer position asked for, in Qt's pixels and, at a whole factor, in the X server's
  // device pixels too: there Qt's pixels hide a window a device pixel off its place.
  bool PlacedAsAsked() const;
  // Within what Qt's rounding of each side of the frame and of the client area can make. A
  // maximized window has no request of the program pending, and Qt keeps the normal frame's
  // sides around it (a frame beyond the screen): there the X server's geometry is the one.
  bool Near(const QRect& native, const QRect& scaled) const;
  bool ReadNative(QRect& outer, QPoint& client) const;
  // Maximized or full screen: the window manager places and sizes the window; the normal
  // geometry is kept for when it gives the window back.
  bool HeldByWindowManager() const;
  // The client area takes what the outer size leaves inside the frame; the frame stays where it
  // is (a resize alone lets some window systems move it).
  void ResizeKeeping(QPoint frameTopLeft);
  void ApplyOuterPosition();
  // On a scaled screen, the outer rectangle in device pixels is asked of the X server itself:
  // Qt's own pixels reach neither every place nor every size, and each request of Qt's with
  // its rounded size would show for a moment. False where Qt places the window.
  bool PlaceNatively(const QRect& outer);
  // Until the window manager has carried out such a request and Qt has read the outcome, Qt's
  // geometry and the server's may be the old ones: what was asked is what the window reads
  // back meanwhile.
  bool NativeRequestPending() const;
  // The window manager's frame becomes known only after the window is shown: the outer size
  // and position asked for stay, and the client area gives way. Otherwise a move or a resize
  // is the user's (or the program's) and becomes the new outer geometry. A maximized window is
  // the window manager's: nothing is adopted from it and nothing is put back against it.
  void FollowGeometry(QEvent::Type type);
  // What the program asked for while the window was maximized is applied once the normal
  // frame is back: placed with the maximized frame, the window would stand off by its border.
  void ApplyOnceRestored();

  static constexpr std::chrono::milliseconds kSettle{500};

  FormImpl& Owner() const;

  QPoint m_outerPos;
  QSize m_outer;
  QMargins m_frame;
  QMargins m_firstFrame;
  QMargins m_firstDeviceFrame;
  // The client area in device pixels that the first map keeps, on a scaled screen.
  std::optional<QRect> m_mapAt;
  // The outer rectangle last asked of the X server in device pixels (see PlaceNatively).
  std::optional<QRect> m_nativeAsked;
  mutable bool m_framedByQt = false;
  bool m_everShown = false;
  bool m_applying = false;
  bool m_adaptPending = false;
  bool m_reapplyPending = false;
  bool m_rescalePending = false;
  // The factor and the screen origin of the pixels that m_outerPos is in.
  qreal m_laidOutFactor = 1.0;
  QPoint m_laidOutOrigin;
  // The program asked for a geometry while the window manager held the window.
  bool m_applyOnRestore = false;
  // When the program last asked for an outer geometry, once shown.
  std::optional<Clock::TimePoint> m_appliedAt;
  bool m_activated = false;
  bool m_quitOnClose = false;
  mutable NativeFrame m_native;
};

class FormImpl final : public ControlImpl<Form> {
 public:
  explicit FormImpl(Toolkit& toolkit) : ControlImpl<Form>(toolkit, nullptr, nullptr, clBtnFace) {}

  // The widget needs its owner, so it is made after the owner's bases.
  static std::unique_ptr<FormImpl> Create(Toolkit& toolkit);

  ~FormImpl() override;

  FormWidget* Window() const { return static_cast<FormWidget*>(Widget()); }

  void Register(ControlCore* control) { m_controls.push_back(control); }
  void Unregister(ControlCore* control);
  int NextCreationIndex() { return m_created++; }

  // Only the controls that take the focus are in Qt's Tab chain; they follow their tab order.
  void UpdateTabChain();

  // Positions are device pixels of the screen; sizes set are the layout's, stretched by the
  // desktop's scale factor; what is read back is device pixels (see toolkit.h).
  void SetBounds(int left, int top, int width, int height) override;
  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  Rect OuterRect() const override;
  int LayoutHeight() const override;
  void SetVisible(bool visible) override;
  bool Visible() const override { return Window()->isVisible(); }
  void SetTabOrder(int) override {}

  void ApplyLook() override;

  // A point of the client area that no visible control covers.
  QPoint BackgroundProbe() const override;

  void SetCaption(const std::string& caption) override;
  std::string Caption() const override { return m_caption; }
  void SetLeft(int left) override;
  void SetTop(int top) override;
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  int ClientOriginX() const override;
  int ClientOriginY() const override;
  std::uintptr_t NativeHandle() override;
  void Close() override;
  bool OnScreen() const override;

  // Gives the focus to a control of this window, with the enter and exit handlers of a move.
  void MoveFocus(QWidget* target);

  void RunActivate();
  void RunClose();
  void RunMouseMove(const QMouseEvent& event);
  void RunMouseUp(const QMouseEvent& event);

 private:
  void AttachWidget(FormWidget* widget);

  std::vector<ControlCore*> m_controls;
  int m_created = 0;
  std::string m_caption;
};

inline FormImpl& FormOf(Form& form) { return dynamic_cast<FormImpl&>(form); }

template <class Interface>
void ControlImpl<Interface>::SetTabOrder(int order) {
  m_tabOrder = order;
  if (m_form != nullptr) m_form->UpdateTabChain();
}

}  // namespace vermandol::tk::qt

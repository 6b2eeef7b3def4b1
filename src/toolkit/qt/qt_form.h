#pragma once
#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/window_manager_link.h"
#include "toolkit/form_geometry.h"
#include "toolkit/qt/qt_control_impl.h"

class QMouseEvent;
class QScreen;

// The form of the Qt backend: the window, its geometry in device pixels, and its events.
namespace vermandol::tk::qt {

// The window. Its geometry is a FormGeometry in device pixels; this class only carries the
// geometry's requests to the window system and its reports back. On X11 both go through the
// window manager link on Qt's own connection: requests as configures of the client area in
// device pixels, reports from the window's own events. Without an X server (another Qt
// platform) Qt places the window in its own pixels, and reports what it did.
class FormWidget final : public QWidget, public WidgetLink, public QAbstractNativeEventFilter {
 public:
  FormWidget(FormImpl& owner, os::WindowManagerLink* windowManager);
  FormWidget(const FormWidget&) = delete;
  FormWidget& operator=(const FormWidget&) = delete;
  ~FormWidget() override;

  const FormGeometry& Geometry() const { return m_geometry; }
  bool PlacedByX11() const { return m_windowManager != nullptr; }
  // The program's changes: the geometry's, the size's in layout pixels as well, carried out.
  void SetLeft(int left) { Apply(m_geometry.SetLeft(left)); }
  void SetTop(int top) { Apply(m_geometry.SetTop(top)); }
  void SetPlace(DevicePoint topLeft) { Apply(m_geometry.Place(topLeft)); }
  void SetLayoutWidth(int width);
  void SetLayoutHeight(int height);
  void SetLayoutSize(LayoutSize size);

  // Before the first showing: the frame that the window manager will draw, so that the window
  // is mapped where and as large as it stays.
  void LearnFrame();
  // Shows the window; the first time, mapped where the geometry has it.
  void ShowFirst();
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
  // is first shown (it is placed there), then that of the screen Qt has it on. Taken when Qt
  // says that the screen changed: until Qt has read the server's report of a move, the screen
  // it has the window on may be the one it stood on before.
  qreal ScaleFactor() const { return m_factor; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool HasNativeWindow() const;
  std::uintptr_t NativeWindow() const { return static_cast<std::uintptr_t>(internalWinId()); }
  // Before the first showing Qt takes the screen under the layout's position, which may be
  // another than the one the window will be centred on.
  QScreen* LayoutScreen() const;

  // A request of the geometry, to the window system.
  void Apply(const FormGeometry::Request& request);
  // A report of the X server.
  void Take(const os::WindowReport& report);
  // The layout's size follows a size that the user (or the window manager) gave the window,
  // for a later change of factor.
  void FollowSize();
  // Qt keeps a window's device size when it moves to a screen of another factor, which leaves
  // it too small or too large for its layout: the layout's size is asked again at the new
  // factor, where the window stands.
  void FollowScreen();

  // Without an X server. Device pixels of the screen and Qt's device-independent ones: each
  // screen keeps its top-left corner in both and scales from there by its factor.
  QPoint LogicalOf(DevicePoint device) const;
  DevicePoint DeviceOf(QPoint logical) const;
  // What Qt reports of the window (its geometry, frame, state) when it is not what was asked.
  void FollowQt(QEvent::Type type);
  // The window manager places and sizes the window itself.
  bool HeldByQt() const;

  FormImpl& Owner() const;

  os::WindowManagerLink* m_windowManager;
  FormGeometry m_geometry;
  LayoutSize m_layout;
  // The client areas that Qt was asked for in its own pixels: its window system reports some of
  // them after the next request was made, which are no change of its own.
  std::deque<QRect> m_asked;
  std::uint32_t m_requests = 0;
  qreal m_factor = 1.0;
  bool m_everShown = false;
  bool m_applying = false;
  bool m_activated = false;
  bool m_quitOnClose = false;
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
  void SetPlace(DevicePoint topLeft) override { Window()->SetPlace(topLeft); }
  void Resize(LayoutSize size) override { Window()->SetLayoutSize(size); }
  void SetLeft(int left) override { Window()->SetLeft(left); }
  void SetTop(int top) override { Window()->SetTop(top); }
  void SetWidth(int width) override { Window()->SetLayoutWidth(width); }
  void SetHeight(int height) override { Window()->SetLayoutHeight(height); }
  int Left() const override { return OuterRect().left; }
  int Top() const override { return OuterRect().top; }
  int Width() const override { return OuterRect().width; }
  int Height() const override { return OuterRect().height; }
  Rect OuterRect() const override { return Window()->Geometry().Outer(); }
  int LayoutHeight() const override;
  DevicePoint ClientOrigin() const override { return Window()->Geometry().ClientArea().TopLeft(); }
  void SetVisible(bool visible) override;
  bool Visible() const override { return Window()->isVisible(); }
  void SetTabOrder(int) override {}

  void ApplyLook() override;

  // A point of the client area that no visible control covers.
  QPoint BackgroundProbe() const override;

  void SetCaption(const std::string& caption) override;
  std::string Caption() const override { return m_caption; }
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

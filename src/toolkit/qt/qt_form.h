#pragma once
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "toolkit/control_rules.h"
#include "toolkit/qt/qt_control_impl.h"
#include "toolkit/qt/qt_native_frame.h"

// The form of the Qt backend: the window, its geometry in device pixels, and its events.
namespace vermandol::tk::qt {

class FormWidget final : public QWidget, public WidgetLink {
 public:
  explicit FormWidget(FormImpl& owner);

  // Outer geometry in Qt's device-independent pixels: the frame's once the window has been
  // shown, the client area's before (the window manager has not framed it yet).
  QRect Outer() const { return geometry().marginsAdded(Frame()); }
  // Frame and title bar around the client area; zero until the window manager has framed the
  // window, and without a window manager. Asked of the native window: the widget's own record
  // of it is renewed only by a move, and a frame that arrives after the window manager's last
  // move would go unseen.
  QMargins Frame() const {
    if (!m_everShown) return m_firstFrame;
    if (!HasNativeWindow()) return {};
    const QMargins frame = windowHandle()->frameMargins();
    // Qt reads the frame only from the window manager's first configure of the mapped window
    // on; until then the frame learnt before the showing stands.
    if (!frame.isNull()) m_framedByQt = true;
    return m_framedByQt ? frame : m_firstFrame;
  }
  // Before the first showing: the frame that the window manager will draw, so that the window
  // is mapped where and as large as it stays. Without an answer the frame is taken in once the
  // window is shown, and the client area gives way then.
  // On a scaled screen the window is placed in Qt's own pixels, in which a frame side of one
  // device pixel has no exact place before the map: there the frame is taken in after it.
  void LearnFrame() {
    if (m_everShown || HeldByWindowManager() || ScaleFactor() != 1.0) return;
    QMargins device;
    if (!m_native.RequestExtents(static_cast<std::uintptr_t>(winId()), device)) return;
    m_firstFrame = device;
    ResizeKeeping(m_outerPos);
  }
  void SetOuterSize(QSize outer) {
    m_outer = outer;
    if (HeldByWindowManager()) {
      m_applyOnRestore = true;
      return;
    }
    ResizeKeeping(Outer().topLeft());
  }
  void SetOuterPosition(QPoint topLeft) {
    m_outerPos = topLeft;
    if (HeldByWindowManager()) {
      m_applyOnRestore = true;
      return;
    }
    ApplyOuterPosition();
  }
  // What the program asked for, followed by the user's moves and resizes: a frame that is
  // still being applied does not leak into a change of the other coordinate.
  QSize RequestedOuterSize() const { return m_outer; }
  QPoint RequestedOuterPosition() const { return m_outerPos; }
  bool Activated() const { return m_activated; }
  // A window manager unmaps a window that it iconifies or that lies on another virtual desktop,
  // and Qt follows the window's own map state; the X server knows the rest (a frame unmapped
  // around a mapped window, a window left mapped on another desktop).
  bool OnScreen() const {
    if (!isVisible() || isMinimized() || !HasNativeWindow() || !windowHandle()->isExposed())
      return false;
    return m_native.Viewable(static_cast<std::uintptr_t>(internalWinId()));
  }
  // The first activation's handler; on Windows it runs inside the showing, before the window's
  // first paint, so that the first frame on screen is the activated window.
  void ActivateOnce();
  void SetQuitOnClose(bool quit) { m_quitOnClose = quit; }
  // The factor of the monitor the window is laid out for: the primary one's until the window
  // is first shown (it is placed there), then that of the screen Qt has it on.
  qreal ScaleFactor() const {
    const QScreen* s = LayoutScreen();
    return s != nullptr ? s->devicePixelRatio() : 1.0;
  }

  // Device pixels of the screen and Qt's device-independent ones: each screen keeps its
  // top-left corner in both and scales from there by its factor.
  QPoint DeviceOf(QPoint logical) const {
    const QPoint origin = ScreenOrigin();
    return origin + (logical - origin) * ScaleFactor();
  }
  QPoint LogicalOf(QPoint device) const {
    const QPoint origin = ScreenOrigin();
    return origin + (device - origin) / ScaleFactor();
  }
  // The outer rectangle and the client area's origin in device pixels. Qt's own geometry
  // follows a request of the program at once, the X server's only once the window manager has
  // carried it out; the server's is taken when it is Qt's but for Qt's rounding of a scaled frame.
  QRect DeviceOuter() const {
    const QRect scaled = ScaledOuter();
    QRect outer;
    QPoint client;
    if (ReadNative(outer, client) && Near(outer, scaled)) return outer;
    return scaled;
  }
  QPoint DeviceClientOrigin() const {
    const QRect scaled = ScaledOuter();
    QRect outer;
    QPoint client;
    if (ReadNative(outer, client) && Near(outer, scaled)) return client;
    return DeviceOf(geometry().topLeft());
  }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool HasNativeWindow() const {
    return testAttribute(Qt::WA_WState_Created) && windowHandle() != nullptr;
  }
  // Before the first showing Qt takes the screen under the layout's position, which may be
  // another than the one the window will be centred on.
  QScreen* LayoutScreen() const {
    return m_everShown ? screen() : QGuiApplication::primaryScreen();
  }
  QPoint ScreenOrigin() const {
    const QScreen* s = LayoutScreen();
    return s != nullptr ? s->geometry().topLeft() : QPoint();
  }
  // Qt keeps a window's device size when it moves to a screen of another factor, which leaves
  // it too small or too large for its layout: once Qt has reported the geometry at the new
  // factor, the layout's outer size is applied again where the window now stands.
  void FollowScreen() {
    if (!m_everShown || ScaleFactor() == m_laidOutFactor) return;
    m_laidOutFactor = ScaleFactor();
    if (m_rescalePending) return;
    m_rescalePending = true;
    QTimer::singleShot(0, this, [this] {
      m_rescalePending = false;
      if (HeldByWindowManager()) {
        m_applyOnRestore = true;
        return;
      }
      ResizeKeeping(Outer().topLeft());
    });
  }
  // Qt's geometry in device pixels. On a scaled screen its size is the one asked for when it is
  // that but for Qt's rounding to its own pixels: the X server may not have carried out the
  // request yet.
  QRect ScaledOuter() const {
    QRect scaled(DeviceOf(Outer().topLeft()), Outer().size() * ScaleFactor());
    if (ScaleFactor() == 1.0) return scaled;
    const QSize asked = DeviceSizeAsked();
    const int slack = 2 * static_cast<int>(std::ceil(ScaleFactor()));
    if (std::abs(scaled.width() - asked.width()) <= slack &&
        std::abs(scaled.height() - asked.height()) <= slack)
      scaled.setSize(asked);
    return scaled;
  }
  // The outer size asked for, in device pixels of the window's screen.
  QSize DeviceSizeAsked() const {
    return {DeviceLength(m_outer.width(), ScaleFactor()),
            DeviceLength(m_outer.height(), ScaleFactor())};
  }
  // Compared in device pixels where the X server tells them: Qt's device-independent ones
  // round a fitted size away at a fractional scale or with a frame side of odd width.
  bool SizeAsAsked() const {
    if (ScaleFactor() == 1.0) return Outer().size() == m_outer;
    QRect outer;
    QPoint client;
    if (ReadNative(outer, client)) return outer.size() == DeviceSizeAsked();
    return Outer().size() == m_outer;
  }
  // Within what Qt's rounding of each side of the frame and of the client area can make. A
  // maximized window has no request of the program pending, and Qt keeps the normal frame's
  // sides around it (a frame beyond the screen): there the X server's geometry is the one.
  bool Near(const QRect& native, const QRect& scaled) const {
    if (HeldByWindowManager()) return true;
    const qreal factor = ScaleFactor();
    const int slack = factor == 1.0 ? 0 : 2 * static_cast<int>(std::ceil(factor));
    return std::abs(native.x() - scaled.x()) <= slack &&
           std::abs(native.y() - scaled.y()) <= slack &&
           std::abs(native.width() - scaled.width()) <= slack &&
           std::abs(native.height() - scaled.height()) <= slack;
  }
  bool ReadNative(QRect& outer, QPoint& client) const {
    return m_everShown && HasNativeWindow() &&
           m_native.Read(static_cast<std::uintptr_t>(internalWinId()), outer, client);
  }
  // Maximized or full screen: the window manager places and sizes the window; the normal
  // geometry is kept for when it gives the window back.
  bool HeldByWindowManager() const {
    return (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
  }
  // The client area takes what the outer size leaves inside the frame; the frame stays where it
  // is (a resize alone lets some window systems move it).
  void ResizeKeeping(QPoint frameTopLeft) {
    m_frame = Frame();
    m_applying = true;
    const QSize client(std::max(1, m_outer.width() - m_frame.left() - m_frame.right()),
                       std::max(1, m_outer.height() - m_frame.top() - m_frame.bottom()));
    if ((m_everShown || !m_firstFrame.isNull()) && HasNativeWindow()) {
      // The client area's own place, inside the frame: a request for the frame's place that
      // equals the client area's present one is taken by openbox for an old client fault and
      // ignored, and a window mapped where its frame belongs would stay there.
      setGeometry(QRect(frameTopLeft + QPoint(m_frame.left(), m_frame.top()), client));
      // Qt's frame sides are rounded to its device-independent pixels (a side of 1 pixel
      // counts 2 at a scale of 2): on a scaled screen the frame's own place follows, which
      // Qt offsets by the sides in device pixels. It differs from the client area's place
      // just asked for, so openbox takes it.
      if (ScaleFactor() != 1.0) {
        windowHandle()->setFramePosition(frameTopLeft);
        m_native.ResizeOuter(static_cast<std::uintptr_t>(internalWinId()), DeviceSizeAsked());
      }
    } else {
      resize(client);
    }
    m_applying = false;
    m_outerPos = frameTopLeft;
    if (m_everShown) m_appliedAt = Clock::Now();
  }
  void ApplyOuterPosition() {
    const QPoint target = m_outerPos;
    m_applying = true;
    if (!m_everShown && HasNativeWindow()) {
      // No frame yet: the client area stands where the frame will (put right once shown).
      setGeometry(QRect(target, size()));
    } else {
      // QWidget::move places the frame where the frame is known; the window's own frame
      // position makes the window system place the frame, not the client area, where it is not.
      move(target);
      if (HasNativeWindow()) windowHandle()->setFramePosition(target);
    }
    m_applying = false;
    m_outerPos = target;
    if (m_everShown) m_appliedAt = Clock::Now();
  }
  // The window manager's frame becomes known only after the window is shown: the outer size
  // and position asked for stay, and the client area gives way. Otherwise a move or a resize
  // is the user's (or the program's) and becomes the new outer geometry. A maximized window is
  // the window manager's: nothing is adopted from it and nothing is put back against it.
  void FollowGeometry(QEvent::Type type) {
    if (type == QEvent::Show && !m_everShown) {
      m_laidOutFactor = ScaleFactor();
      m_everShown = true;
      // A frame published after the window manager's last move of the window comes with no
      // geometry event: it is followed once Qt has read it.
      if (HasNativeWindow())
        m_native.WatchExtents(static_cast<std::uintptr_t>(internalWinId()), [this] {
          QTimer::singleShot(0, this, [this] { FollowGeometry(QEvent::None); });
        });
      // What was asked before the showing (the activation's sizes among it) stands while the
      // window manager frames the window.
      m_appliedAt = Clock::Now();
    }
    m_native.Invalidate();
    // Before the first showing only the setters place the window; a size reported at a new
    // factor is not the user's.
    if (m_applying || !m_everShown || m_rescalePending) return;
    if (type == QEvent::WindowStateChange) {
      if (HeldByWindowManager()) return;
      // Given back. Qt reports the state before the geometry, so the normal geometry and frame
      // kept are what the window manager restores, and they are adopted as they come.
      if (m_applyOnRestore) ApplyOnceRestored();
      return;
    }
    if (HeldByWindowManager()) return;
    if (m_applyOnRestore) {
      ApplyOnceRestored();
      return;
    }
    if (m_frame.isNull() && !Frame().isNull()) {
      // The first frame. Not before the window is on screen: a window manager still taking the
      // window in (its frame already known) may drop the request; the exposure comes back here.
      if (!HasNativeWindow() || !windowHandle()->isExposed()) return;
      // Once Qt has finished placing the window: a resize in the middle of showing it would
      // undo the frame position that Qt is about to apply.
      if (!m_adaptPending) {
        m_adaptPending = true;
        const QPoint target = m_outerPos;
        QTimer::singleShot(0, this, [this, target] {
          m_adaptPending = false;
          if (m_frame.isNull() && !HeldByWindowManager()) ResizeKeeping(target);
        });
      }
      return;
    }
    // A frame that the window manager changes later (a restored window, another theme) is
    // its own; the outer geometry follows it.
    const bool frameChanged = Frame() != m_frame;
    m_frame = Frame();
    if (m_appliedAt && Clock::Now() - *m_appliedAt < kSettle) {
      // The window system may still report a geometry from before our last request (the
      // window manager's own configure while it frames the window): what we asked for stands.
      if (!m_reapplyPending && (!SizeAsAsked() || Outer().topLeft() != m_outerPos)) {
        m_reapplyPending = true;
        QTimer::singleShot(0, this, [this] {
          m_reapplyPending = false;
          if (HeldByWindowManager()) return;
          if (!SizeAsAsked() || Outer().topLeft() != m_outerPos) {
            // Putting back what was asked does not lengthen the time given to the window
            // system: at a fractional scale Qt's rounding may never meet the request exactly,
            // and each try would start another round.
            const auto appliedAt = m_appliedAt;
            ResizeKeeping(m_outerPos);
            m_appliedAt = appliedAt;
          }
        });
      }
    } else if (frameChanged) {
      // openbox moves the client area before it publishes the new frame (a restore from
      // maximized): what was adopted with the old frame is off by the difference of the two.
      m_outerPos = Outer().topLeft();
      m_outer = Outer().size();
    } else if (type == QEvent::Move) {
      m_outerPos = Outer().topLeft();
    } else if (type == QEvent::Resize) {
      m_outer = Outer().size();
    }
  }

  // What the program asked for while the window was maximized is applied once the normal
  // frame is back: placed with the maximized frame, the window would stand off by its border.
  void ApplyOnceRestored() {
    if (Frame() != m_frame) return;
    m_applyOnRestore = false;
    ResizeKeeping(m_outerPos);
  }

  static constexpr std::chrono::milliseconds kSettle{500};

  FormImpl& Owner() const;

  QPoint m_outerPos;
  QSize m_outer;
  QMargins m_frame;
  QMargins m_firstFrame;
  mutable bool m_framedByQt = false;
  bool m_everShown = false;
  bool m_applying = false;
  bool m_adaptPending = false;
  bool m_reapplyPending = false;
  bool m_rescalePending = false;
  qreal m_laidOutFactor = 1.0;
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
  static std::unique_ptr<FormImpl> Create(Toolkit& toolkit) {
    auto form = std::make_unique<FormImpl>(toolkit);
    auto* widget = new FormWidget(*form);
    form->AttachWidget(widget);
    return form;
  }

  ~FormImpl() override {
    for (ControlCore* control : m_controls) control->DetachFromForm();
  }

  FormWidget* Window() const { return static_cast<FormWidget*>(Widget()); }

  void Register(ControlCore* control) { m_controls.push_back(control); }
  void Unregister(ControlCore* control) {
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
  }
  int NextCreationIndex() { return m_created++; }

  // Only the controls that take the focus are in Qt's Tab chain; they follow their tab order.
  void UpdateTabChain() {
    std::vector<ControlCore*> stops;
    for (ControlCore* control : m_controls) {
      if (control->Widget()->focusPolicy() & Qt::TabFocus) stops.push_back(control);
    }
    std::sort(stops.begin(), stops.end(), [](ControlCore* a, ControlCore* b) {
      return TabsBefore(a->TabPosition(), b->TabPosition());
    });
    for (std::size_t i = 1; i < stops.size(); ++i) {
      QWidget::setTabOrder(stops[i - 1]->Widget(), stops[i]->Widget());
    }
  }

  // Positions are device pixels of the screen; sizes set are the layout's, stretched by the
  // desktop's scale factor; what is read back is device pixels (see toolkit.h).
  void SetBounds(int left, int top, int width, int height) override {
    Window()->SetOuterPosition(Window()->LogicalOf(QPoint(left, top)));
    Window()->SetOuterSize(QSize(width, height));
  }
  int Left() const override { return Window()->DeviceOuter().x(); }
  int Top() const override { return Window()->DeviceOuter().y(); }
  int Width() const override { return Window()->DeviceOuter().width(); }
  int Height() const override { return Window()->DeviceOuter().height(); }
  int LayoutHeight() const override { return LayoutLength(Height(), Window()->ScaleFactor()); }
  void SetVisible(bool visible) override {
    if (visible) {
      ShowForm(*this, false);
    } else {
      Window()->hide();
    }
  }
  bool Visible() const override { return Window()->isVisible(); }
  void SetTabOrder(int) override {}

  void ApplyLook() override {
    QPalette palette;
    palette.setColor(QPalette::Window, ResolveColor(EffectiveColor()));
    const QColor text = ResolveColor(GetFont().color);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    Window()->setPalette(palette);
    Window()->setAutoFillBackground(true);
  }

  QPoint BackgroundProbe() const override {
    // A point of the client area that no visible control covers.
    const QWidget* window = Window();
    for (int y = 0; y < window->height(); y += 2) {
      for (int x = 0; x < window->width(); x += 2) {
        if (window->childAt(x, y) == nullptr) return {x, y};
      }
    }
    return {0, 0};
  }

  void SetCaption(const std::string& caption) override {
    if (caption == m_caption) return;
    m_caption = caption;
    Window()->setWindowTitle(FromCp(caption));
  }
  std::string Caption() const override { return m_caption; }
  void SetLeft(int left) override {
    QPoint device = Window()->DeviceOf(Window()->RequestedOuterPosition());
    device.setX(left);
    Window()->SetOuterPosition(Window()->LogicalOf(device));
  }
  void SetTop(int top) override {
    QPoint device = Window()->DeviceOf(Window()->RequestedOuterPosition());
    device.setY(top);
    Window()->SetOuterPosition(Window()->LogicalOf(device));
  }
  void SetWidth(int width) override {
    Window()->SetOuterSize(QSize(width, Window()->RequestedOuterSize().height()));
  }
  void SetHeight(int height) override {
    Window()->SetOuterSize(QSize(Window()->RequestedOuterSize().width(), height));
  }
  int ClientOriginX() const override { return Window()->DeviceClientOrigin().x(); }
  int ClientOriginY() const override { return Window()->DeviceClientOrigin().y(); }
  std::uintptr_t NativeHandle() override { return static_cast<std::uintptr_t>(Window()->winId()); }
  void Close() override { Window()->close(); }
  bool OnScreen() const override { return Window()->OnScreen(); }

  // Gives the focus to a control of this window, with the enter and exit handlers of a move.
  void MoveFocus(QWidget* target);

  void RunActivate() {
    Run([this] {
      if (OnActivate) OnActivate();
    });
  }
  void RunClose() {
    Run([this] {
      if (OnClose) OnClose();
    });
  }
  void RunMouseMove(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    Run([&] {
      if (OnMouseMove) OnMouseMove(ShiftOf(event.modifiers()), at.x(), at.y());
    });
  }
  void RunMouseUp(const QMouseEvent& event) {
    MouseButton button;
    if (!MouseButtonOf(event.button(), button)) return;
    const QPoint at = event.position().toPoint();
    Run([&] {
      if (OnMouseUp) OnMouseUp(button, ShiftOf(event.modifiers()), at.x(), at.y());
    });
  }

 private:
  void AttachWidget(FormWidget* widget) {
    m_widget = widget;
    widget->Link(*this);
    widget->setFont(ToQFont(GetFont()));
    ApplyLook();
  }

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

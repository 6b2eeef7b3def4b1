#include "toolkit/qt/qt_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "toolkit/control_rules.h"
#include "toolkit/qt/qt_toolkit.h"

namespace vermandol::tk::qt {

FormWidget::FormWidget(FormImpl& owner) : QWidget(nullptr) {
  Link(owner);
  // System menu and close button only; the frame stays sizeable.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_QuitOnClose, false);
  m_outerPos = pos();
  m_outer = size();
}

QRect FormWidget::Outer() const { return geometry().marginsAdded(Frame()); }

QMargins FormWidget::Frame() const {
  if (!m_everShown) return m_firstFrame;
  if (!HasNativeWindow()) return {};
  const QMargins frame = windowHandle()->frameMargins();
  // Qt reads the frame only from the window manager's first configure of the mapped window
  // on; until then the frame learnt before the showing stands.
  if (!frame.isNull()) m_framedByQt = true;
  return m_framedByQt ? frame : m_firstFrame;
}

void FormWidget::LearnFrame() {
  if (m_everShown || HeldByWindowManager()) return;
  QMargins device;
  if (!m_native.RequestExtents(static_cast<std::uintptr_t>(winId()), device)) return;
  m_firstDeviceFrame = device;
  // In Qt's pixels, rounded side by side as Qt rounds the frame it reads once shown.
  const qreal factor = ScaleFactor();
  m_firstFrame = QMargins(qRound(device.left() / factor), qRound(device.top() / factor),
                          qRound(device.right() / factor), qRound(device.bottom() / factor));
  ResizeKeeping(m_outerPos);
}

void FormWidget::ShowFirst() {
  if (m_everShown || !m_mapAt || !HasNativeWindow()) {
    show();
    return;
  }
  m_native.MapAt(static_cast<std::uintptr_t>(internalWinId()), *m_mapAt, [this] { show(); });
  m_mapAt.reset();
}

void FormWidget::SetOuterSize(QSize outer) {
  m_outer = outer;
  if (HeldByWindowManager()) {
    m_applyOnRestore = true;
    return;
  }
  ResizeKeeping(NativeRequestPending() ? m_outerPos : Outer().topLeft());
}

void FormWidget::SetOuterPosition(QPoint topLeft) {
  m_outerPos = topLeft;
  if (HeldByWindowManager()) {
    m_applyOnRestore = true;
    return;
  }
  ApplyOuterPosition();
}

bool FormWidget::OnScreen() const {
  if (!isVisible() || isMinimized() || !HasNativeWindow() || !windowHandle()->isExposed())
    return false;
  return m_native.Viewable(static_cast<std::uintptr_t>(internalWinId()));
}

qreal FormWidget::ScaleFactor() const {
  const QScreen* s = LayoutScreen();
  return s != nullptr ? s->devicePixelRatio() : 1.0;
}

QPoint FormWidget::DeviceOf(QPoint logical) const {
  const QPoint origin = ScreenOrigin();
  return origin + (logical - origin) * ScaleFactor();
}

QPoint FormWidget::LogicalOf(QPoint device) const {
  const QPoint origin = ScreenOrigin();
  return origin + (device - origin) / ScaleFactor();
}

QRect FormWidget::DeviceOuter() const {
  if (NativeRequestPending()) return *m_nativeAsked;
  const QRect scaled = ScaledOuter();
  QRect outer;
  QPoint client;
  if (ReadNative(outer, client) && Near(outer, scaled)) return outer;
  return scaled;
}

QPoint FormWidget::DeviceClientOrigin() const {
  if (NativeRequestPending()) {
    QMargins frame;
    if (m_native.Margins(static_cast<std::uintptr_t>(internalWinId()), frame))
      return m_nativeAsked->topLeft() + QPoint(frame.left(), frame.top());
  }
  const QRect scaled = ScaledOuter();
  QRect outer;
  QPoint client;
  if (ReadNative(outer, client) && Near(outer, scaled)) return client;
  return DeviceOf(geometry().topLeft());
}

bool FormWidget::NativeRequestPending() const {
  return m_nativeAsked && m_appliedAt && Clock::Now() - *m_appliedAt < kSettle;
}

bool FormWidget::HasNativeWindow() const {
  return testAttribute(Qt::WA_WState_Created) && windowHandle() != nullptr;
}

QScreen* FormWidget::LayoutScreen() const {
  return m_everShown ? screen() : QGuiApplication::primaryScreen();
}

QPoint FormWidget::ScreenOrigin() const {
  const QScreen* s = LayoutScreen();
  return s != nullptr ? s->geometry().topLeft() : QPoint();
}

void FormWidget::FollowScreen() {
  if (!m_everShown || m_rescalePending) return;
  m_rescalePending = true;
  // Judged once the events at hand are handled: while the window manager frames the window,
  // Qt may count it on another screen for a configure or two and then take it back.
  QTimer::singleShot(0, this, [this] {
    m_rescalePending = false;
    if (ScaleFactor() == m_laidOutFactor) return;
    // While a request of ours is being carried out (the first framing among them), Qt's
    // geometry may be one it has not renewed for the new screen, or a passing one of the
    // reparenting: the place asked for, in device pixels, stands. Later a move is the user's.
    const QPoint asked = m_laidOutOrigin + (m_outerPos - m_laidOutOrigin) * m_laidOutFactor;
    const bool settling = m_appliedAt && Clock::Now() - *m_appliedAt < kSettle;
    m_laidOutFactor = ScaleFactor();
    m_laidOutOrigin = ScreenOrigin();
    if (HeldByWindowManager()) {
      m_applyOnRestore = true;
      return;
    }
    ResizeKeeping(settling ? LogicalOf(asked) : Outer().topLeft());
  });
}

QRect FormWidget::ScaledOuter() const {
  QRect scaled(DeviceOf(Outer().topLeft()), Outer().size() * ScaleFactor());
  if (ScaleFactor() == 1.0) return scaled;
  const QSize asked = DeviceSizeAsked();
  const int slack = 2 * static_cast<int>(std::ceil(ScaleFactor()));
  if (std::abs(scaled.width() - asked.width()) <= slack &&
      std::abs(scaled.height() - asked.height()) <= slack)
    scaled.setSize(asked);
  return scaled;
}

QSize FormWidget::DeviceSizeAsked() const {
  const DeviceSize outer = OuterDeviceSize(m_outer.width(), m_outer.height(), ScaleFactor());
  return {outer.width, outer.height};
}

bool FormWidget::PlacedAsAsked() const {
  const bool inQt = Outer().topLeft() == m_outerPos;
  const qreal factor = ScaleFactor();
  if (factor == 1.0) return inQt;
  QRect outer;
  QPoint client;
  const bool read = ReadNative(outer, client);
  const bool inDevice = read && outer.topLeft() == DeviceOf(m_outerPos);
  // At a fractional factor not every device pixel has a place in Qt's pixels, and a window
  // placed in device pixels (as the first map places it) may have none in Qt's.
  if (factor != std::floor(factor)) return inQt || inDevice;
  return inQt && (!read || inDevice);
}

bool FormWidget::SizeAsAsked() const {
  if (ScaleFactor() == 1.0) return Outer().size() == m_outer;
  QRect outer;
  QPoint client;
  if (ReadNative(outer, client)) return outer.size() == DeviceSizeAsked();
  return Outer().size() == m_outer;
}

bool FormWidget::Near(const QRect& native, const QRect& scaled) const {
  if (HeldByWindowManager()) return true;
  const qreal factor = ScaleFactor();
  const int slack = factor == 1.0 ? 0 : 2 * static_cast<int>(std::ceil(factor));
  return std::abs(native.x() - scaled.x()) <= slack && std::abs(native.y() - scaled.y()) <= slack &&
         std::abs(native.width() - scaled.width()) <= slack &&
         std::abs(native.height() - scaled.height()) <= slack;
}

bool FormWidget::ReadNative(QRect& outer, QPoint& client) const {
  return m_everShown && HasNativeWindow() &&
         m_native.Read(static_cast<std::uintptr_t>(internalWinId()), outer, client);
}

bool FormWidget::HeldByWindowManager() const {
  return (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

void FormWidget::ResizeKeeping(QPoint frameTopLeft) {
  m_frame = Frame();
  if (m_everShown && PlaceNatively(QRect(DeviceOf(frameTopLeft), DeviceSizeAsked()))) {
    m_outerPos = frameTopLeft;
    m_appliedAt = Clock::Now();
    return;
  }
  m_applying = true;
  const QSize client(std::max(1, m_outer.width() - m_frame.left() - m_frame.right()),
                     std::max(1, m_outer.height() - m_frame.top() - m_frame.bottom()));
  if ((m_everShown || !m_firstFrame.isNull()) && HasNativeWindow()) {
    // The client area's own place, inside the frame: a request for the frame's place that
    // equals the client area's present one is taken by openbox for an old client fault and
    // ignored, and a window mapped where its frame belongs would stay there.
    setGeometry(QRect(frameTopLeft + QPoint(m_frame.left(), m_frame.top()), client));
    if (ScaleFactor() != 1.0 && m_everShown) {
      // Qt's frame sides are rounded to its device-independent pixels (a side of 1 pixel
      // counts 2 at a scale of 2): the frame's own place follows, which Qt offsets by the
      // sides in device pixels.
      windowHandle()->setFramePosition(frameTopLeft);
    } else if (ScaleFactor() != 1.0) {
      // Not mapped yet: the client area's exact place and size in device pixels, which the
      // map keeps. Qt's window takes the widget's geometry now, or the showing would ask for
      // it again after this.
      windowHandle()->setGeometry(geometry());
      const QMargins& f = m_firstDeviceFrame;
      const QRect exact(DeviceOf(frameTopLeft) + QPoint(f.left(), f.top()),
                        DeviceSizeAsked().shrunkBy(f));
      if (m_native.PlaceUnmapped(static_cast<std::uintptr_t>(internalWinId()), exact))
        m_mapAt = exact;
    }
  } else {
    resize(client);
  }
  m_applying = false;
  m_outerPos = frameTopLeft;
  if (m_everShown) m_appliedAt = Clock::Now();
}

bool FormWidget::PlaceNatively(const QRect& outer) {
  // At a factor of 1 Qt's pixels are the device's and Qt places the window exactly itself.
  if (ScaleFactor() == 1.0 || !HasNativeWindow() ||
      !m_native.PlaceOuter(static_cast<std::uintptr_t>(internalWinId()), outer))
    return false;
  m_nativeAsked = outer;
  return true;
}

void FormWidget::ApplyOuterPosition() {
  const QPoint target = m_outerPos;
  if (m_everShown) {
    QRect now;
    QPoint client;
    // The size a request still under way gives it, else the one it has.
    const QSize size = NativeRequestPending()    ? m_nativeAsked->size()
                       : ReadNative(now, client) ? now.size()
                                                 : DeviceSizeAsked();
    if (PlaceNatively(QRect(DeviceOf(target), size))) {
      m_appliedAt = Clock::Now();
      return;
    }
  }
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

void FormWidget::FollowGeometry(QEvent::Type type) {
  if (type == QEvent::Show && !m_everShown) {
    m_laidOutFactor = ScaleFactor();
    m_laidOutOrigin = ScreenOrigin();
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
    if (!m_reapplyPending && (!SizeAsAsked() || !PlacedAsAsked())) {
      m_reapplyPending = true;
      QTimer::singleShot(0, this, [this] {
        m_reapplyPending = false;
        if (HeldByWindowManager()) return;
        if (!SizeAsAsked() || !PlacedAsAsked()) {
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

void FormWidget::ApplyOnceRestored() {
  if (Frame() != m_frame) return;
  m_applyOnRestore = false;
  ResizeKeeping(m_outerPos);
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) FollowGeometry(QEvent::Expose);
  return QWidget::eventFilter(watched, event);
}

bool FormWidget::event(QEvent* event) {
  // The native window's exposure (its map) is not a widget event.
  if (event->type() == QEvent::Show && !m_everShown && windowHandle() != nullptr)
    windowHandle()->installEventFilter(this);
  const bool result = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::WindowStateChange:
      FollowGeometry(event->type());
      break;
    case QEvent::ScreenChangeInternal:
      FollowScreen();
      break;
    default:
      break;
  }
  if (event->type() == QEvent::WindowActivate) ActivateOnce();
  return result;
}

FormImpl& FormWidget::Owner() const { return static_cast<FormImpl&>(*Core()); }

void FormWidget::ActivateOnce() {
  if (m_activated) return;
  m_activated = true;
  Owner().RunActivate();
}

void FormWidget::mouseMoveEvent(QMouseEvent* event) { Owner().RunMouseMove(*event); }

void FormWidget::mouseReleaseEvent(QMouseEvent* event) { Owner().RunMouseUp(*event); }

void FormWidget::closeEvent(QCloseEvent* event) {
  Owner().RunClose();
  event->accept();
  if (m_quitOnClose) QCoreApplication::quit();
}

std::unique_ptr<FormImpl> FormImpl::Create(Toolkit& toolkit) {
  auto form = std::make_unique<FormImpl>(toolkit);
  auto* widget = new FormWidget(*form);
  form->AttachWidget(widget);
  return form;
}

FormImpl::~FormImpl() {
  for (ControlCore* control : m_controls) control->DetachFromForm();
}

void FormImpl::Unregister(ControlCore* control) {
  m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
}

void FormImpl::UpdateTabChain() {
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

void FormImpl::SetBounds(int left, int top, int width, int height) {
  Window()->SetOuterPosition(Window()->LogicalOf(QPoint(left, top)));
  Window()->SetOuterSize(QSize(width, height));
}

int FormImpl::Left() const { return Window()->DeviceOuter().x(); }
int FormImpl::Top() const { return Window()->DeviceOuter().y(); }
int FormImpl::Width() const { return Window()->DeviceOuter().width(); }
int FormImpl::Height() const { return Window()->DeviceOuter().height(); }
Form::Rect FormImpl::OuterRect() const {
  const QRect outer = Window()->DeviceOuter();
  return {outer.x(), outer.y(), outer.width(), outer.height()};
}
int FormImpl::LayoutHeight() const { return LayoutLength(Height(), Window()->ScaleFactor()); }

void FormImpl::SetVisible(bool visible) {
  if (visible) {
    ShowForm(*this, false);
  } else {
    Window()->hide();
  }
}

void FormImpl::ApplyLook() {
  QPalette palette;
  palette.setColor(QPalette::Window, ResolveColor(EffectiveColor()));
  const QColor text = ResolveColor(GetFont().color);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  Window()->setPalette(palette);
  Window()->setAutoFillBackground(true);
}

QPoint FormImpl::BackgroundProbe() const {
  const QWidget* window = Window();
  for (int y = 0; y < window->height(); y += 2) {
    for (int x = 0; x < window->width(); x += 2) {
      if (window->childAt(x, y) == nullptr) return {x, y};
    }
  }
  return {0, 0};
}

void FormImpl::SetCaption(const std::string& caption) {
  if (caption == m_caption) return;
  m_caption = caption;
  Window()->setWindowTitle(FromCp(caption));
}

void FormImpl::SetLeft(int left) {
  QPoint device = Window()->DeviceOf(Window()->RequestedOuterPosition());
  device.setX(left);
  Window()->SetOuterPosition(Window()->LogicalOf(device));
}

void FormImpl::SetTop(int top) {
  QPoint device = Window()->DeviceOf(Window()->RequestedOuterPosition());
  device.setY(top);
  Window()->SetOuterPosition(Window()->LogicalOf(device));
}

void FormImpl::SetWidth(int width) {
  Window()->SetOuterSize(QSize(width, Window()->RequestedOuterSize().height()));
}

void FormImpl::SetHeight(int height) {
  Window()->SetOuterSize(QSize(Window()->RequestedOuterSize().width(), height));
}

int FormImpl::ClientOriginX() const { return Window()->DeviceClientOrigin().x(); }
int FormImpl::ClientOriginY() const { return Window()->DeviceClientOrigin().y(); }
std::uintptr_t FormImpl::NativeHandle() { return static_cast<std::uintptr_t>(Window()->winId()); }
void FormImpl::Close() { Window()->close(); }
bool FormImpl::OnScreen() const { return Window()->OnScreen(); }

void FormImpl::MoveFocus(QWidget* target) {
  FormWidget* window = Window();
  if (window->isActiveWindow()) {
    target->setFocus(Qt::OtherFocusReason);
    return;
  }
  // A window that is not active (not shown yet, as during its first activation, or behind
  // another program) only records where its focus will be; Qt moves it there without events
  // once the window is active. The handlers run now, as for a move in an active window.
  QWidget* previous = window->focusWidget();
  target->setFocus(Qt::OtherFocusReason);
  RunFocusMove(
      previous, target,
      [](QWidget& left) {
        if (auto* link = dynamic_cast<WidgetLink*>(&left); link && link->Core())
          link->Core()->RunExit();
      },
      [](QWidget& entered) {
        if (auto* link = dynamic_cast<WidgetLink*>(&entered); link && link->Core())
          link->Core()->RunEnter();
      });
}

void FormImpl::RunActivate() {
  Run([this] {
    if (OnActivate) OnActivate();
  });
}

void FormImpl::RunClose() {
  Run([this] {
    if (OnClose) OnClose();
  });
}

void FormImpl::RunMouseMove(const QMouseEvent& event) {
  const QPoint at = event.position().toPoint();
  Run([&] {
    if (OnMouseMove) OnMouseMove(ShiftOf(event.modifiers()), at.x(), at.y());
  });
}

void FormImpl::RunMouseUp(const QMouseEvent& event) {
  MouseButton button;
  if (!MouseButtonOf(event.button(), button)) return;
  const QPoint at = event.position().toPoint();
  Run([&] {
    if (OnMouseUp) OnMouseUp(button, ShiftOf(event.modifiers()), at.x(), at.y());
  });
}

void FormImpl::AttachWidget(FormWidget* widget) {
  m_widget = widget;
  widget->Link(*this);
  widget->setFont(ToQFont(GetFont()));
  ApplyLook();
}

std::unique_ptr<Form> QtToolkit::CreateForm() {
  auto form = FormImpl::Create(*this);
  if (m_mainWindow.isNull()) m_mainWindow = form->Widget();
  return form;
}

void ShowForm(Form& form, bool quitOnClose) {
  FormWidget* window = FormOf(form).Window();
  window->SetQuitOnClose(quitOnClose);
  window->ActivateOnce();
  window->LearnFrame();
  window->ShowFirst();
  // Without a window manager nobody activates a new window: ask for it.
  window->activateWindow();
}

bool HasBeenActivated(Form& form) { return FormOf(form).Window()->Activated(); }

}  // namespace vermandol::tk::qt

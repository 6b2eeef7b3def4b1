#include "toolkit/qt/qt_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "toolkit/control_rules.h"
#include "toolkit/qt/qt_toolkit.h"

namespace vermandol::tk::qt {
namespace {

// Requests whose report Qt may still owe: a few in a row at most (a place, then a size).
constexpr std::size_t kEchoes = 8;

}  // namespace

FormWidget::FormWidget(FormImpl& owner, os::WindowManagerLink* windowManager)
    : QWidget(nullptr), m_windowManager(windowManager) {
  Link(owner);
  // System menu and close button only; the frame stays sizeable.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_QuitOnClose, false);
  const QScreen* primary = QGuiApplication::primaryScreen();
  m_factor = primary != nullptr ? primary->devicePixelRatio() : 1.0;
  m_geometry = FormGeometry(DeviceRect::At(DeviceOf(pos()), {width(), height()}));
  m_layout = {width(), height()};
  if (m_windowManager != nullptr) {
    // The X window exists from the start and is placed in device pixels only: Qt neither sizes
    // it to its contents nor places it in its own pixels when it shows it.
    setAttribute(Qt::WA_Moved);
    setAttribute(Qt::WA_Resized);
    // Made on the primary monitor, where it is laid out and placed: Qt would take the screen
    // under the widget's default place, whose factor may be another.
    setScreen(QGuiApplication::primaryScreen());
    winId();
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
}

FormWidget::~FormWidget() {
  if (m_windowManager != nullptr && QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void FormWidget::SetLayoutWidth(int width) {
  m_layout.width = width;
  Apply(m_geometry.SetWidth(DeviceLength(width, ScaleFactor())));
}

void FormWidget::SetLayoutHeight(int height) {
  m_layout.height = height;
  Apply(m_geometry.SetHeight(DeviceLength(height, ScaleFactor())));
}

void FormWidget::SetLayoutSize(LayoutSize size) {
  m_layout = size;
  Apply(m_geometry.Resize(OuterDeviceSize(size, ScaleFactor())));
}

void FormWidget::LearnFrame() {
  if (m_everShown || m_windowManager == nullptr) return;
  if (const auto frame = m_windowManager->RequestFrame(NativeWindow()))
    Apply(m_geometry.Framed(*frame));
}

void FormWidget::ShowFirst() {
  if (m_everShown || m_windowManager == nullptr) {
    show();
    return;
  }
  m_windowManager->MapAt(NativeWindow(), m_geometry.ClientArea(), [this] { show(); });
}

bool FormWidget::OnScreen() const {
  if (!isVisible() || isMinimized() || !HasNativeWindow() || !windowHandle()->isExposed())
    return false;
  return m_windowManager == nullptr || m_windowManager->Viewable(NativeWindow());
}

bool FormWidget::HasNativeWindow() const {
  return testAttribute(Qt::WA_WState_Created) && windowHandle() != nullptr;
}

QScreen* FormWidget::LayoutScreen() const {
  return m_everShown ? screen() : QGuiApplication::primaryScreen();
}

void FormWidget::Apply(const FormGeometry::Request& request) {
  if (!request) return;
  if (m_windowManager != nullptr && HasNativeWindow()) {
    m_geometry.Sent(m_windowManager->Configure(NativeWindow(), *request));
    return;
  }
  // Qt's nearest pixels; the geometry keeps the device pixels asked for. The frame's place
  // is asked, as Qt puts a client area asked for beyond the screen's edge back inside it.
  const qreal factor = ScaleFactor();
  const DeviceMargins& frame = m_geometry.Frame();
  m_applying = true;
  resize(std::max(1, LayoutLength(request->width, factor)),
         std::max(1, LayoutLength(request->height, factor)));
  const QPoint framePlace = LogicalOf({request->left - frame.left, request->top - frame.top});
  move(framePlace);
  // The frame's place for Qt's window system too, where the widget's move asks for the client
  // area's.
  if (HasNativeWindow()) windowHandle()->setFramePosition(framePlace);
  m_applying = false;
  m_asked.push_back(geometry());
  if (m_asked.size() > kEchoes) m_asked.pop_front();
  // Qt takes the widget's geometry at once; what its window system reports later is an echo
  // of one of these requests, or a change of its own.
  m_geometry.Sent(++m_requests);
  m_geometry.Configured(*request, m_requests);
}

void FormWidget::Take(const os::WindowReport& report) {
  switch (report.kind) {
    case os::WindowReport::Kind::ClientArea:
      m_geometry.Configured(report.clientArea, report.serial);
      FollowSize();
      break;
    case os::WindowReport::Kind::Frame:
      Apply(m_geometry.Framed(report.frame));
      FollowSize();
      break;
    case os::WindowReport::Kind::Held:
      Apply(m_geometry.Hold(report.held));
      FollowSize();
      break;
    case os::WindowReport::Kind::Mapped:
      m_geometry.Mapped();
      break;
    case os::WindowReport::Kind::Hints:
      // The window manager may have rounded the size by Qt's steps, in a report still to come:
      // the size is asked again without them, where the window is then.
      if (!m_geometry.HeldByWindowManager())
        m_geometry.Sent(
            m_windowManager->ConfigureSize(NativeWindow(), m_geometry.ClientArea().Size()));
      break;
  }
}

void FormWidget::FollowSize() {
  if (m_geometry.HeldByWindowManager()) return;
  const qreal factor = ScaleFactor();
  const DeviceSize size = m_geometry.Outer().Size();
  if (OuterDeviceSize(m_layout, factor) != size) m_layout = LayoutSizeOf(size, factor);
}

void FormWidget::FollowScreen() {
  if (!m_everShown || screen() == nullptr) return;
  const qreal factor = screen()->devicePixelRatio();
  if (factor == m_factor) return;
  m_factor = factor;
  Apply(m_geometry.Resize(OuterDeviceSize(m_layout, factor)));
}

QPoint FormWidget::LogicalOf(DevicePoint device) const {
  const QScreen* s = LayoutScreen();
  const QPoint origin = s != nullptr ? s->geometry().topLeft() : QPoint();
  return origin + (QPoint(device.x, device.y) - origin) / ScaleFactor();
}

DevicePoint FormWidget::DeviceOf(QPoint logical) const {
  const QScreen* s = LayoutScreen();
  const QPoint origin = s != nullptr ? s->geometry().topLeft() : QPoint();
  const QPoint device = origin + (logical - origin) * ScaleFactor();
  return {device.x(), device.y()};
}

bool FormWidget::HeldByQt() const {
  return (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

void FormWidget::FollowQt(QEvent::Type type) {
  // Before the first showing only the program places the window.
  if (m_applying || !m_everShown) return;
  if (type == QEvent::WindowStateChange) {
    // Qt alone leaves a window that it gives back as large as it was held.
    Apply(m_geometry.Hold(HeldByQt(), true));
    FollowSize();
    return;
  }
  const qreal factor = ScaleFactor();
  if (HasNativeWindow()) {
    const QMargins sides = windowHandle()->frameMargins();
    const DeviceMargins frame{DeviceLength(sides.left(), factor), DeviceLength(sides.top(), factor),
                              DeviceLength(sides.right(), factor),
                              DeviceLength(sides.bottom(), factor)};
    if (frame != m_geometry.Frame()) {
      Apply(m_geometry.Framed(frame));
      FollowSize();
    }
  }
  if (type != QEvent::Move && type != QEvent::Resize) return;
  const QRect client = geometry();
  // Qt places the frame in its own pixels and the client area inside it by the frame's sides in
  // the device's: an echo may lie a pixel off what was asked.
  const auto near = [&client](const QRect& asked) {
    return std::abs(asked.x() - client.x()) <= 1 && std::abs(asked.y() - client.y()) <= 1 &&
           std::abs(asked.width() - client.width()) <= 1 &&
           std::abs(asked.height() - client.height()) <= 1;
  };
  const auto echo = std::find_if(m_asked.begin(), m_asked.end(), near);
  if (echo != m_asked.end()) {
    // Reports of earlier requests can come no more.
    m_asked.erase(m_asked.begin(), echo);
    return;
  }
  m_asked.clear();
  // Qt's pixels are the nearest to the device's: a move takes only the place from them, a
  // resize only the size.
  DeviceRect clientArea = m_geometry.ClientArea();
  if (type == QEvent::Move) {
    const DevicePoint place = DeviceOf(client.topLeft());
    clientArea.left = place.x;
    clientArea.top = place.y;
  } else {
    clientArea.width = DeviceLength(client.width(), factor);
    clientArea.height = DeviceLength(client.height(), factor);
  }
  m_geometry.Configured(clientArea, m_requests);
  FollowSize();
}

bool FormWidget::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !HasNativeWindow()) return false;
  if (const auto report = m_windowManager->Read(NativeWindow(), message)) Take(*report);
  return false;
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) FollowQt(QEvent::Expose);
  return QWidget::eventFilter(watched, event);
}

bool FormWidget::event(QEvent* event) {
  // Without an X server the frame is Qt's, known once the native window is exposed, which is
  // not a widget event.
  if (event->type() == QEvent::Show && !m_everShown && windowHandle() != nullptr &&
      m_windowManager == nullptr)
    windowHandle()->installEventFilter(this);
  const bool result = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
      if (!m_everShown) {
        m_everShown = true;
        if (m_windowManager == nullptr) m_geometry.Mapped();
      }
      [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      if (m_windowManager == nullptr) FollowQt(event->type());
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
  auto* widget = new FormWidget(*form, dynamic_cast<QtToolkit&>(toolkit).WindowManager());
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
    if (OnMouseMove) OnMouseMove(ShiftOf(event.modifiers()), {at.x(), at.y()});
  });
}

void FormImpl::RunMouseUp(const QMouseEvent& event) {
  MouseButton button;
  if (!MouseButtonOf(event.button(), button)) return;
  const QPoint at = event.position().toPoint();
  Run([&] {
    if (OnMouseUp) OnMouseUp(button, ShiftOf(event.modifiers()), {at.x(), at.y()});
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

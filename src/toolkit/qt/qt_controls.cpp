#include "toolkit/qt/qt_controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "toolkit/qt/qt_glyphs.h"
#include "toolkit/qt/qt_native_frame.h"
#include "toolkit/qt/qt_pictures.h"
#include "toolkit/qt/qt_support.h"
#include "toolkit/qt/qt_toolkit.h"

namespace vermandol::tk::qt {
namespace {

const Font kDefaultFont{"MS Sans Serif", -11, clWindowText};
constexpr TColor kBtnText = 0x80000012;

// Focus moves that the window's enter and exit handlers see: the user's keyboard and mouse
// inside the window, and the program's own SetFocus. Activation changes (another program, a
// dialog, a message box) and context menus are not moves inside the window.
bool IsMoveInsideWindow(Qt::FocusReason reason) {
  switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
      return true;
    default:
      return false;
  }
}

// Qt hands the focus of a control that is being hidden to the next one of the Tab chain, as
// for a Tab key, and that one's enter handler would take it for the user's move. The focus goes
// to the window itself instead, as on Windows, for a reason that no handler counts as a move.
void ReleaseFocusBeforeHiding(QWidget* widget) {
  QWidget* window = widget->window();
  QWidget* focus = window->focusWidget();
  if (focus == nullptr || window == widget || (focus != widget && !widget->isAncestorOf(focus)))
    return;
  window->setFocus(Qt::NoFocusReason);
}

// Every control keeps its mouse events to itself: a label or a picture that does not want an
// event must not pass it up to the form, whose mouse handlers are for its free surface only.
void PrepareControlWidget(QWidget* widget) {
  widget->setAttribute(Qt::WA_NoMousePropagation);
  widget->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

class FormImpl;

template <class Interface>
class ControlImpl : public Interface, public ControlCore {
 public:
  ControlImpl(Toolkit& toolkit, FormImpl* form, QWidget* widget, std::optional<TColor> ownColor)
      : ControlCore(toolkit, form, widget, ownColor) {}

  void SetBounds(int left, int top, int width, int height) override {
    Widget()->setGeometry(left, top, ClampedSize(width), ClampedSize(height));
    AfterBounds();
  }
  int Left() const override { return Widget()->x(); }
  int Top() const override { return Widget()->y(); }
  int Width() const override { return Widget()->width(); }
  int Height() const override { return Widget()->height(); }
  void SetVisible(bool visible) override {
    if (!visible) ReleaseFocusBeforeHiding(Widget());
    Widget()->setVisible(visible);
  }
  bool Visible() const override { return !Widget()->isHidden(); }
  // Setting what the control already shows changes nothing, not even a repaint.
  void SetColor(TColor color) override {
    if (m_look.SetColor(color, ParentColor())) ApplyLook();
  }
  TColor Color() const override { return EffectiveColor(); }
  void SetFont(const Font& font) override {
    if (!m_look.SetFont(font, ParentFont())) return;
    Widget()->setFont(ToQFont(font));
    ApplyLook();
    AfterFont();
  }
  Font GetFont() const override { return EffectiveFont(); }
  void SetFontColor(TColor color) override {
    Font font = EffectiveFont();
    font.color = color;
    SetFont(font);
  }
  TColor FontColor() const override { return EffectiveFont().color; }
  void SetHint(const std::string& hint) override {
    m_hint = hint;
    Widget()->setToolTip(FromCp(hint));
  }
  std::string Hint() const override { return m_hint; }
  void SetTabOrder(int order) override;

  // Runs an event handler of this control through the toolkit's error display; false when it
  // raised.
  template <class Handler>
  bool Run(Handler&& handler) {
    return m_toolkit.Guard(std::forward<Handler>(handler));
  }

 protected:
  virtual void AfterBounds() {}
  virtual void AfterFont() {}
};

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
    if (!m_everShown || !HasNativeWindow()) return {};
    return windowHandle()->frameMargins();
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
  // The first activation's handler; on Windows it runs inside the showing, before the window's
  // first paint, so that the first frame on screen is the activated window.
  void ActivateOnce();
  void SetQuitOnClose(bool quit) { m_quitOnClose = quit; }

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
    const QRect scaled(DeviceOf(Outer().topLeft()), Outer().size() * ScaleFactor());
    QRect outer;
    QPoint client;
    if (ReadNative(outer, client) && Near(outer, scaled)) return outer;
    return scaled;
  }
  QPoint DeviceClientOrigin() const {
    const QRect scaled(DeviceOf(Outer().topLeft()), Outer().size() * ScaleFactor());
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
  qreal ScaleFactor() const {
    const QScreen* s = screen();
    return s != nullptr ? s->devicePixelRatio() : 1.0;
  }
  QPoint ScreenOrigin() const {
    const QScreen* s = screen();
    return s != nullptr ? s->geometry().topLeft() : QPoint();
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
    if (m_everShown && HasNativeWindow()) {
      // The client area's own place, inside the frame: a request for the frame's place that
      // equals the client area's present one is taken by openbox for an old client fault and
      // ignored, and a window mapped where its frame belongs would stay there.
      setGeometry(QRect(frameTopLeft + QPoint(m_frame.left(), m_frame.top()), client));
      // Qt's frame sides are rounded to its device-independent pixels (a side of 1 pixel
      // counts 2 at a scale of 2): on a scaled screen the frame's own place follows, which
      // Qt offsets by the sides in device pixels. It differs from the client area's place
      // just asked for, so openbox takes it.
      if (ScaleFactor() != 1.0) windowHandle()->setFramePosition(frameTopLeft);
    } else {
      resize(client);
    }
    m_applying = false;
    m_outerPos = frameTopLeft;
    if (m_everShown) m_sinceApplied.start();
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
    if (m_everShown) m_sinceApplied.start();
  }
  // The window manager's frame becomes known only after the window is shown: the outer size
  // and position asked for stay, and the client area gives way. Otherwise a move or a resize
  // is the user's (or the program's) and becomes the new outer geometry. A maximized window is
  // the window manager's: nothing is adopted from it and nothing is put back against it.
  void FollowGeometry(QEvent::Type type) {
    if (type == QEvent::Show && !m_everShown) {
      m_everShown = true;
      // What was asked before the showing (the activation's sizes among it) stands while the
      // window manager frames the window.
      m_sinceApplied.start();
    }
    m_native.Invalidate();
    // Before the first showing only the setters place the window.
    if (m_applying || !m_everShown) return;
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
    m_frame = Frame();
    if (m_sinceApplied.isValid() && m_sinceApplied.elapsed() < kSettleMs) {
      // The window system may still report a geometry from before our last request (the
      // window manager's own configure while it frames the window): what we asked for stands.
      if (!m_reapplyPending && (Outer().size() != m_outer || Outer().topLeft() != m_outerPos)) {
        m_reapplyPending = true;
        QTimer::singleShot(0, this, [this] {
          m_reapplyPending = false;
          if (HeldByWindowManager()) return;
          if (Outer().size() != m_outer || Outer().topLeft() != m_outerPos)
            ResizeKeeping(m_outerPos);
        });
      }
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

  static constexpr int kSettleMs = 500;

  FormImpl& Owner() const;

  QPoint m_outerPos;
  QSize m_outer;
  QMargins m_frame;
  bool m_everShown = false;
  bool m_applying = false;
  bool m_adaptPending = false;
  bool m_reapplyPending = false;
  // The program asked for a geometry while the window manager held the window.
  bool m_applyOnRestore = false;
  // Since the last outer geometry the program asked for, once shown.
  QElapsedTimer m_sinceApplied;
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

  // Control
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
  void SetVisible(bool visible) override {
    if (visible) {
      ShowForm(*this, false);
    } else {
      Window()->hide();
    }
  }
  bool Visible() const override { return Window()->isVisible(); }
  Font GetFont() const override { return m_look.GetFont(kDefaultFont); }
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

  // Form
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

ControlCore::ControlCore(Toolkit& toolkit, FormImpl* form, QWidget* widget,
                         std::optional<TColor> ownColor)
    : m_toolkit(toolkit),
      m_form(form),
      m_widget(widget),
      m_look(ownColor, form != nullptr ? std::nullopt : std::optional<Font>(kDefaultFont)) {
  if (widget != nullptr) {
    dynamic_cast<WidgetLink&>(*widget).Link(*this);
    PrepareControlWidget(widget);
  }
  if (form != nullptr) {
    m_creationIndex = form->NextCreationIndex();
    form->Register(this);
  }
}

ControlCore::~ControlCore() {
  if (m_form != nullptr) m_form->Unregister(this);
  delete m_widget.data();
}

Font ControlCore::ParentFont() const {
  return m_form != nullptr ? m_form->GetFont() : kDefaultFont;
}

TColor ControlCore::ParentColor() const { return m_form != nullptr ? m_form->Color() : clBtnFace; }

Font ControlCore::EffectiveFont() const { return m_look.GetFont(ParentFont()); }

TColor ControlCore::EffectiveColor() const { return m_look.Color(ParentColor()); }

template <class Interface>
void ControlImpl<Interface>::SetTabOrder(int order) {
  m_tabOrder = order;
  if (m_form != nullptr) m_form->UpdateTabChain();
}

ControlCore* CoreOf(Control& control) { return dynamic_cast<ControlCore*>(&control); }

Control* ControlOf(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  const auto* link = dynamic_cast<const WidgetLink*>(widget);
  return link != nullptr ? dynamic_cast<Control*>(link->Core()) : nullptr;
}

namespace {

FormImpl& FormOf(Form& form) { return dynamic_cast<FormImpl&>(form); }

// Widgets follow the user's palette when it changes, for the system colours they resolved.
template <class Base>
class Themed : public Base, public WidgetLink {
 public:
  using Base::Base;

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ApplicationPaletteChange && Core() != nullptr) Core()->ApplyLook();
    Base::changeEvent(event);
  }
};

class LabelImpl final : public ControlImpl<Label> {
 public:
  LabelImpl(Toolkit& toolkit, FormImpl& form)
      : ControlImpl<Label>(toolkit, &form, new Themed<QLabel>(form.Widget()), std::nullopt) {
    auto* label = Text();
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMargin(0);
    label->setIndent(0);
    ApplyLook();
    AutoSize();
    label->show();
  }

  void SetCaption(const std::string& caption) override {
    if (caption == m_caption) return;
    m_caption = caption;
    Text()->setText(FromCp(caption));
    AutoSize();
  }
  std::string Caption() const override { return m_caption; }

  void ApplyLook() override {
    QPalette palette;
    const auto& color = m_look.OwnColor();
    const auto& font = m_look.OwnFont();
    if (color) palette.setColor(QPalette::Window, ResolveColor(*color));
    if (font) palette.setColor(QPalette::WindowText, ResolveColor(font->color));
    Text()->setPalette(palette);
    // Without a colour of its own the label shows whatever lies behind it.
    Text()->setAutoFillBackground(color.has_value());
  }
  QPoint BackgroundProbe() const override { return {0, Widget()->height() - 1}; }

 protected:
  void AfterBounds() override { AutoSize(); }
  void AfterFont() override { AutoSize(); }

 private:
  Themed<QLabel>* Text() const { return static_cast<Themed<QLabel>*>(Widget()); }
  // The caption's extent in the label's font, trailing spaces included; an empty caption
  // measures as one space.
  void AutoSize() {
    const QFontMetrics metrics(Widget()->font());
    const QString text = m_caption.empty() ? QStringLiteral(" ") : FromCp(m_caption);
    Widget()->resize(metrics.horizontalAdvance(text), metrics.height());
  }

  std::string m_caption;
};

class EditImpl;

class EditWidget final : public Themed<QLineEdit> {
 public:
  explicit EditWidget(QWidget* parent);

 protected:
  // Tab and Shift+Tab never come here: they move the focus, as the form's keys.
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  EditImpl& Owner() const;
};

class EditImpl final : public ControlImpl<Edit> {
 public:
  EditImpl(Toolkit& toolkit, FormImpl& form)
      : ControlImpl<Edit>(toolkit, &form, new EditWidget(form.Widget()), clWindow) {
    Field()->setFocusPolicy(Qt::StrongFocus);
    ApplyLook();
    Field()->show();
  }

  // The same text again leaves the field alone, its selection and caret included.
  void SetText(const std::string& text) override {
    if (text != Text()) Field()->setText(FromCp(text));
  }
  std::string Text() const override { return ToCp(Field()->text()); }
  void SetFocus() override {
    if (m_form != nullptr) m_form->MoveFocus(Field());
  }
  bool Focused() const override { return Field()->hasFocus(); }
  void SelectAll() override { Field()->selectAll(); }
  void CopyToClipboard() override { Field()->copy(); }

  void ApplyLook() override {
    QPalette palette;
    palette.setColor(QPalette::Base, ResolveColor(EffectiveColor()));
    if (const auto& font = m_look.OwnFont())
      palette.setColor(QPalette::Text, ResolveColor(font->color));
    Field()->setPalette(palette);
    Field()->update();
  }
  QPoint BackgroundProbe() const override { return {2, 2}; }

  // False when the handler raised.
  bool RunKeyDown(std::uint16_t& key, ShiftState shift) {
    return Run([&] {
      if (OnKeyDown) OnKeyDown(key, shift);
    });
  }
  // The character the field receives, 0 for none.
  char RunKeyPress(char typed) { return tk::RunKeyPress(m_toolkit, OnKeyPress, typed); }
  void RunEnter() {
    Run([this] {
      if (OnEnter) OnEnter();
    });
  }
  void RunExit() {
    Run([this] {
      if (OnExit) OnExit();
    });
  }
  void RunMouseDown(const QMouseEvent& event) {
    MouseButton button;
    if (!MouseButtonOf(event.button(), button)) return;
    const QPoint at = event.position().toPoint();
    Run([&] {
      if (OnMouseDown) OnMouseDown(button, ShiftOf(event.modifiers()), at.x(), at.y());
    });
  }

 private:
  EditWidget* Field() const { return static_cast<EditWidget*>(Widget()); }
};

EditWidget::EditWidget(QWidget* parent) : Themed<QLineEdit>(parent) {
  // The sunken edge is drawn by paintEvent, two pixels wide, as around a Windows edit.
  setFrame(false);
  setContentsMargins(2, 2, 2, 2);
}

EditImpl& EditWidget::Owner() const { return static_cast<EditImpl&>(*Core()); }

// The key event that types `ch` into the field, replacing the one the user pressed.
QKeyEvent TypingEvent(char ch, const QKeyEvent& original) {
  const QChar typed = FromCpChar(ch);
  int key;
  switch (ch) {
    case '\b':
      key = Qt::Key_Backspace;
      break;
    case '\r':
      key = Qt::Key_Return;
      break;
    case '\t':
      key = Qt::Key_Tab;
      break;
    case 27:
      key = Qt::Key_Escape;
      break;
    default:
      key = typed.toUpper().unicode();
      break;
  }
  return QKeyEvent(QEvent::KeyPress, key, original.modifiers() & Qt::ShiftModifier, QString(typed),
                   original.isAutoRepeat());
}

void EditWidget::keyPressEvent(QKeyEvent* event) {
  QPointer<EditWidget> alive(this);
  const std::uint16_t pressed = VirtualKeyOf(*event);
  std::uint16_t key = pressed;
  Owner().RunKeyDown(key, ShiftOf(event->modifiers()));
  if (!alive) return;
  const bool keyDiscarded = pressed != 0 && key == 0;

  // A key types a character when its text is one character: printable ones and the control
  // characters such as Enter (13), Backspace (8) or Ctrl+V (22). Delete's 0x7F types nothing.
  const QString text = event->text();
  const bool typesCharacter = text.size() == 1 && text.at(0).unicode() != 0 &&
                              text.at(0).unicode() != 0x7F && !text.at(0).isSurrogate();
  if (typesCharacter) {
    const std::string bytes = ToCp(text);
    const char typed = bytes.empty() ? '?' : bytes[0];
    const char ch = Owner().RunKeyPress(typed);
    if (!alive) return;
    if (ch == 0) {
      event->accept();
      return;
    }
    if (ch != typed || keyDiscarded) {
      QKeyEvent replacement = TypingEvent(ch, *event);
      Themed<QLineEdit>::keyPressEvent(&replacement);
      event->setAccepted(replacement.isAccepted());
      return;
    }
  }
  if (keyDiscarded) {
    event->accept();
    return;
  }
  Themed<QLineEdit>::keyPressEvent(event);
}

void EditWidget::focusInEvent(QFocusEvent* event) {
  Themed<QLineEdit>::focusInEvent(event);
  if (IsMoveInsideWindow(event->reason())) Owner().RunEnter();
}

void EditWidget::focusOutEvent(QFocusEvent* event) {
  Themed<QLineEdit>::focusOutEvent(event);
  if (IsMoveInsideWindow(event->reason())) Owner().RunExit();
}

void EditWidget::mousePressEvent(QMouseEvent* event) {
  QPointer<EditWidget> alive(this);
  Owner().RunMouseDown(*event);
  if (alive) Themed<QLineEdit>::mousePressEvent(event);
}

void EditWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QPointer<EditWidget> alive(this);
  Owner().RunMouseDown(*event);
  if (alive) Themed<QLineEdit>::mouseDoubleClickEvent(event);
}

void EditWidget::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
  }
  Themed<QLineEdit>::paintEvent(event);
  QPainter painter(this);
  DrawSunkenEdge(painter, rect());
}

// A control that raises OnClick when its widget reports a click.
template <class Face>
class ClickableImpl : public ControlImpl<Face> {
 public:
  using ControlImpl<Face>::ControlImpl;

  void RunClick() {
    this->Run([this] {
      if (this->OnClick) this->OnClick();
    });
  }
};

class PanelImpl;

class PanelWidget final : public Themed<QWidget> {
 public:
  using Themed<QWidget>::Themed;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) m_pressed = true;
    event->accept();
  }
  // A double click's second press is no new click, as with a Windows panel.
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  PanelImpl& Owner() const;
  bool m_pressed = false;
};

class PanelImpl final : public ClickableImpl<Panel> {
 public:
  PanelImpl(Toolkit& toolkit, FormImpl& form)
      : ClickableImpl<Panel>(toolkit, &form, new PanelWidget(form.Widget()), clBtnFace) {
    Widget()->show();
  }

  void SetCaption(const std::string& caption) override {
    if (caption == m_caption) return;
    m_caption = caption;
    Widget()->update();
  }
  std::string Caption() const override { return m_caption; }
  void SetBorderWidth(int width) override {
    m_borderWidth = std::max(0, width);
    Widget()->update();
  }
  void Repaint() override { Widget()->repaint(); }

  void ApplyLook() override { Widget()->update(); }

  int BorderWidth() const { return m_borderWidth; }

 private:
  std::string m_caption;
  int m_borderWidth = 0;
};

PanelImpl& PanelWidget::Owner() const { return static_cast<PanelImpl&>(*Core()); }

void PanelWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect all = rect();
  painter.fillRect(all, ResolveColor(Owner().EffectiveColor()));
  DrawRaisedBevel(painter, all);
  const int inset = 1 + Owner().BorderWidth();
  const QRect inside = all.adjusted(inset, inset, -inset, -inset);
  if (!inside.isValid()) return;
  painter.setClipRect(inside);
  painter.setFont(font());
  painter.setPen(ResolveColor(Owner().EffectiveFont().color));
  painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, FromCp(Owner().Caption()));
}

void PanelWidget::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || !m_pressed) return;
  m_pressed = false;
  if (rect().contains(event->position().toPoint())) Owner().RunClick();
}

// A flat button that draws its picture itself, whole and centred on whole device pixels: the
// style's icon, scaled by Qt at 1.5 or 2, came out blurred and with its bottom rows cut off.
class GlyphButton final : public Themed<QToolButton> {
 public:
  using Themed<QToolButton>::Themed;

  void SetGlyph(Picture picture) {
    m_glyph = picture;
    m_drawn = QImage();
    setIconSize(picture == Picture::PaletteButton ? kPaletteGlyphSize : PictureOf(picture).size());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.icon = QIcon();
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (!m_glyph) return;
    const qreal factor = devicePixelRatioF();
    if (m_drawn.isNull() || m_drawn.devicePixelRatio() != factor) m_drawn = Drawn(factor);
    const QPointF topLeft(std::round((width() * factor - m_drawn.width()) / 2) / factor,
                          std::round((height() * factor - m_drawn.height()) / 2) / factor);
    painter.drawImage(topLeft, m_drawn);
  }

 private:
  QImage Drawn(qreal factor) const {
    if (*m_glyph == Picture::PaletteButton) return PaletteGlyph(factor);
    // Another picture is stretched smoothly to the device pixels it covers.
    const QImage source = PictureOf(*m_glyph).toImage();
    QImage scaled =
        source.scaled(source.size() * factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(factor);
    return scaled;
  }

  std::optional<Picture> m_glyph;
  QImage m_drawn;
};

class SpeedButtonImpl final : public ClickableImpl<SpeedButton> {
 public:
  SpeedButtonImpl(Toolkit& toolkit, FormImpl& form)
      : ClickableImpl<SpeedButton>(toolkit, &form, new GlyphButton(form.Widget()), std::nullopt) {
    auto* button = static_cast<GlyphButton*>(Widget());
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QObject::connect(button, &QToolButton::clicked, button, [this] { RunClick(); });
    button->show();
  }

  void SetGlyph(Picture picture) override {
    static_cast<GlyphButton*>(Widget())->SetGlyph(picture);
  }
  void ApplyLook() override { Widget()->update(); }
};

class ImageImpl final : public ControlImpl<Image> {
 public:
  ImageImpl(Toolkit& toolkit, FormImpl& form)
      : ControlImpl<Image>(toolkit, &form, new Themed<QLabel>(form.Widget()), std::nullopt) {
    auto* label = static_cast<Themed<QLabel>*>(Widget());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->show();
  }

  void SetPicture(Picture picture, bool stretch) override {
    auto* label = static_cast<QLabel*>(Widget());
    label->setPixmap(PictureOf(picture));
    label->setScaledContents(stretch);
  }
  void ApplyLook() override { Widget()->update(); }
  QPoint BackgroundProbe() const override { return {0, 0}; }
};

class ItemHeightDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  int height = 0;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (height > 0) size.setHeight(height);
    return size;
  }
};

// The style of the application, but a list that opens below its field instead of over it.
class DropDownBelowStyle final : public QProxyStyle {
 public:
  explicit DropDownBelowStyle(QObject* owner) { setParent(owner); }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

class ComboBoxImpl;

class ComboWidget final : public Themed<QComboBox> {
 public:
  using Themed<QComboBox>::Themed;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ComboBoxImpl& Owner() const;
};

class ComboBoxImpl final : public ControlImpl<ComboBox> {
 public:
  ComboBoxImpl(Toolkit& toolkit, FormImpl& form)
      : ControlImpl<ComboBox>(toolkit, &form, new ComboWidget(form.Widget()), clWindow) {
    auto* list = List();
    list->setEditable(false);
    list->setFocusPolicy(Qt::StrongFocus);
    // The list drops below the field, as a Windows drop-down list does.
    list->setStyle(new DropDownBelowStyle(list));
    m_delegate = new ItemHeightDelegate(list);
    list->setItemDelegate(m_delegate);
    // Only the user's pick raises OnChange; a selection set by code does not.
    QObject::connect(list, &QComboBox::activated, list, [this](int) {
      Run([this] {
        if (OnChange) OnChange();
      });
    });
    ApplyLook();
    list->show();
  }

  void SetItems(const std::vector<std::string>& items) override {
    auto* list = List();
    list->clear();
    for (const std::string& item : items) list->addItem(FromCp(item));
    list->setCurrentIndex(-1);
  }
  int ItemCount() const override { return List()->count(); }
  std::string ItemText(int index) const override { return ToCp(List()->itemText(index)); }
  int ItemIndex() const override { return List()->currentIndex(); }
  void SetItemIndex(int index) override {
    List()->setCurrentIndex(index >= 0 && index < List()->count() ? index : -1);
  }
  void SetItemHeight(int height) override {
    m_delegate->height = height;
    List()->update();
  }
  void SetFocus() override {
    if (m_form != nullptr) m_form->MoveFocus(List());
  }

  void ApplyLook() override {
    const QColor background = ResolveColor(EffectiveColor());
    const QColor text = ResolveColor(EffectiveFont().color);
    QPalette palette;
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
      palette.setColor(role, background);
    }
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
      palette.setColor(role, text);
    }
    List()->setPalette(palette);
    List()->update();
  }
  QPoint BackgroundProbe() const override { return {2, 2}; }

 protected:
  // The text colour comes from the form until the list has its own font.
  void AfterFont() override { ApplyLook(); }

 private:
  ComboWidget* List() const { return static_cast<ComboWidget*>(Widget()); }
  ItemHeightDelegate* m_delegate = nullptr;
};

ComboBoxImpl& ComboWidget::Owner() const { return static_cast<ComboBoxImpl&>(*Core()); }

void ComboWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect all = rect();
  const QRect inside = all.adjusted(2, 2, -2, -2);
  painter.fillRect(inside, ResolveColor(Owner().EffectiveColor()));
  DrawSunkenEdge(painter, all);

  const int buttonWidth = std::min(17, inside.width());
  const QRect button(inside.right() - buttonWidth + 1, inside.top(), buttonWidth, inside.height());
  painter.fillRect(button, ResolveColor(clBtnFace));
  DrawRaisedBevel(painter, button);
  QStyleOption arrow;
  arrow.initFrom(this);
  arrow.rect = button.adjusted(4, 4, -4, -4);
  arrow.palette.setColor(QPalette::ButtonText, ResolveColor(kBtnText));
  arrow.palette.setColor(QPalette::WindowText, ResolveColor(kBtnText));
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);

  const QRect field(inside.left(), inside.top(), button.left() - inside.left(), inside.height());
  QColor text = ResolveColor(Owner().EffectiveFont().color);
  if (hasFocus()) {
    painter.fillRect(field.adjusted(1, 1, -1, -1), palette().color(QPalette::Highlight));
    text = palette().color(QPalette::HighlightedText);
  }
  painter.setFont(font());
  painter.setPen(text);
  painter.drawText(field.adjusted(3, 0, -1, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
}

}  // namespace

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
        if (auto* edit = dynamic_cast<EditImpl*>(ControlOf(&left))) edit->RunExit();
      },
      [](QWidget& entered) {
        if (auto* edit = dynamic_cast<EditImpl*>(ControlOf(&entered))) edit->RunEnter();
      });
}

std::unique_ptr<Form> QtToolkit::CreateForm() {
  auto form = FormImpl::Create(*this);
  if (m_mainWindow.isNull()) m_mainWindow = form->Widget();
  return form;
}

std::unique_ptr<Label> QtToolkit::CreateLabel(Form& parent) {
  return std::make_unique<LabelImpl>(*this, FormOf(parent));
}

std::unique_ptr<Edit> QtToolkit::CreateEdit(Form& parent) {
  auto edit = std::make_unique<EditImpl>(*this, FormOf(parent));
  FormOf(parent).UpdateTabChain();
  return edit;
}

std::unique_ptr<Panel> QtToolkit::CreatePanel(Form& parent) {
  return std::make_unique<PanelImpl>(*this, FormOf(parent));
}

std::unique_ptr<SpeedButton> QtToolkit::CreateSpeedButton(Form& parent) {
  return std::make_unique<SpeedButtonImpl>(*this, FormOf(parent));
}

std::unique_ptr<Image> QtToolkit::CreateImage(Form& parent) {
  return std::make_unique<ImageImpl>(*this, FormOf(parent));
}

std::unique_ptr<ComboBox> QtToolkit::CreateComboBox(Form& parent) {
  auto list = std::make_unique<ComboBoxImpl>(*this, FormOf(parent));
  FormOf(parent).UpdateTabChain();
  return list;
}

void ShowForm(Form& form, bool quitOnClose) {
  FormWidget* window = FormOf(form).Window();
  window->SetQuitOnClose(quitOnClose);
  window->ActivateOnce();
  window->show();
  // Without a window manager nobody activates a new window: ask for it.
  window->activateWindow();
}

bool HasBeenActivated(Form& form) { return FormOf(form).Window()->Activated(); }

QPixmap PixmapOf(const RawPicture& picture) {
  // The image borrows the compiled-in pixels; the pixmap takes its own copy.
  const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height,
                     picture.width * static_cast<int>(sizeof(std::uint32_t)),
                     picture.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  return QPixmap::fromImage(image);
}

QPixmap PictureOf(Picture picture) {
  switch (picture) {
    case Picture::ProgramImage:
      return PixmapOf(kProgramImage);
    case Picture::PaletteButton:
      return QPixmap::fromImage(PaletteGlyph(1));
  }
  return {};
}

}  // namespace vermandol::tk::qt

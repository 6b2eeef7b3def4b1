#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <functional>
#include <string_view>

#include "driver.h"
#include "message_box_recorder.h"
#include "toolkit/native.h"
#include "toolkit/qt/qt_access.h"
#include "toolkit/qt/qt_support.h"

namespace vermandol::test {
namespace {

using tk::qt::WidgetOf;

constexpr int kWaitMilliseconds = 5000;
// Longer than any wait of a test inside a box it opened.
constexpr int kModalLimitMilliseconds = 4 * kWaitMilliseconds;

// A toolkit on the one application object of the whole test program, made before the first
// toolkit and never destroyed: Qt does not take well to a second one in the same process.
std::unique_ptr<tk::Toolkit> CreateToolkitOnApplication() {
  static int argc = 1;
  static char name[] = "vermandol";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  return tk::CreateNativeToolkit(argc, argv);
}

Qt::KeyboardModifiers ModifiersOf(tk::ShiftState shift) {
  Qt::KeyboardModifiers modifiers;
  if (shift.shift) modifiers |= Qt::ShiftModifier;
  if (shift.ctrl) modifiers |= Qt::ControlModifier;
  if (shift.alt) modifiers |= Qt::AltModifier;
  return modifiers;
}

// The key that types `ch` on a keyboard, and the text that X11 gives its event.
Qt::Key KeyOfChar(char ch) {
  switch (ch) {
    case '\b':
      return Qt::Key_Backspace;
    case '\r':
      return Qt::Key_Return;
    case '\t':
      return Qt::Key_Tab;
    case 27:
      return Qt::Key_Escape;
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(ch);
  if (byte >= 1 && byte <= 26) return static_cast<Qt::Key>(Qt::Key_A + byte - 1);
  return static_cast<Qt::Key>(tk::qt::FromCpChar(ch).toUpper().unicode());
}

// Finds the colour dialog as it opens and answers it from the loop of the dialog itself; closes
// any other box that a test leaves open.
class ColorDialogWatcher final : public QObject {
 public:
  std::deque<Driver::ColorDialogAnswer> answers;
  std::optional<Driver::ColorDialogSeen> lastSeen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QColorDialog*>(watched)) {
        QPointer<QColorDialog> target(dialog);
        QTimer::singleShot(0, this, [this, target] {
          if (target) Answer(*target);
        });
      } else if (auto* box = qobject_cast<QDialog*>(watched)) {
        // A test that fails while its box is open would otherwise wait in the box's loop for
        // ever: the box is closed for it, and the test fails.
        QTimer::singleShot(kModalLimitMilliseconds, box, [box] {
          if (!box->isVisible()) return;
          ADD_FAILURE() << "a modal box was left open: " << box->windowTitle().toStdString();
          box->reject();
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Answer(QColorDialog& dialog) {
    Driver::ColorDialogSeen seen;
    seen.initial = tk::qt::ToColorRef(dialog.currentColor());
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
      seen.custom.push_back(tk::qt::ToColorRef(QColorDialog::customColor(i)));
    }
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
      QPushButton* help = buttons->button(QDialogButtonBox::Help);
      seen.helpButton = help != nullptr && help->isVisible();
    }
    // The colour field and the custom colours' row are the expanded part of the dialog.
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
      if (qstrcmp(child->metaObject()->className(), "QColorPicker") == 0 && child->isVisible()) {
        seen.customPartShown = true;
      }
    }
    lastSeen = seen;

    Driver::ColorDialogAnswer answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    if (!answer.color) {
      dialog.reject();
      return;
    }
    if (answer.custom) {
      for (std::size_t i = 0; i < answer.custom->size() && i < 16; ++i) {
        QColorDialog::setCustomColor(static_cast<int>(i),
                                     tk::qt::FromColorRef((*answer.custom)[i]));
      }
    }
    dialog.setCurrentColor(tk::qt::FromColorRef(*answer.color));
    dialog.accept();
  }
};

class QtDriver final : public Driver {
 public:
  QtDriver() : m_toolkit(CreateToolkitOnApplication()), m_boxes(*m_toolkit) {
    // As the program's entry does.
    m_toolkit->SetTitle("Vermandol");
    qApp->installEventFilter(&m_watcher);
  }

  ~QtDriver() override {
    qApp->removeEventFilter(&m_watcher);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  tk::Toolkit& Toolkit() override { return *m_toolkit; }

  std::vector<tk::MessageBoxRequest> TakeMessageBoxes() override { return m_boxes.Take(); }

  void ShowAndActivate(tk::Form& form) override {
    tk::qt::ShowForm(form, false);
    // The activation handler runs before the window is shown; the window system's activation
    // comes after.
    QWidget* window = WidgetOf(form);
    if (!QTest::qWaitFor([&] { return tk::qt::HasBeenActivated(form) && window->isActiveWindow(); },
                         kWaitMilliseconds)) {
      QApplication::setActiveWindow(window);
    }
    ProcessEvents();
  }

  void ProcessEvents() override {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
  }

  bool WaitFor(const std::function<bool()>& condition) override {
    return QTest::qWaitFor(condition, kWaitMilliseconds);
  }

  void TypeChar(char ch, tk::ShiftState shift) override {
    Qt::KeyboardModifiers modifiers = ModifiersOf(shift);
    // The other control characters are typed with Ctrl and a letter.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 1 && byte <= 26 && ch != '\b' && ch != '\t' && ch != '\r') {
      modifiers |= Qt::ControlModifier;
    }
    SendKey(KeyOfChar(ch), QString(tk::qt::FromCpChar(ch)), modifiers);
  }

  void PressKey(Key key, tk::ShiftState shift) override {
    Qt::KeyboardModifiers modifiers = ModifiersOf(shift);
    switch (key) {
      case Key::Return:
        SendKey(Qt::Key_Return, QStringLiteral("\r"), modifiers);
        break;
      case Key::KeypadEnter:
        SendKey(Qt::Key_Enter, QStringLiteral("\r"), modifiers | Qt::KeypadModifier);
        break;
      case Key::Tab:
        SendKey(Qt::Key_Tab, QStringLiteral("\t"), modifiers);
        break;
      case Key::Backtab:
        SendKey(Qt::Key_Backtab, QString(), modifiers | Qt::ShiftModifier);
        break;
      case Key::Backspace:
        SendKey(Qt::Key_Backspace, QStringLiteral("\b"), modifiers);
        break;
      case Key::Delete:
        // X11 gives Delete the text DEL (0x7F).
        SendKey(Qt::Key_Delete, QString(QChar(0x7F)), modifiers);
        break;
      case Key::Left:
        SendKey(Qt::Key_Left, QString(), modifiers);
        break;
      case Key::Right:
        SendKey(Qt::Key_Right, QString(), modifiers);
        break;
      case Key::Up:
        SendKey(Qt::Key_Up, QString(), modifiers);
        break;
      case Key::Down:
        SendKey(Qt::Key_Down, QString(), modifiers);
        break;
      case Key::Escape:
        SendKey(Qt::Key_Escape, QString(QChar(27)), modifiers);
        break;
      case Key::Space:
        SendKey(Qt::Key_Space, QStringLiteral(" "), modifiers);
        break;
      case Key::F2:
        SendKey(Qt::Key_F2, QString(), modifiers);
        break;
      case Key::KeypadPlus:
        SendKey(Qt::Key_Plus, QStringLiteral("+"), modifiers | Qt::KeypadModifier);
        break;
      case Key::Home:
        SendKey(Qt::Key_Home, QString(), modifiers);
        break;
      case Key::End:
        SendKey(Qt::Key_End, QString(), modifiers);
        break;
    }
  }

  void PressPasteShortcut() override {
    // Ctrl+V types the control character 22 on X11.
    SendKey(Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
  }

  void PasteFromContextMenu(tk::Edit& edit, const std::string& text) override {
    QApplication::clipboard()->setText(tk::qt::FromCp(text));
    auto* field = qobject_cast<QLineEdit*>(WidgetOf(edit));
    const QPoint at = field->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QCoreApplication::sendEvent(field, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    // The paste entry: named in newer Qt versions, otherwise known by its shortcut's text.
    const QString pasteShortcut =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
      if (action->objectName() == QLatin1String("edit-paste") ||
          action->text().endsWith(pasteShortcut)) {
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
        break;
      }
    }
    if (QApplication::activePopupWidget() == menu) menu->close();
    ReturnTo(field->window());
  }

  void Click(tk::Control& control, int x, int y) override {
    QWidget* widget = WidgetOf(control);
    Mouse(QTest::MouseClick, widget, Qt::LeftButton, PointIn(widget, x, y));
    ProcessEvents();
  }

  void MouseDown(tk::Control& control, tk::MouseButton button) override {
    QWidget* widget = WidgetOf(control);
    const Qt::MouseButton qtButton = button == tk::MouseButton::Left    ? Qt::LeftButton
                                     : button == tk::MouseButton::Right ? Qt::RightButton
                                                                        : Qt::MiddleButton;
    const QPoint at = PointIn(widget, -1, -1);
    Mouse(QTest::MousePress, widget, qtButton, at);
    Mouse(QTest::MouseRelease, widget, qtButton, at);
    // A right button opens the field's context menu: the user dismisses it.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    ReturnTo(widget->window());
  }

  void MouseMoveInForm(tk::Form& form, int clientX, int clientY) override {
    Mouse(QTest::MouseMove, WidgetOf(form), Qt::NoButton, QPoint(clientX, clientY));
    ProcessEvents();
  }

  void MouseUpInForm(tk::Form& form, int clientX, int clientY) override {
    // Qt drops a release that no press of its own preceded, so this one goes straight to
    // whatever lies under the point, which passes it on as Qt passes a real one.
    QWidget* window = WidgetOf(form);
    const QPoint at(clientX, clientY);
    QWidget* target = window->childAt(at);
    if (target == nullptr) target = window;
    QTest::mouseEvent(QTest::MouseRelease, target, Qt::LeftButton, {}, target->mapFrom(window, at));
    ProcessEvents();
  }

  void PickItem(tk::ComboBox& list, int index) override {
    auto* combo = qobject_cast<QComboBox*>(WidgetOf(list));
    // The click that opens the list takes the focus to it.
    combo->setFocus(Qt::MouseFocusReason);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    ReturnTo(combo->window());
  }

  void CloseByUser(tk::Form& form) override {
    QWidget* window = WidgetOf(form);
    // Through the window system, as the close button does.
    if (window->windowHandle() != nullptr) {
      window->windowHandle()->close();
    } else {
      window->close();
    }
    ProcessEvents();
  }

  void SwitchAwayAndBack(tk::Form& form) override {
    QWidget* window = WidgetOf(form);
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(120, 80);
    other.show();
    Activate(&other);
    Activate(window);
  }

  void Iconify(tk::Form& form) override {
    WidgetOf(form)->showMinimized();
    ProcessEvents();
  }
  void Restore(tk::Form& form) override {
    QWidget* window = WidgetOf(form);
    window->showNormal();
    Activate(window);
  }

  double Factor(tk::Form& form) override {
    const QScreen* screen = WidgetOf(form)->screen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
  }

  tk::Element* FocusedControl(tk::Form& form) override {
    QWidget* window = WidgetOf(form);
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != window) focus = window->focusWidget();
    return tk::qt::ElementOf(focus);
  }

  bool HasMinimizeButton(tk::Form& form) override {
    return WidgetOf(form)->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
  }
  bool HasMaximizeButton(tk::Form& form) override {
    return WidgetOf(form)->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
  }

  void AnswerNextColorDialog(ColorDialogAnswer answer) override {
    m_watcher.answers.push_back(std::move(answer));
  }
  std::optional<ColorDialogSeen> LastColorDialog() override { return m_watcher.lastSeen; }

  ColorRef PaintedColor(tk::Element& element) override {
    QWidget* widget = WidgetOf(element);
    QWidget* window = widget->window();
    const QPoint probe = tk::qt::BackgroundPointOf(element);
    const QPoint at = widget == window ? probe : widget->mapTo(window, probe);
    // The grab has the screen's device pixels; the point is in Qt's own.
    const QImage image = window->grab().toImage();
    return tk::qt::ToColorRef(image.pixelColor(at * image.devicePixelRatio()));
  }

  // The field's line control toggles the caret on a timer of its own, which runs only while
  // the caret blinks; the caret is drawn in the text colour over the field's base.
  CaretSeen Caret(tk::Edit& edit) override {
    auto* field = qobject_cast<QLineEdit*>(WidgetOf(edit));
    CaretSeen seen;
    if (field == nullptr) return seen;
    for (QObject* child : field->children()) {
      if (std::string_view(child->metaObject()->className()) == "QWidgetLineControl")
        seen.blinking = !QAbstractEventDispatcher::instance()->registeredTimers(child).isEmpty();
    }
    const QImage image = field->grab().toImage();
    const QRect caret =
        field->inputMethodQuery(Qt::ImCursorRectangle).toRect().adjusted(-1, 0, 1, 0);
    const QColor base = field->palette().color(QPalette::Base);
    for (int y = caret.top(); y <= caret.bottom() && !seen.shown; ++y) {
      for (int x = caret.left(); x <= caret.right() && !seen.shown; ++x) {
        if (image.rect().contains(x, y) && image.pixelColor(x, y) != base) seen.shown = true;
      }
    }
    return seen;
  }

  std::vector<MessageBoxSeen> OpenMessageBoxes() override {
    std::vector<MessageBoxSeen> open;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr || !box->isVisible()) continue;
      const tk::MessageIcon icon = box->icon() == QMessageBox::Critical ? tk::MessageIcon::Error
                                   : box->icon() == QMessageBox::Information
                                       ? tk::MessageIcon::Information
                                       : tk::MessageIcon::None;
      open.push_back(
          {tk::qt::ToCp(box->windowTitle()), tk::qt::ToCp(box->text()), icon, box->isModal()});
    }
    return open;
  }

  void CloseMessageBox() override {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box->button(QMessageBox::Ok)->click();
    }
  }

 private:
  static QPoint PointIn(QWidget* widget, int x, int y) {
    return x < 0 || y < 0 ? widget->rect().center() : QPoint(x, y);
  }

  // Through the window system at the point of the window, as a real mouse: the event goes to
  // whatever lies there.
  static void Mouse(QTest::MouseAction action, QWidget* widget, Qt::MouseButton button, QPoint at) {
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (window == nullptr) {
      QTest::mouseEvent(action, widget, button, {}, at);
      return;
    }
    QTest::mouseEvent(action, window, button, {}, widget->mapTo(top, at));
  }

  // Key events go where the keyboard goes: the focused control of the active window.
  void SendKey(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr && QApplication::activeWindow() != nullptr) {
      target = QApplication::activeWindow()->focusWidget();
    }
    if (target == nullptr) return;
    QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
    ProcessEvents();
  }

  // The offscreen platform hands the activation to every popup it shows and does not give it
  // back when the popup closes, unlike a desktop.
  void ReturnTo(QWidget* window) {
    ProcessEvents();
    if (window->isVisible() && !window->isActiveWindow()) Activate(window);
  }

  void Activate(QWidget* window) {
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return window->isActiveWindow(); }, kWaitMilliseconds)) {
      QApplication::setActiveWindow(window);
    }
    ProcessEvents();
  }

  std::unique_ptr<tk::Toolkit> m_toolkit;
  MessageBoxRecorder m_boxes;
  ColorDialogWatcher m_watcher;
};

}  // namespace

std::unique_ptr<Driver> CreateDriver() { return std::make_unique<QtDriver>(); }

}  // namespace vermandol::test

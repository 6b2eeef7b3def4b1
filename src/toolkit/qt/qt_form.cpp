#include "toolkit/qt/qt_form.h"

#include <QCloseEvent>
#include <QCoreApplication>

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
  window->show();
  // Without a window manager nobody activates a new window: ask for it.
  window->activateWindow();
}

bool HasBeenActivated(Form& form) { return FormOf(form).Window()->Activated(); }

}  // namespace vermandol::tk::qt

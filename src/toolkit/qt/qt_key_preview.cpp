#include "toolkit/qt/qt_key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <string>

#include "toolkit/qt/qt_controls.h"
#include "toolkit/qt/qt_support.h"
#include "toolkit/toolkit.h"

namespace vermandol::tk::qt {

KeyPreview::KeyPreview(Toolkit& toolkit) : m_toolkit(toolkit) {}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return false;
  // A key the focus widget leaves goes on to its parents: it is seen once, at the first.
  QWidget* first = QApplication::focusWidget();
  if (first == nullptr) first = widget->window();
  if (widget != first) return false;
  auto* link = dynamic_cast<WidgetLink*>(widget->window());
  auto* form = link != nullptr ? dynamic_cast<Form*>(link->Core()) : nullptr;
  if (form == nullptr || !form->OnKeyPreview) return false;

  const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
  std::uint16_t key = VirtualKeyOf(keyEvent);
  if (key == 0) return false;
  const QString text = keyEvent.text();
  const std::string bytes = text.size() == 1 ? ToCp(text) : std::string();
  const char typed =
      bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) >= 0x20 ? bytes[0] : '\0';
  const QPointer<QWidget> alive(widget);
  m_toolkit.Guard([&] { form->OnKeyPreview(key, typed, ShiftOf(keyEvent.modifiers())); });
  // Taken, or the window went away with it.
  return key == 0 || alive.isNull();
}

}  // namespace vermandol::tk::qt

#include "toolkit/qt/qt_caret.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace vermandol::tk::qt {

QtCaretRest::QtCaretRest() {
  QObject::connect(&m_check, &QTimer::timeout, &m_check, [this] { Check(); });
}

// The application outlives the toolkit in tests: its fields must blink again.
QtCaretRest::~QtCaretRest() {
  if (!Blinking()) SetBlinking(true);
}

void QtCaretRest::SetBlinking(bool blinking) {
  QStyleHints* hints = QGuiApplication::styleHints();
  if (blinking) {
    hints->setCursorFlashTime(m_flashTime);
  } else {
    m_flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
  }
}

// At each blink, as the field's own timer toggles the caret every half flash time; a caret that
// does not blink at all needs no check.
void QtCaretRest::SetChecking(bool checking) {
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  if (checking && flashTime >= 2) {
    m_check.start(flashTime / 2);
  } else {
    m_check.stop();
  }
}

}  // namespace vermandol::tk::qt

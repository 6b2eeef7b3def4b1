#pragma once
#include <QTimer>

#include "toolkit/caret_rest.h"

namespace vermandol::tk::qt {

// The caret rule on Qt's fields. Qt gives a field no blink switch of its own: a flash time of 0
// shows every caret still, and a field with the focus follows a change of it at once. The
// application's flash time is 0 only while the field that has the focus rests, so the colour
// dialog's fields and a field that gets the focus blink as usual.
class QtCaretRest final : public CaretRest {
 public:
  QtCaretRest();
  ~QtCaretRest();

 private:
  void SetBlinking(bool blinking) override;
  void SetChecking(bool checking) override;

  QTimer m_check;
  int m_flashTime = 0;
};

}  // namespace vermandol::tk::qt

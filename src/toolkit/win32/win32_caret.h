#pragma once
#include <windows.h>

#include "toolkit/caret_rest.h"

namespace vermandol::tk::win32 {

// The caret rule on the system's edits. The blink time is the whole system's (SetCaretBlinkTime
// would change every program's caret), so a resting caret is the field's own: the system caret
// hidden in that field alone, and a still one drawn where it stands, in the field's text colour
// and at the system caret's size.
class Win32CaretRest final : public CaretRest {
 public:
  // The field's timer that runs Check.
  static constexpr UINT_PTR kCheckTimer = 0x4352;

  void FocusIn(HWND field);
  void FocusOut(HWND field);
  // After the field has painted itself: the still caret on top.
  void Painted(HWND field);

 private:
  void SetBlinking(bool blinking) override;
  void SetChecking(bool checking) override;
  void DrawStill();

  HWND m_field = nullptr;
  // The system caret is hidden in m_field by us.
  bool m_hidden = false;
  // Where the still caret was drawn last, to be repainted when it goes.
  RECT m_drawn{};
};

}  // namespace vermandol::tk::win32

#include "toolkit/win32/win32_caret.h"

namespace vermandol::tk::win32 {

void Win32CaretRest::FocusIn(HWND field) {
  m_field = field;
  CaretRest::FocusIn();
}

void Win32CaretRest::FocusOut(HWND field) {
  if (field != m_field) return;
  CaretRest::FocusOut();
  m_field = nullptr;
}

void Win32CaretRest::Painted(HWND field) {
  if (field == m_field) DrawStill();
}

void Win32CaretRest::SetBlinking(bool blinking) {
  if (m_field == nullptr) return;
  if (!blinking) {
    // Counted per caret: the edit's own hide and show around its painting keep it hidden. A
    // field that loses the focus destroys its caret, and the count with it.
    m_hidden = HideCaret(m_field) != FALSE;
    DrawStill();
    return;
  }
  if (m_hidden) ShowCaret(m_field);
  m_hidden = false;
  if (!IsRectEmpty(&m_drawn)) InvalidateRect(m_field, &m_drawn, TRUE);
  m_drawn = {};
}

// At the system's blink time; a caret that does not blink needs no check.
void Win32CaretRest::SetChecking(bool checking) {
  if (m_field == nullptr) return;
  const UINT blink = GetCaretBlinkTime();
  if (checking && blink != 0 && blink != INFINITE) {
    SetTimer(m_field, kCheckTimer, blink, nullptr);
  } else {
    KillTimer(m_field, kCheckTimer);
  }
}

void Win32CaretRest::DrawStill() {
  POINT at{};
  if (!m_hidden || !GetCaretPos(&at)) return;
  HDC dc = GetDC(m_field);
  if (dc == nullptr) return;
  // The edit makes its caret one line of its font high.
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(m_field, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  DWORD width = 1;
  if (!SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &width, 0) || width == 0) width = 1;
  // The colours the field paints its text with, as its parent answers the field itself.
  SendMessageW(GetParent(m_field), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(m_field));
  const HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
  m_drawn = {at.x, at.y, at.x + static_cast<LONG>(width), at.y + metrics.tmHeight};
  FillRect(dc, &m_drawn, brush);
  DeleteObject(brush);
  ReleaseDC(m_field, dc);
}

}  // namespace vermandol::tk::win32

#include "toolkit/caret_rest.h"

namespace vermandol::tk {

void CaretRest::SetTimeout(std::optional<std::chrono::milliseconds> timeout) {
  m_timeout = timeout && *timeout >= std::chrono::milliseconds::zero() ? *timeout : kDefaultTimeout;
}

void CaretRest::FocusIn() { Wake(); }

void CaretRest::Input() {
  if (m_focused) Wake();
}

void CaretRest::FocusOut() { Update(false, true); }

// Compared in milliseconds: a desktop's timeout of years would overflow the clock's unit.
void CaretRest::Check() {
  using std::chrono::duration_cast;
  if (m_focused && m_blinking &&
      duration_cast<std::chrono::milliseconds>(Clock::Now() - m_since) >= m_timeout)
    Update(true, false);
}

void CaretRest::Wake() {
  m_since = Clock::Now();
  Update(true, true);
}

// Checks run exactly while a focused caret blinks.
void CaretRest::Update(bool focused, bool blinking) {
  const bool checking = m_focused && m_blinking;
  const bool wasBlinking = m_blinking;
  m_focused = focused;
  m_blinking = blinking;
  if (blinking != wasBlinking) SetBlinking(blinking);
  if (const bool now = focused && blinking; now != checking) SetChecking(now);
}

}  // namespace vermandol::tk

#pragma once
#include <chrono>
#include <optional>

#include "runtime/clock.h"

namespace vermandol::tk {

// The caret of the field that has the focus blinks while the user works in it, and rests,
// shown and still, once neither a key nor a click has come for the timeout, as desktops do
// (GNOME after its cursor-blink-timeout, Windows after its caret timeout). A caret that blinks
// for ever redraws the window twice a second for nobody: the program's CPU, and under a
// compositor that records the screen, every blink recorded. The focus coming into a field and
// each key or click in it start the blinking afresh; losing the focus ends it.
//
// The rule is every backend's: the backend tells it the events and runs Check at each blink
// while asked to, and it answers through the two hooks, each called on a change only.
class CaretRest {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

  CaretRest() = default;
  CaretRest(const CaretRest&) = delete;
  CaretRest& operator=(const CaretRest&) = delete;

  // The desktop's timeout; without one, or with a negative one, the default. Zero is GTK's "do
  // not blink": the caret rests at its first check.
  void SetTimeout(std::optional<std::chrono::milliseconds> timeout);
  std::chrono::milliseconds Timeout() const { return m_timeout; }

  // The focus came into a field.
  void FocusIn();
  // A key or a click in the field that has the focus.
  void Input();
  // The field lost the focus: its caret is gone, and the next one blinks.
  void FocusOut();
  // At each blink: the caret rests once the timeout has passed since the last of the above.
  void Check();

  bool Blinking() const { return m_blinking; }

 protected:
  ~CaretRest() = default;

  // The caret of the field that has the focus blinks (true) or rests shown and still (false);
  // after a focus out, fields blink again as they do by themselves.
  virtual void SetBlinking(bool blinking) = 0;
  // Whether Check is to run at each blink from now on.
  virtual void SetChecking(bool checking) = 0;

 private:
  void Wake();
  void Update(bool focused, bool blinking);

  std::chrono::milliseconds m_timeout = kDefaultTimeout;
  bool m_focused = false;
  bool m_blinking = true;
  Clock::TimePoint m_since;
};

}  // namespace vermandol::tk

#pragma once
#include <windows.h>

#include <string>

// Hints of the controls of one form: a small box below the mouse after it has rested on a control
// that has a hint. The box never activates and lets the mouse through to whatever lies under it,
// so a click or a key always reaches the program's controls; either hides the box.
namespace vermandol::tk::win32 {

class Hints {
 public:
  // `timerWindow` receives the hint's WM_TIMER messages, which it hands to Timer().
  explicit Hints(HWND timerWindow);
  Hints(const Hints&) = delete;
  Hints& operator=(const Hints&) = delete;
  ~Hints();

  // A message that `window`, whose hint is `text` ("" for none), received.
  void Relay(HWND window, const std::string& text, UINT message);
  // True when `id` was one of the hint's timers.
  bool Timer(UINT_PTR id);
  void Hide();

  // The box while it shows, else nullptr.
  HWND Shown() const;

 private:
  void Track(HWND window, const std::string& text);
  void Show();

  HWND m_timerWindow;
  HWND m_box = nullptr;
  HWND m_control = nullptr;
  std::string m_text;
  // A click or a key put an end to the control's hint until the mouse goes to another control.
  bool m_cancelled = false;
};

}  // namespace vermandol::tk::win32

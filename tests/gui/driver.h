#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "colour/colorref.h"
#include "toolkit/toolkit.h"

namespace vermandol::test {

// Drives a toolkit's real controls as a user would, so that the window's behaviour tests run
// unchanged on every toolkit implementation.
class Driver {
 public:
  Driver() = default;
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;
  virtual ~Driver() = default;

  // The toolkit under test; message boxes are recorded, not shown.
  virtual tk::Toolkit& Toolkit() = 0;
  // Boxes shown since the last call, oldest first.
  virtual std::vector<tk::MessageBoxRequest> TakeMessageBoxes() = 0;

  // Shows the form and returns once it is active (its OnActivate has run).
  virtual void ShowAndActivate(tk::Form& form) = 0;
  // Delivers the events that are waiting.
  virtual void ProcessEvents() = 0;
  // Delivers events until the condition holds; false when it still does not after five seconds.
  virtual bool WaitFor(const std::function<bool()>& condition) = 0;

  enum class Key {
    Return,
    KeypadEnter,
    Tab,
    Backtab,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Escape,
    Space,
    F2,
    KeypadPlus
  };
  // A character typed on the keyboard into the control that has the focus ('a', '.', '\b').
  virtual void TypeChar(char ch, tk::ShiftState shift = {}) = 0;
  // A key pressed on the control that has the focus.
  virtual void PressKey(Key key, tk::ShiftState shift = {}) = 0;
  // Ctrl+V, as the user presses it.
  virtual void PressPasteShortcut() = 0;
  // Pastes through the field's context menu.
  virtual void PasteFromContextMenu(tk::Edit& edit, const std::string& text) = 0;

  // A left click (press and release) at a point of the control, its middle by default.
  virtual void Click(tk::Control& control, int x = -1, int y = -1) = 0;
  virtual void MouseDown(tk::Control& control, tk::MouseButton button) = 0;
  // The mouse moves to, or a button is released at, a point of the form's client area in layout
  // pixels; the event goes to whatever lies under that point, as with a real mouse.
  virtual void MouseMoveInForm(tk::Form& form, int clientX, int clientY) = 0;
  virtual void MouseUpInForm(tk::Form& form, int clientX, int clientY) = 0;
  // The user opens the list and picks an item.
  virtual void PickItem(tk::ComboBox& list, int index) = 0;
  // The user closes the window with its close button.
  virtual void CloseByUser(tk::Form& form) = 0;
  // The user switches to another program and back.
  virtual void SwitchAwayAndBack(tk::Form& form) = 0;
  // The user iconifies the window, and brings it back from its icon.
  virtual void Iconify(tk::Form& form) = 0;
  virtual void Restore(tk::Form& form) = 0;

  // The factor by which the monitor that the form stands on stretches the layout.
  virtual double Factor(tk::Form& form) = 0;
  // The control that has the input focus (the form when it holds it itself), or nullptr.
  virtual tk::Element* FocusedControl(tk::Form& form) = 0;
  // Whether the title bar offers these buttons.
  virtual bool HasMinimizeButton(tk::Form& form) = 0;
  virtual bool HasMaximizeButton(tk::Form& form) = 0;

  // The next colour dialog is answered with OK on `color` (after the user edited the custom
  // colours into `custom`, when given), or with Cancel when `color` is empty. What the dialog
  // was opened with is recorded.
  struct ColorDialogAnswer {
    std::optional<ColorRef> color;
    std::optional<std::vector<ColorRef>> custom;
  };
  struct ColorDialogSeen {
    ColorRef initial = 0;
    std::vector<ColorRef> custom;
    bool helpButton = false;
    bool customPartShown = false;
  };
  virtual void AnswerNextColorDialog(ColorDialogAnswer answer) = 0;
  virtual std::optional<ColorDialogSeen> LastColorDialog() = 0;

  // The colour a control (or the form) is painted with, system-colour references resolved.
  virtual ColorRef PaintedColor(tk::Element& element) = 0;

  // The caret of a field that has the focus, as the toolkit runs it: whether it blinks, and
  // whether the field shows it now (a caret at rest shows, still).
  struct CaretSeen {
    bool blinking = false;
    bool shown = false;
  };
  virtual CaretSeen Caret(tk::Edit& edit) = 0;

  // A box that the toolkit shows itself (with no message box hook), as it is on the screen.
  struct MessageBoxSeen {
    std::string caption;
    std::string text;
    tk::MessageIcon icon = tk::MessageIcon::None;
    bool modal = false;
  };
  // The toolkit's boxes open now.
  virtual std::vector<MessageBoxSeen> OpenMessageBoxes() = 0;
  // The user presses OK on the box that is active; it closes once its loop runs again.
  virtual void CloseMessageBox() = 0;
};

// The driver of the toolkit this build uses.
std::unique_ptr<Driver> CreateDriver();

}  // namespace vermandol::test

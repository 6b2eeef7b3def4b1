#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "colour/colorref.h"
#include "runtime/rect.h"

// The small GUI toolkit the window is written against: a form and its controls with exactly
// the properties, events and edge behaviours that the window's handlers rely on. One
// implementation sits on Qt 6 Widgets, one on Win32.
//
// Texts are Windows-1252 bytes. Every event is delivered through
// Toolkit::Guard, so an exception that escapes a handler ends that handler and is shown by the
// default error display, and processing goes on with the next event. The handlers themselves
// need no guard of their own.
//
// Coordinates (runtime/spaces.h). One space runs from the cursor to the window: device pixels
// of the screen, the space of the cursor and of the pixels read (platform.h). The window is laid
// out in pixels of a 96-dpi desktop and stretched by the factor of the monitor it is on
// (Xft.dpi, QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS by monitor; on Windows the DPI of each
// monitor, which the program declares itself aware of): the controls' bounds, the fonts, the
// mouse positions in a control (local points), the sizes set on the form (SetWidth, SetHeight,
// Resize) and LayoutHeight are in these layout pixels, and the handlers store and compare sizes
// in them alone. The form's Left, Top, Width and Height as read back, its client origin and the
// positions set on it (SetLeft, SetTop, SetPlace) are device pixels. At a factor of 2,
// SetHeight(330) gives a window 660 device pixels high, Height() reads 660, LayoutHeight() 330,
// and SetTop((screen - Height()) / 2) centres it. Until it is first shown, the form is laid out
// at the primary monitor's factor; a window that moves to a monitor of another factor is laid
// out again at that factor as a whole, its layout sizes unchanged. At 96 dpi the two spaces are
// one.
namespace vermandol::tk {

enum class MouseButton { Left, Right, Middle };

// Modifier keys held during a key or mouse event.
struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct Font {
  std::string name;  // "Arial", "MS Sans Serif": metric-compatible faces stand in
  int height = -11;  // negative: character height in pixels
  TColor color = clWindowText;

  friend bool operator==(const Font&, const Font&) = default;
};

// Pixels of a picture, 0xAARRGGBB, in rows of `width` without padding: premultiplied when
// `alpha`, else all opaque.
struct PixelImage {
  int width = 0;
  int height = 0;
  bool alpha = false;
  std::vector<std::uint32_t> pixels;
};

// A picture that the program brings with it, in the forms the toolkits take. Qt shows its
// `pixels` (laid out as in PixelImage, kept by the program while the toolkit runs); when `draw`
// is set, it draws the picture anew for the screen's scale factor, in device pixels, rather than
// stretch it and blur it. Win32 loads the program's resource numbered `resource`: an icon for
// an Image and for the program, a bitmap for a SpeedButton. Width and height are layout pixels;
// a picture with nothing to show shows nothing.
struct Picture {
  int width = 0;
  int height = 0;
  bool alpha = false;
  const std::uint32_t* pixels = nullptr;
  PixelImage (*draw)(double factor) = nullptr;
  int resource = 0;
};

// Key code of Enter in key-down events, on the main keyboard and on the keypad alike. As with
// CLR_INVALID (colorref.h), windows.h's macro of the same value is set aside for the declaration.
#pragma push_macro("VK_RETURN")
#undef VK_RETURN
inline constexpr std::uint16_t VK_RETURN = 13;
#pragma pop_macro("VK_RETURN")

using NotifyEvent = std::function<void()>;
// Receives a typed character before the field; set it to 0 to discard it, or replace it. A
// handler that raises discards it.
using KeyPressEvent = std::function<void(char& key)>;
using KeyDownEvent = std::function<void(std::uint16_t& key, ShiftState shift)>;
// The mouse at a point of the control (of the form's client area for the form's events).
using MouseEvent = std::function<void(MouseButton button, ShiftState shift, LocalPoint at)>;
using MouseMoveEvent = std::function<void(ShiftState shift, LocalPoint at)>;
// Receives a key before the control that has the focus: its virtual-key code (Windows'
// numbering, 0 for a key that has none) and the character it types with the user's layout (0
// for none). Setting the key to 0 takes it: the control never sees it.
using KeyPreviewEvent = std::function<void(std::uint16_t& key, char typed, ShiftState shift)>;

// What the form and each of its controls have alike: visibility, look, hint and tab order.
// Their geometry lies in different spaces (see Coordinates above), so each has its own.
class Element {
 public:
  Element() = default;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  virtual ~Element() = default;

  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  // Background colour; a label without a colour of its own shows its parent's. Setting the
  // colour or font that a control shows already changes nothing: one that shows its parent's
  // goes on following it.
  virtual void SetColor(TColor color) = 0;
  virtual TColor Color() const = 0;
  virtual void SetFont(const Font& font) = 0;
  virtual Font GetFont() const = 0;
  // Text colour alone.
  virtual void SetFontColor(TColor color) = 0;
  virtual TColor FontColor() const = 0;
  // Shown when the mouse rests on the control; an empty hint shows nothing.
  virtual void SetHint(const std::string& hint) = 0;
  virtual std::string Hint() const = 0;
  // Position in the Tab key's order, equal orders in creation order, controls never given one
  // after the others; only edits and lists are tab stops.
  virtual void SetTabOrder(int order) = 0;
};

// A control on the form's client area.
class Control : public Element {
 public:
  // Position and size in the client area's coordinates, in layout pixels. A negative size
  // counts as 0.
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

class Label : public Control {
 public:
  // Labels size themselves to their caption.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
};

// Single-line edit.
class Edit : public Control {
 public:
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() const = 0;
  // Moves the input focus here; the exit and enter events run before this returns.
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
  // Selects the whole text (select from 0 to -1).
  virtual void SelectAll() = 0;
  // The field's own copy of its selection to the clipboard; reports no error.
  virtual void CopyToClipboard() = 0;

  NotifyEvent OnEnter;  // gets the focus from another control of the window
  NotifyEvent OnExit;   // loses the focus to another control of the window
  KeyPressEvent OnKeyPress;
  // Every key but Tab and Shift+Tab, which move the focus as the form's keys.
  KeyDownEvent OnKeyDown;
  MouseEvent OnMouseDown;
};

// Panel with a raised one-pixel bevel and a centred caption.
class Panel : public Control {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  // Space between the bevel and the inside.
  virtual void SetBorderWidth(int width) = 0;
  // Redraws the panel now, before returning (invalidate, then update).
  virtual void Repaint() = 0;

  NotifyEvent OnClick;
};

// Flat button with a picture; it never takes the input focus.
class SpeedButton : public Control {
 public:
  virtual void SetGlyph(const Picture& picture) = 0;

  NotifyEvent OnClick;
};

class Image : public Control {
 public:
  virtual void SetPicture(const Picture& picture, bool stretch) = 0;
};

// Drop-down list: the user picks an item and cannot type.
class ComboBox : public Control {
 public:
  virtual void SetItems(const std::vector<std::string>& items) = 0;
  virtual int ItemCount() const = 0;
  virtual std::string ItemText(int index) const = 0;
  // -1 for none. Setting it from code does not raise OnChange.
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;
  virtual void SetItemHeight(int height) = 0;
  virtual void SetFocus() = 0;

  NotifyEvent OnChange;  // the user picked an item
};

class Timer {
 public:
  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  virtual ~Timer() = default;

  // Milliseconds; changing it restarts a running timer.
  virtual void SetInterval(int milliseconds) = 0;
  virtual int Interval() const = 0;
  // Switching to the state it already has changes nothing: a running timer keeps its
  // interval. Switching on from off starts a fresh interval; switching off stops at once.
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;

  NotifyEvent OnTimer;
};

// Option bits of the colour dialog, one per member in this order.
inline constexpr std::uint8_t cdFullOpen = 1 << 0;
inline constexpr std::uint8_t cdPreventFullOpen = 1 << 1;
inline constexpr std::uint8_t cdShowHelp = 1 << 2;
inline constexpr std::uint8_t cdSolidColor = 1 << 3;
inline constexpr std::uint8_t cdAnyColor = 1 << 4;

class ColorDialog {
 public:
  ColorDialog() = default;
  ColorDialog(const ColorDialog&) = delete;
  ColorDialog& operator=(const ColorDialog&) = delete;
  virtual ~ColorDialog() = default;

  TColor Color = clBlack;
  std::uint8_t Options = 0;
  // "ColorA=8000000F" ... : the sixteen custom colours by name, hexadecimal without prefix.
  std::vector<std::string> CustomColors;

  // Shows the dialog modally; true when the user closed it with OK, which writes the chosen
  // colour into Color and the custom colours back into CustomColors.
  bool Execute();

 protected:
  // Runs the system dialog on a plain initial colour and sixteen custom values, with Options.
  virtual bool Run(ColorRef& color, std::array<std::uint32_t, 16>& custom,
                   std::uint8_t options) = 0;
  // The current colour of a system-colour reference.
  virtual ColorRef Resolve(TColor color) const = 0;
};

class Clipboard {
 public:
  Clipboard() = default;
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;
  virtual ~Clipboard() = default;

  // Both throw Exception "Ne peut ouvrir le Presse-papiers" when the clipboard cannot be opened.
  virtual void Clear() = 0;
  virtual void SetText(const std::string& text) = 0;
  // Plain text on the clipboard, empty when there is none.
  virtual std::string Text() = 0;
};

// The one window: its outer rectangle (frame and title bar included) is placed in device pixels
// of the screen and sized in layout pixels, and read back in device pixels (see Coordinates
// above). Each change moves only what it names: a height set leaves the window where it is.
// The title bar has the system menu and the close button only; the frame is sizeable. A window
// manager that maximizes it all the same is obeyed: Left, Top, Width and Height then read the
// maximized rectangle, and sizes or positions set meanwhile apply once it is restored.
class Form : public Element {
 public:
  using Rect = DeviceRect;
  // The outer rectangle's top-left corner.
  virtual void SetPlace(DevicePoint topLeft) = 0;
  // The outer size.
  virtual void Resize(LayoutSize size) = 0;
  virtual void SetLeft(int left) = 0;
  virtual void SetTop(int top) = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Left, Top, Width and Height in one read, for a caller that needs all four at each tick.
  virtual Rect OuterRect() const = 0;
  // The outer height in layout pixels: Height() by the factor of the window's monitor.
  virtual int LayoutHeight() const = 0;
  // The client area's top-left corner on the screen (ScreenToClient subtracts it).
  virtual DevicePoint ClientOrigin() const = 0;
  // The window's caption, exactly as set: nothing is appended to it.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  // Native window handle (X11 window id, HWND); it exists from creation on.
  virtual std::uintptr_t NativeHandle() = 0;
  virtual void Close() = 0;
  // Whether the window shows on the screen: shown, not iconified, on the virtual desktop in
  // view. One that does not covers no pixel, whatever its rectangle.
  virtual bool OnScreen() const = 0;

  NotifyEvent OnActivate;  // once per run, as the window is first shown, before its first paint
  NotifyEvent OnClose;     // the user closes the window
  // Every key pressed while the window is active, whichever control has the focus.
  KeyPreviewEvent OnKeyPreview;
  // Over the window's own free surface only, never over a control.
  MouseMoveEvent OnMouseMove;
  MouseEvent OnMouseUp;
};

// A picture that floats above every window (the loupe): no frame, no task-bar entry, never
// active, and it takes no input (clicks go through it to what lies below). It shows its picture
// 1:1 in device pixels, laid out by the program for the monitor it stands on. Positions are in
// the form's space: device pixels of the screen (see Coordinates above).
class Overlay {
 public:
  Overlay() = default;
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;
  virtual ~Overlay() = default;

  // The scale factor of the monitor that holds the point.
  virtual double FactorAt(int x, int y) const = 0;
  // The picture to show, 0xAARRGGBB and opaque, drawn anew.
  virtual void SetPicture(const PixelImage& picture) = 0;
  // Shows it with its top-left corner at the point; the picture is not drawn again.
  virtual void Place(int left, int top) = 0;
  virtual void Hide() = 0;
  // The rectangle it covers now; empty while hidden.
  virtual Rect Covered() const = 0;
  // Returns once the window system has carried out every call so far: a read of the screen
  // that follows sees the overlay where it now is, and nowhere else.
  virtual void Settle() = 0;
};

enum class MessageIcon { None, Error, Information };

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::None;
};

class Toolkit {
 public:
  Toolkit() = default;
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;
  virtual ~Toolkit() = default;

  // Application title: task bar and message boxes.
  virtual void SetTitle(const std::string& title) = 0;
  virtual std::string Title() const = 0;
  // How the desktop knows the program, set before its first form: the icon of the title bar and
  // the task bar, and the id of its desktop entry (reverse-DNS, without ".desktop") through
  // which desktops find its name and larger icons. A toolkit that shows neither ignores them.
  virtual void SetIdentity(const Picture& /*icon*/, const std::string& /*desktopFileId*/) {}
  // How long a field's caret blinks after the focus came or the last key or click in it, as
  // the desktop has it (Platform::CaretBlinkTimeout); 10 s without one, and until set.
  virtual void SetCaretTimeout(std::optional<std::chrono::milliseconds> /*timeout*/) {}

  virtual std::unique_ptr<Form> CreateForm() = 0;
  // Controls are created in stacking order: a later one lies above an earlier one.
  virtual std::unique_ptr<Label> CreateLabel(Form& parent) = 0;
  virtual std::unique_ptr<Edit> CreateEdit(Form& parent) = 0;
  virtual std::unique_ptr<Panel> CreatePanel(Form& parent) = 0;
  virtual std::unique_ptr<SpeedButton> CreateSpeedButton(Form& parent) = 0;
  virtual std::unique_ptr<Image> CreateImage(Form& parent) = 0;
  virtual std::unique_ptr<ComboBox> CreateComboBox(Form& parent) = 0;
  virtual std::unique_ptr<Timer> CreateTimer() = 0;
  virtual std::unique_ptr<ColorDialog> CreateColorDialog(Form& owner) = 0;
  virtual std::unique_ptr<Overlay> CreateOverlay() = 0;
  virtual Clipboard& GetClipboard() = 0;

  // Shows the main form and runs the message loop until it is closed; the exit code.
  virtual int Run(Form& mainForm) = 0;

  // A modal box with an OK button; returns when the user closed it.
  void ShowMessage(const MessageBoxRequest& request);
  // Tests send boxes here instead of showing them.
  void SetMessageBoxHook(std::function<void(const MessageBoxRequest&)> hook);

  // The default error display: a modal box titled with the application's title, the error
  // icon and the message with ErrorDisplayText's full stop. A message that is already on
  // screen is not shown a second time, so a failure that repeats at every tick does not pile
  // up boxes.
  void ShowException(const std::exception& error);

  // Runs an event handler; an exception that escapes it goes to ShowException. False when the
  // handler raised.
  template <class Handler>
  bool Guard(Handler&& handler) noexcept {
    try {
      handler();
      return true;
    } catch (const std::exception& error) {
      ShowException(error);
      return false;
    }
  }

 protected:
  virtual void ShowMessageBox(const MessageBoxRequest& request) = 0;

 private:
  std::function<void(const MessageBoxRequest&)> m_messageBoxHook;
  std::multiset<std::string> m_openErrors;
};

}  // namespace vermandol::tk

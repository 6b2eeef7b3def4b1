#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "toolkit/control_rules.h"
#include "toolkit/toolkit.h"
#include "toolkit/win32/win32_module.h"

// What the form and the controls of the Win32 backend share: the control's window, its place
// and look, and the one window procedure of them all.
namespace vermandol::tk::win32 {

// Every window of the backend is a wide one, so that its texts and typed characters are UTF-16
// whatever the system's code page.
inline constexpr wchar_t kFormClass[] = L"VermandolForm";
inline constexpr wchar_t kLabelClass[] = L"VermandolLabel";
inline constexpr wchar_t kPanelClass[] = L"VermandolPanel";
inline constexpr wchar_t kSpeedButtonClass[] = L"VermandolSpeedButton";
inline constexpr wchar_t kImageClass[] = L"VermandolImage";

// Registers the window classes of the form and the painted controls, once.
void RegisterClasses();

class ControlCore;
class FormImpl;

// The control of a window of this backend, or nullptr.
ControlCore* CoreOf(HWND hwnd);
// Fonts are shared by every control that uses the same face and height, for the whole run. The
// height is the layout's, stretched to `dpi`.
HFONT FontHandle(const Font& font, int dpi);
// A window's text, converted from and to the program's Windows-1252; "" for no window.
std::string WindowText(HWND hwnd);
void SetWindowTextTo(HWND hwnd, const std::string& text);
// The button of a mouse message; false for another message.
bool MouseButtonOf(UINT message, MouseButton& button);
ShiftState MouseShift(WPARAM flags);

LRESULT CALLBACK ControlWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// What every control of this backend shares: its window and its place, beside the state that
// every backend's controls keep.
class ControlCore : public ControlState<FormImpl> {
 public:
  ControlCore(Toolkit& toolkit, FormImpl* form, Control& self, std::optional<TColor> color);
  virtual ~ControlCore();

  Toolkit& Kit() const { return m_toolkit; }
  Control& Self() const { return m_self; }
  // The form whose hints this window's mouse and keys drive: the form itself for the form.
  virtual FormImpl* HintHost() { return m_form; }
  HWND Hwnd() const { return m_hwnd; }
  bool FollowsForm() const { return !m_look.OwnColor() || !m_look.OwnFont(); }

  // Window messages, after the registry found this control.
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void Attach(HWND hwnd);

  // The DPI of the monitor the form stands on, which its controls are laid out at.
  virtual int Dpi() const;
  HFONT DeviceFont() const { return FontHandle(EffectiveFont(), Dpi()); }
  // The form's DPI changed: place, size and fonts at the new one.
  void Relayout() {
    Place();
    LookChanged();
  }
  // A brush of the background colour as painted now, kept for the WM_CTLCOLOR* answers.
  HBRUSH BackgroundBrush();
  // The answer to WM_CTLCOLOR*: text and background colours on the control's device context.
  HBRUSH PrepareColors(HDC dc);

  // The font or a colour changed, here or on the form for a control that shows the form's.
  virtual void LookChanged();
  virtual bool IsTabStop() const { return false; }
  // Called just before Tab gives this control the focus.
  virtual void PrepareTabEntry() {}
  virtual void FireEnter() {}
  virtual void FireExit() {}
  // WM_COMMAND notifications the control sends its parent.
  virtual void Command(WORD) {}

 protected:
  // Creates the child window on the form and puts it above the controls created before it.
  void CreateChild(DWORD exStyle, const wchar_t* className, DWORD style);
  void Subclass();
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    return Default(message, wParam, lParam);
  }
  virtual void Place();
  void Invalidate() const {
    if (m_hwnd != nullptr) InvalidateRect(m_hwnd, nullptr, TRUE);
  }

  template <class Handler>
  void Fire(Handler&& handler) {
    m_toolkit.Guard(std::forward<Handler>(handler));
  }

  void SetBoundsCore(int left, int top, int width, int height);
  void SetVisibleCore(bool visible);
  void SetColorCore(TColor color);
  void SetFontCore(const Font& font);
  void SetFontColorCore(TColor color);
  void SetHintCore(const std::string& hint);
  void SetTabOrderCore(int order) { m_tabOrder = order; }

  Control& m_self;
  HWND m_hwnd = nullptr;
  WNDPROC m_original = nullptr;
  int m_left = 0;
  int m_top = 0;
  int m_width = 0;
  int m_height = 0;
  bool m_visible = true;
  HBRUSH m_brush = nullptr;
  COLORREF m_brushColor = CLR_INVALID;

  friend LRESULT CALLBACK ControlWndProc(HWND, UINT, WPARAM, LPARAM);
};

// The tk::Control part of every control, on top of its ControlCore.
template <class Face>
class ControlImpl : public Face, public ControlCore {
 public:
  ControlImpl(Toolkit& toolkit, FormImpl* form, std::optional<TColor> color)
      : ControlCore(toolkit, form, static_cast<Control&>(*this), color) {}

  void SetBounds(int left, int top, int width, int height) override {
    SetBoundsCore(left, top, width, height);
  }
  int Left() const override { return m_left; }
  int Top() const override { return m_top; }
  int Width() const override { return m_width; }
  int Height() const override { return m_height; }
  void SetVisible(bool visible) override { SetVisibleCore(visible); }
  bool Visible() const override { return m_visible; }
  void SetColor(TColor color) override { SetColorCore(color); }
  TColor Color() const override { return EffectiveColor(); }
  void SetFont(const Font& font) override { SetFontCore(font); }
  Font GetFont() const override { return EffectiveFont(); }
  void SetFontColor(TColor color) override { SetFontColorCore(color); }
  TColor FontColor() const override { return EffectiveFont().color; }
  void SetHint(const std::string& hint) override { SetHintCore(hint); }
  std::string Hint() const override { return m_hint; }
  void SetTabOrder(int order) override { SetTabOrderCore(order); }
};

}  // namespace vermandol::tk::win32

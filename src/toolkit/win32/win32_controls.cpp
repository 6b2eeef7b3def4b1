#include "toolkit/win32/win32_controls.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/control_rules.h"
#include "toolkit/win32/pictures.h"
#include "toolkit/win32/win32_hint.h"
#include "toolkit/win32/win32_toolkit.h"

namespace vermandol::tk::win32 {
namespace {

constexpr UINT kFirstActivation = WM_APP + 1;
constexpr char kFormClass[] = "VermandolForm";
constexpr char kLabelClass[] = "VermandolLabel";
constexpr char kPanelClass[] = "VermandolPanel";
constexpr char kSpeedButtonClass[] = "VermandolSpeedButton";
constexpr char kImageClass[] = "VermandolImage";
// Room below a drop-down list's field for the list it opens.
constexpr int kDropDownHeight = 120;
constexpr int kFirstControlId = 100;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

const Font kDefaultFont{"MS Sans Serif", -11, clWindowText};

class ControlCore;
class FormImpl;

std::unordered_map<HWND, ControlCore*>& Registry() {
  static std::unordered_map<HWND, ControlCore*> registry;
  return registry;
}

ControlCore* CoreOf(HWND hwnd) {
  const auto it = Registry().find(hwnd);
  return it == Registry().end() ? nullptr : it->second;
}

// Fonts are shared by every control that uses the same face and height, for the whole run.
HFONT FontHandle(const Font& font) {
  static std::map<std::pair<std::string, int>, HFONT> fonts;
  const auto key = std::make_pair(font.name, font.height);
  if (const auto it = fonts.find(key); it != fonts.end()) return it->second;
  HFONT handle = CreateFontA(font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, font.name.c_str());
  fonts.emplace(key, handle);
  return handle;
}

HICON ProgramImage() {
  static HICON icon = static_cast<HICON>(
      LoadImageA(Instance(), MAKEINTRESOURCEA(VERMANDOL_PROGRAM_IMAGE), IMAGE_ICON, 32, 32, 0));
  return icon;
}

HBITMAP PaletteButton() {
  static HBITMAP bitmap =
      static_cast<HBITMAP>(LoadImageA(Instance(), MAKEINTRESOURCEA(VERMANDOL_PALETTE_BUTTON),
                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  return bitmap;
}

bool MouseButtonOf(UINT message, MouseButton& button) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      button = MouseButton::Left;
      return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      button = MouseButton::Right;
      return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      button = MouseButton::Middle;
      return true;
    default:
      return false;
  }
}

ShiftState MouseShift(WPARAM flags) {
  return {(flags & MK_SHIFT) != 0, (flags & MK_CONTROL) != 0, GetKeyState(VK_MENU) < 0};
}

LRESULT CALLBACK ControlWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterClasses() {
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ControlWndProc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    for (const char* name : {kLabelClass, kPanelClass, kSpeedButtonClass, kImageClass}) {
      wc.lpszClassName = name;
      RegisterClassExA(&wc);
    }
    wc.lpszClassName = kFormClass;
    wc.hIcon = static_cast<HICON>(
        LoadImageA(Instance(), MAKEINTRESOURCEA(VERMANDOL_ICON), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    wc.hIconSm = static_cast<HICON>(LoadImageA(Instance(), MAKEINTRESOURCEA(VERMANDOL_ICON),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassExA(&wc);
    return true;
  }();
  (void)registered;
}

// What every control of this backend shares: its window, the toolkit that guards its events,
// the form it lies on, its place and its look.
class ControlCore {
 public:
  ControlCore(Toolkit& toolkit, FormImpl* form, Control& self, std::optional<TColor> color);
  ControlCore(const ControlCore&) = delete;
  ControlCore& operator=(const ControlCore&) = delete;
  virtual ~ControlCore();

  Toolkit& Kit() const { return m_toolkit; }
  Control& Self() const { return m_self; }
  // The form whose hints this window's mouse and keys drive: the form itself for the form.
  virtual FormImpl* HintHost() { return m_form; }
  void DetachFromForm() { m_form = nullptr; }
  HWND Hwnd() const { return m_hwnd; }
  TabPlace TabPosition() const { return {m_tabOrder, m_creationIndex}; }
  bool FollowsForm() const { return !m_look.OwnColor() || !m_look.OwnFont(); }

  // Window messages, after the registry found this control.
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void Attach(HWND hwnd);

  Font EffectiveFont() const { return m_look.GetFont(ParentFont()); }
  TColor EffectiveColor() const { return m_look.Color(ParentColor()); }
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
  void CreateChild(DWORD exStyle, const char* className, DWORD style);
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
  Font ParentFont() const;
  TColor ParentColor() const;
  void SetColorCore(TColor color);
  void SetFontCore(const Font& font);
  void SetFontColorCore(TColor color);
  void SetHintCore(const std::string& hint);
  void SetTabOrderCore(int order) { m_tabOrder = order; }

  Toolkit& m_toolkit;
  FormImpl* m_form;
  Control& m_self;
  HWND m_hwnd = nullptr;
  WNDPROC m_original = nullptr;
  int m_left = 0;
  int m_top = 0;
  int m_width = 0;
  int m_height = 0;
  bool m_visible = true;
  ControlLook m_look;
  std::string m_hint;
  std::optional<int> m_tabOrder;
  int m_creationIndex = 0;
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

class FormImpl final : public ControlImpl<Form> {
 public:
  explicit FormImpl(Toolkit& toolkit);
  ~FormImpl() override;

  void SetBounds(int left, int top, int width, int height) override;
  int Left() const override { return WindowRect().left; }
  int Top() const override { return WindowRect().top; }
  int Width() const override { return WindowRect().right - WindowRect().left; }
  int Height() const override { return WindowRect().bottom - WindowRect().top; }
  void SetVisible(bool visible) override;
  bool Visible() const override { return m_hwnd != nullptr && IsWindowVisible(m_hwnd); }

  void SetCaption(const std::string& caption) override;
  std::string Caption() const override;
  void SetLeft(int left) override { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) override { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) override { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) override { SetBounds(Left(), Top(), Width(), height); }
  int ClientOriginX() const override { return ClientOrigin().x; }
  int ClientOriginY() const override { return ClientOrigin().y; }
  std::uintptr_t NativeHandle() override { return reinterpret_cast<std::uintptr_t>(m_hwnd); }
  void Close() override {
    if (m_hwnd != nullptr) SendMessageA(m_hwnd, WM_CLOSE, 0, 0);
  }

  void LookChanged() override;

  // The child's creation index.
  int AddChild(ControlCore* child) {
    m_children.push_back(child);
    return ++m_created;
  }
  void RemoveChild(ControlCore* child);
  // A control of this form received the input focus.
  void FocusEntered(ControlCore* control);
  // Tab and Shift+Tab: the next tab stop in tab order, round the form.
  void SelectNext(ControlCore* from, bool forward);
  FormImpl* HintHost() override { return this; }
  void RelayHint(HWND window, const std::string& hint, UINT message) {
    if (m_hints) m_hints->Relay(window, hint, message);
  }
  void Show(bool quitOnDestroy);
  bool Activated() const { return m_activationDone; }

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  RECT WindowRect() const;
  POINT ClientOrigin() const;
  ControlCore* ComboOfList(HWND list) const;

  std::vector<ControlCore*> m_children;
  int m_created = 0;
  ControlCore* m_activeControl = nullptr;
  HWND m_savedFocus = nullptr;
  std::unique_ptr<Hints> m_hints;
  RECT m_lastRect{1104, 311, 1104 + 300, 311 + 374};
  bool m_activated = false;
  bool m_activationDone = false;
  bool m_quitOnDestroy = false;
};

ControlCore::ControlCore(Toolkit& toolkit, FormImpl* form, Control& self,
                         std::optional<TColor> color)
    : m_toolkit(toolkit),
      m_form(form),
      m_self(self),
      m_look(color, form != nullptr ? std::nullopt : std::optional<Font>(kDefaultFont)) {
  if (m_form != nullptr) m_creationIndex = m_form->AddChild(this);
}

ControlCore::~ControlCore() {
  if (m_form != nullptr) m_form->RemoveChild(this);
  if (m_hwnd != nullptr) {
    Registry().erase(m_hwnd);
    HWND hwnd = m_hwnd;
    m_hwnd = nullptr;
    DestroyWindow(hwnd);
  }
  if (m_brush != nullptr) DeleteObject(m_brush);
}

void ControlCore::Attach(HWND hwnd) {
  m_hwnd = hwnd;
  Registry()[hwnd] = this;
}

void ControlCore::Subclass() {
  m_original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlWndProc)));
}

LRESULT ControlCore::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_original != nullptr ? CallWindowProcA(m_original, m_hwnd, message, wParam, lParam)
                               : DefWindowProcA(m_hwnd, message, wParam, lParam);
}

LRESULT ControlCore::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    const HWND hwnd = m_hwnd;
    const LRESULT result = Default(message, wParam, lParam);
    Registry().erase(hwnd);
    m_hwnd = nullptr;
    return result;
  }
  if (FormImpl* form = HintHost()) form->RelayHint(m_hwnd, m_hint, message);
  return Handle(message, wParam, lParam);
}

void ControlCore::CreateChild(DWORD exStyle, const char* className, DWORD style) {
  RegisterClasses();
  HWND parent = m_form != nullptr ? reinterpret_cast<HWND>(m_form->NativeHandle()) : nullptr;
  HWND hwnd = CreateWindowExA(
      exStyle, className, "", WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | style, 0, 0, 0, 0, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + m_creationIndex)), Instance(),
      this);
  if (hwnd == nullptr) return;
  if (m_hwnd == nullptr) Attach(hwnd);
  // A new child window goes below its siblings; the layout puts later controls above.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ControlCore::Place() {
  if (m_hwnd != nullptr) MoveWindow(m_hwnd, m_left, m_top, m_width, m_height, TRUE);
}

Font ControlCore::ParentFont() const {
  return m_form != nullptr ? m_form->GetFont() : kDefaultFont;
}

TColor ControlCore::ParentColor() const { return m_form != nullptr ? m_form->Color() : clBtnFace; }

HBRUSH ControlCore::BackgroundBrush() {
  const COLORREF color = ResolveColor(EffectiveColor());
  if (m_brush == nullptr || color != m_brushColor) {
    if (m_brush != nullptr) DeleteObject(m_brush);
    m_brush = CreateSolidBrush(color);
    m_brushColor = color;
  }
  return m_brush;
}

HBRUSH ControlCore::PrepareColors(HDC dc) {
  SetTextColor(dc, ResolveColor(EffectiveFont().color));
  SetBkColor(dc, ResolveColor(EffectiveColor()));
  return BackgroundBrush();
}

void ControlCore::LookChanged() { Invalidate(); }

void ControlCore::SetBoundsCore(int left, int top, int width, int height) {
  m_left = left;
  m_top = top;
  m_width = ClampedSize(width);
  m_height = ClampedSize(height);
  Place();
}

void ControlCore::SetVisibleCore(bool visible) {
  m_visible = visible;
  if (m_hwnd != nullptr) ShowWindow(m_hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

void ControlCore::SetColorCore(TColor color) {
  if (m_look.SetColor(color, ParentColor())) LookChanged();
}

void ControlCore::SetFontCore(const Font& font) {
  if (m_look.SetFont(font, ParentFont())) LookChanged();
}

void ControlCore::SetFontColorCore(TColor color) {
  if (m_look.SetFontColor(color, ParentFont())) LookChanged();
}

void ControlCore::SetHintCore(const std::string& hint) { m_hint = hint; }

LRESULT CALLBACK ControlWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlCore* core = CoreOf(hwnd);
  if (core == nullptr && message == WM_NCCREATE) {
    core = static_cast<ControlCore*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    if (core != nullptr) core->Attach(hwnd);
  }
  if (core == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  // Nothing may unwind through the system's frames.
  try {
    return core->Dispatch(message, wParam, lParam);
  } catch (const std::exception& error) {
    core->Kit().ShowException(error);
    return 0;
  }
}

FormImpl::FormImpl(Toolkit& toolkit) : ControlImpl<Form>(toolkit, nullptr, clBtnFace) {
  RegisterClasses();
  CreateWindowExA(0, kFormClass, "",
                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
                  m_lastRect.left, m_lastRect.top, m_lastRect.right - m_lastRect.left,
                  m_lastRect.bottom - m_lastRect.top, nullptr, nullptr, Instance(),
                  static_cast<ControlCore*>(this));
  if (m_hwnd != nullptr) m_hints = std::make_unique<Hints>(m_hwnd);
}

FormImpl::~FormImpl() {
  for (ControlCore* child : m_children) child->DetachFromForm();
}

RECT FormImpl::WindowRect() const {
  RECT rect = m_lastRect;
  if (m_hwnd != nullptr) GetWindowRect(m_hwnd, &rect);
  return rect;
}

POINT FormImpl::ClientOrigin() const {
  POINT origin{0, 0};
  if (m_hwnd != nullptr) ClientToScreen(m_hwnd, &origin);
  return origin;
}

void FormImpl::SetBounds(int left, int top, int width, int height) {
  m_lastRect = {left, top, left + width, top + height};
  if (m_hwnd != nullptr) {
    SetWindowPos(m_hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void FormImpl::SetVisible(bool visible) {
  m_visible = visible;
  if (m_hwnd != nullptr) ShowWindow(m_hwnd, visible ? SW_SHOW : SW_HIDE);
}

void FormImpl::SetCaption(const std::string& caption) {
  if (m_hwnd != nullptr) SetWindowTextA(m_hwnd, caption.c_str());
}

std::string FormImpl::Caption() const {
  if (m_hwnd == nullptr) return {};
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(m_hwnd)) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextA(m_hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

void FormImpl::LookChanged() {
  Invalidate();
  for (ControlCore* child : m_children) {
    if (child->FollowsForm()) child->LookChanged();
  }
}

void FormImpl::RemoveChild(ControlCore* child) {
  m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
  if (m_activeControl == child) m_activeControl = nullptr;
}

void FormImpl::FocusEntered(ControlCore* control) {
  // Focus coming back from another window, a menu or a dialog finds the same control: no event.
  ControlCore* previous = m_activeControl;
  m_activeControl = control;
  RunFocusMove(
      previous, control, [](ControlCore& left) { left.FireExit(); },
      [](ControlCore& entered) { entered.FireEnter(); });
}

void FormImpl::SelectNext(ControlCore* from, bool forward) {
  std::vector<ControlCore*> stops;
  for (ControlCore* child : m_children) {
    if (child->IsTabStop() && child->Hwnd() != nullptr && IsWindowVisible(child->Hwnd()) &&
        IsWindowEnabled(child->Hwnd())) {
      stops.push_back(child);
    }
  }
  if (stops.empty()) return;
  std::sort(stops.begin(), stops.end(), [](ControlCore* a, ControlCore* b) {
    return TabsBefore(a->TabPosition(), b->TabPosition());
  });
  const auto it = std::find(stops.begin(), stops.end(), from);
  std::optional<std::size_t> current;
  if (it != stops.end()) current = static_cast<std::size_t>(it - stops.begin());
  const std::size_t next = NextTabStop(stops.size(), current, forward);
  stops[next]->PrepareTabEntry();
  SetFocus(stops[next]->Hwnd());
}

void FormImpl::Show(bool quitOnDestroy) {
  if (m_hwnd == nullptr) return;
  m_quitOnDestroy = quitOnDestroy;
  m_visible = true;
  ShowWindow(m_hwnd, SW_SHOWNORMAL);
  UpdateWindow(m_hwnd);
  SetForegroundWindow(m_hwnd);
  if (GetActiveWindow() != m_hwnd) SetActiveWindow(m_hwnd);
}

ControlCore* FormImpl::ComboOfList(HWND list) const {
  for (ControlCore* child : m_children) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (child->Hwnd() != nullptr && GetComboBoxInfo(child->Hwnd(), &info) &&
        info.hwndList == list) {
      return child;
    }
  }
  return nullptr;
}

LRESULT FormImpl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(m_hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, BackgroundBrush());
      return 1;
    }
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(m_hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, BackgroundBrush());
      return 0;
    }
    case WM_MOUSEMOVE:
      if (OnMouseMove) {
        const ShiftState shift = MouseShift(wParam);
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        Fire([&] { OnMouseMove(shift, x, y); });
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      MouseButton button = MouseButton::Left;
      MouseButtonOf(message, button);
      const ShiftState shift = MouseShift(wParam);
      const int x = GET_X_LPARAM(lParam);
      const int y = GET_Y_LPARAM(lParam);
      if (OnMouseUp) Fire([&] { OnMouseUp(button, shift, x, y); });
      return Default(message, wParam, lParam);
    }
    case WM_TIMER:
      if (m_hints && m_hints->Timer(wParam)) return 0;
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (m_hints) m_hints->Hide();
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(m_hwnd, focus)) m_savedFocus = focus;
        return 0;
      }
      // Back from another program or a dialog: the focus returns where it was.
      if (m_savedFocus != nullptr && IsWindow(m_savedFocus) && IsChild(m_hwnd, m_savedFocus) &&
          IsWindowVisible(m_savedFocus)) {
        SetFocus(m_savedFocus);
      } else if (GetFocus() == nullptr || !IsChild(m_hwnd, GetFocus())) {
        SetFocus(m_hwnd);
      }
      if (!m_activated) {
        m_activated = true;
        // Run once the activation is complete, not inside it.
        PostMessageA(m_hwnd, kFirstActivation, 0, 0);
      }
      return 0;
    case kFirstActivation:
      if (OnActivate) Fire([&] { OnActivate(); });
      m_activationDone = true;
      return 0;
    case WM_CLOSE:
      if (OnClose) Fire([&] { OnClose(); });
      DestroyWindow(m_hwnd);
      return 0;
    case WM_DESTROY:
      m_hints.reset();
      if (m_quitOnDestroy) PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_TAB) {
        SelectNext(m_activeControl, GetKeyState(VK_SHIFT) >= 0);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == '\t') return 0;
      break;
    case WM_COMMAND:
      if (lParam != 0) {
        if (ControlCore* control = CoreOf(reinterpret_cast<HWND>(lParam))) {
          control->Command(HIWORD(wParam));
          return 0;
        }
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
      const HWND child = reinterpret_cast<HWND>(lParam);
      ControlCore* control = CoreOf(child);
      if (control == nullptr && message == WM_CTLCOLORLISTBOX) control = ComboOfList(child);
      if (control != nullptr) {
        return reinterpret_cast<LRESULT>(control->PrepareColors(reinterpret_cast<HDC>(wParam)));
      }
      break;
    }
    case WM_SYSCOLORCHANGE:
      RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      break;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

// A control that paints the whole of itself, on screen and into WM_PRINTCLIENT's context alike;
// there is no background to erase first.
template <class Face>
class PaintedImpl : public ControlImpl<Face> {
 public:
  using ControlImpl<Face>::ControlImpl;

 protected:
  virtual void Paint(HDC dc) = 0;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(this->m_hwnd, &ps);
        Paint(dc);
        EndPaint(this->m_hwnd, &ps);
        return 0;
      }
      case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
      case WM_ERASEBKGND:
        return 1;
      default:
        return this->Default(message, wParam, lParam);
    }
  }
};

class LabelImpl final : public PaintedImpl<Label> {
 public:
  LabelImpl(Toolkit& toolkit, FormImpl* form) : PaintedImpl<Label>(toolkit, form, std::nullopt) {
    CreateChild(0, kLabelClass, 0);
    AutoSize();
  }

  // The size follows the caption, whatever was asked.
  void SetBounds(int left, int top, int, int) override {
    m_left = left;
    m_top = top;
    AutoSize();
  }
  void SetCaption(const std::string& caption) override {
    if (caption == m_caption) return;
    m_caption = caption;
    AutoSize();
    Invalidate();
  }
  std::string Caption() const override { return m_caption; }
  void LookChanged() override {
    AutoSize();
    Invalidate();
  }

 private:
  static constexpr UINT kTextFormat = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS;

  // Labels size themselves to their caption; an empty one keeps the height of a line.
  void AutoSize() {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontHandle(EffectiveFont()));
    RECT rect{0, 0, 0, 0};
    const std::string measured = m_caption.empty() ? std::string(" ") : m_caption;
    DrawTextA(dc, measured.c_str(), static_cast<int>(measured.size()), &rect,
              kTextFormat | DT_CALCRECT);
    SelectObject(dc, old);
    DeleteDC(dc);
    m_width = rect.right - rect.left;
    m_height = rect.bottom - rect.top;
    Place();
  }

  void Paint(HDC dc) override {
    RECT client;
    GetClientRect(m_hwnd, &client);
    FillRect(dc, &client, BackgroundBrush());
    HGDIOBJ old = SelectObject(dc, FontHandle(EffectiveFont()));
    SetTextColor(dc, ResolveColor(EffectiveFont().color));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, m_caption.c_str(), static_cast<int>(m_caption.size()), &client, kTextFormat);
    SelectObject(dc, old);
  }

  std::string m_caption;
};

// Press and release over the same control make a click, as with a push button.
class ClickTracker {
 public:
  // True when the message completed a click.
  bool Track(HWND hwnd, UINT message, LPARAM lParam) {
    switch (message) {
      case WM_LBUTTONDOWN:
        m_tracking = true;
        m_inside = true;
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return false;
      case WM_MOUSEMOVE:
        if (m_tracking) {
          const bool inside = Inside(hwnd, lParam);
          if (inside != m_inside) {
            m_inside = inside;
            InvalidateRect(hwnd, nullptr, FALSE);
          }
        }
        return false;
      case WM_LBUTTONUP: {
        if (!m_tracking) return false;
        const bool clicked = Inside(hwnd, lParam);
        m_tracking = false;
        m_inside = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        return clicked;
      }
      case WM_CAPTURECHANGED:
        if (m_tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
          m_tracking = false;
          m_inside = false;
          InvalidateRect(hwnd, nullptr, FALSE);
        }
        return false;
      default:
        return false;
    }
  }
  bool Pressed() const { return m_tracking && m_inside; }

 private:
  static bool Inside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&client, point) != FALSE;
  }

  bool m_tracking = false;
  bool m_inside = false;
};

// A painted control that raises OnClick for a click of the left button.
template <class Face>
class ClickableImpl : public PaintedImpl<Face> {
 public:
  using PaintedImpl<Face>::PaintedImpl;

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (m_clicks.Track(this->m_hwnd, message, lParam)) {
      if (this->OnClick) this->Fire([this] { this->OnClick(); });
      return 0;
    }
    return PaintedImpl<Face>::Handle(message, wParam, lParam);
  }
  bool Pressed() const { return m_clicks.Pressed(); }

 private:
  ClickTracker m_clicks;
};

class PanelImpl final : public ClickableImpl<Panel> {
 public:
  PanelImpl(Toolkit& toolkit, FormImpl* form) : ClickableImpl<Panel>(toolkit, form, clBtnFace) {
    CreateChild(0, kPanelClass, 0);
  }

  void SetCaption(const std::string& caption) override {
    if (caption == m_caption) return;
    m_caption = caption;
    Invalidate();
  }
  std::string Caption() const override { return m_caption; }
  void SetBorderWidth(int width) override {
    width = ClampedSize(width);
    if (width == m_borderWidth) return;
    m_borderWidth = width;
    Invalidate();
  }
  void Repaint() override {
    if (m_hwnd == nullptr) return;
    InvalidateRect(m_hwnd, nullptr, FALSE);
    UpdateWindow(m_hwnd);
  }

 private:
  // A raised bevel one pixel wide, then the border, then the caption centred in what is left.
  void Paint(HDC dc) override {
    RECT rect;
    GetClientRect(m_hwnd, &rect);
    FillRect(dc, &rect, BackgroundBrush());
    DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    InflateRect(&rect, -m_borderWidth, -m_borderWidth);
    if (m_caption.empty()) return;
    HGDIOBJ old = SelectObject(dc, FontHandle(EffectiveFont()));
    SetTextColor(dc, ResolveColor(EffectiveFont().color));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, m_caption.c_str(), static_cast<int>(m_caption.size()), &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
  }

  std::string m_caption;
  int m_borderWidth = 0;
};

// Never takes the focus: a click leaves the focused field focused, so no exit event runs.
class SpeedButtonImpl final : public ClickableImpl<SpeedButton> {
 public:
  SpeedButtonImpl(Toolkit& toolkit, FormImpl* form)
      : ClickableImpl<SpeedButton>(toolkit, form, clBtnFace) {
    CreateChild(0, kSpeedButtonClass, 0);
  }

  void SetGlyph(Picture picture) override {
    m_glyph = picture == Picture::PaletteButton ? PaletteButton() : nullptr;
    Invalidate();
  }

 private:
  void Paint(HDC dc) override {
    RECT rect;
    GetClientRect(m_hwnd, &rect);
    FillRect(dc, &rect, BackgroundBrush());
    const bool pressed = Pressed();
    DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (m_glyph == nullptr) return;
    BITMAP bitmap{};
    GetObjectA(m_glyph, sizeof(bitmap), &bitmap);
    const int offset = pressed ? 1 : 0;
    const int x = (rect.right - bitmap.bmWidth) / 2 + offset;
    const int y = (rect.bottom - bitmap.bmHeight) / 2 + offset;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, m_glyph);
    BitBlt(dc, x, y, bitmap.bmWidth, bitmap.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }

  HBITMAP m_glyph = nullptr;
};

// A picture on the form's background; its own window keeps the mouse from the form.
class ImageImpl final : public PaintedImpl<Image> {
 public:
  ImageImpl(Toolkit& toolkit, FormImpl* form) : PaintedImpl<Image>(toolkit, form, std::nullopt) {
    CreateChild(0, kImageClass, 0);
  }

  void SetPicture(Picture picture, bool stretch) override {
    m_icon = picture == Picture::ProgramImage ? ProgramImage() : nullptr;
    m_stretch = stretch;
    Invalidate();
  }

 private:
  void Paint(HDC dc) override {
    RECT rect;
    GetClientRect(m_hwnd, &rect);
    FillRect(dc, &rect, BackgroundBrush());
    if (m_icon == nullptr) return;
    const int width = m_stretch ? rect.right : 32;
    const int height = m_stretch ? rect.bottom : 32;
    DrawIconEx(dc, 0, 0, m_icon, width, height, 0, nullptr, DI_NORMAL);
  }

  HICON m_icon = nullptr;
  bool m_stretch = false;
};

// A system control that takes the focus: Tab and Shift+Tab move it round the form's tab stops,
// and its receiving the focus is a move inside the window.
template <class Face>
class TabStopImpl : public ControlImpl<Face> {
 public:
  using ControlImpl<Face>::ControlImpl;

  void SetFocus() override {
    if (this->m_hwnd != nullptr) ::SetFocus(this->m_hwnd);
  }
  bool IsTabStop() const override { return true; }

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_KEYDOWN:
        if (wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
          if (this->m_form != nullptr) this->m_form->SelectNext(this, GetKeyState(VK_SHIFT) >= 0);
          return 0;
        }
        break;
      case WM_CHAR:
        // Tab moved the focus on its key-down; its character is no input.
        if (wParam == '\t') return 0;
        break;
      case WM_SETFOCUS: {
        const LRESULT result = this->Default(message, wParam, lParam);
        if (this->m_form != nullptr) this->m_form->FocusEntered(this);
        return result;
      }
      default:
        break;
    }
    return HandleOther(message, wParam, lParam);
  }
  // The messages other than Tab and the focus.
  virtual LRESULT HandleOther(UINT message, WPARAM wParam, LPARAM lParam) {
    return this->Default(message, wParam, lParam);
  }
};

// The system's single-line edit, with its keys and characters passing the handlers first.
class EditImpl final : public TabStopImpl<Edit> {
 public:
  EditImpl(Toolkit& toolkit, FormImpl* form) : TabStopImpl<Edit>(toolkit, form, clWindow) {
    CreateChild(WS_EX_CLIENTEDGE, "EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT);
    Subclass();
    LookChanged();
  }

  void SetText(const std::string& text) override {
    if (m_hwnd == nullptr || text == Text()) return;
    SetWindowTextA(m_hwnd, text.c_str());
    // The system puts the caret before the new text; typing goes on after it.
    const auto length = static_cast<WPARAM>(text.size());
    SendMessageA(m_hwnd, EM_SETSEL, length, static_cast<LPARAM>(length));
  }
  std::string Text() const override {
    if (m_hwnd == nullptr) return {};
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(m_hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(m_hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  bool Focused() const override { return m_hwnd != nullptr && GetFocus() == m_hwnd; }
  void SelectAll() override {
    if (m_hwnd != nullptr) SendMessageA(m_hwnd, EM_SETSEL, 0, -1);
  }
  void CopyToClipboard() override {
    if (m_hwnd != nullptr) SendMessageA(m_hwnd, WM_COPY, 0, 0);
  }

  void LookChanged() override {
    if (m_hwnd == nullptr) return;
    SendMessageA(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(EffectiveFont())), TRUE);
    Invalidate();
  }
  // Tab selects the whole text before the field's enter event runs.
  void PrepareTabEntry() override { SelectAll(); }
  void FireEnter() override {
    if (OnEnter) Fire([&] { OnEnter(); });
  }
  void FireExit() override {
    if (OnExit) Fire([&] { OnExit(); });
  }

 protected:
  LRESULT HandleOther(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_KEYDOWN: {
        auto key = static_cast<std::uint16_t>(wParam);
        if (OnKeyDown) {
          const ShiftState shift = CurrentShift();
          Fire([&] { OnKeyDown(key, shift); });
        }
        if (key == 0) return 0;
        return Default(message, key, lParam);
      }
      case WM_CHAR: {
        const char ch = RunKeyPress(m_toolkit, OnKeyPress, static_cast<char>(wParam));
        if (ch == 0) return 0;
        return Default(message, static_cast<unsigned char>(ch), lParam);
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN: {
        // Wine's edit pastes the X selection on a middle click; a Windows edit ignores it.
        const LRESULT result = message == WM_MBUTTONDOWN
                                   ? DefWindowProcA(m_hwnd, message, wParam, lParam)
                                   : Default(message, wParam, lParam);
        MouseButton button = MouseButton::Left;
        MouseButtonOf(message, button);
        const ShiftState shift = MouseShift(wParam);
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        if (OnMouseDown) Fire([&] { OnMouseDown(button, shift, x, y); });
        return result;
      }
      default:
        return Default(message, wParam, lParam);
    }
  }
};

// The system's combo box in drop-down-list style: the user picks, cannot type. Selecting from
// code sends no notification, so OnChange fires on the user's pick only.
class ComboBoxImpl final : public TabStopImpl<ComboBox> {
 public:
  ComboBoxImpl(Toolkit& toolkit, FormImpl* form) : TabStopImpl<ComboBox>(toolkit, form, clWindow) {
    CreateChild(0, "COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    Subclass();
    LookChanged();
  }

  void SetItems(const std::vector<std::string>& items) override {
    if (m_hwnd == nullptr) return;
    SendMessageA(m_hwnd, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items) {
      SendMessageA(m_hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
  }
  int ItemCount() const override {
    return m_hwnd == nullptr ? 0 : static_cast<int>(SendMessageA(m_hwnd, CB_GETCOUNT, 0, 0));
  }
  std::string ItemText(int index) const override {
    if (m_hwnd == nullptr) return {};
    const LRESULT length = SendMessageA(m_hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(m_hwnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
  }
  int ItemIndex() const override {
    if (m_hwnd == nullptr) return -1;
    const LRESULT index = SendMessageA(m_hwnd, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
  }
  void SetItemIndex(int index) override {
    if (m_hwnd != nullptr) SendMessageA(m_hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  void SetItemHeight(int height) override {
    m_itemHeight = height;
    if (m_hwnd != nullptr) SendMessageA(m_hwnd, CB_SETITEMHEIGHT, 0, height);
  }
  void LookChanged() override {
    if (m_hwnd == nullptr) return;
    SendMessageA(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(EffectiveFont())), TRUE);
    if (m_itemHeight > 0) SendMessageA(m_hwnd, CB_SETITEMHEIGHT, 0, m_itemHeight);
    Place();
    Invalidate();
  }
  void Command(WORD code) override {
    if (code == CBN_SELCHANGE && OnChange) Fire([&] { OnChange(); });
  }

 protected:
  // The window's height includes the opened list; the field gets the layout's height.
  void Place() override {
    if (m_hwnd == nullptr || m_width <= 0 || m_height <= 0) return;
    MoveWindow(m_hwnd, m_left, m_top, m_width, m_height + kDropDownHeight, TRUE);
    RECT rect;
    GetWindowRect(m_hwnd, &rect);
    const LRESULT field = SendMessageA(m_hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    const int frame = (rect.bottom - rect.top) - static_cast<int>(field);
    if (field != CB_ERR && m_height - frame > 0 && rect.bottom - rect.top != m_height) {
      SendMessageA(m_hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), m_height - frame);
    }
  }

 private:
  int m_itemHeight = 0;
};

FormImpl* FormOf(Form& form) { return dynamic_cast<FormImpl*>(&form); }

}  // namespace

COLORREF ResolveColor(TColor color) {
  if (IsSystemColor(color)) return GetSysColor(SystemColorIndex(color));
  return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

ShiftState CurrentShift() {
  return {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

HWND WindowOf(Control& control) {
  auto* core = dynamic_cast<ControlCore*>(&control);
  return core != nullptr ? core->Hwnd() : nullptr;
}

Control* ControlOf(HWND window) {
  ControlCore* core = CoreOf(window);
  return core != nullptr ? &core->Self() : nullptr;
}

bool HasBeenActivated(Form& form) {
  FormImpl* impl = FormOf(form);
  return impl != nullptr && impl->Activated();
}

void ShowFormWindow(Form& form, bool quitOnDestroy) {
  if (FormImpl* impl = FormOf(form)) impl->Show(quitOnDestroy);
}

std::unique_ptr<Form> Win32Toolkit::CreateForm() { return std::make_unique<FormImpl>(*this); }
std::unique_ptr<Label> Win32Toolkit::CreateLabel(Form& parent) {
  return std::make_unique<LabelImpl>(*this, FormOf(parent));
}
std::unique_ptr<Edit> Win32Toolkit::CreateEdit(Form& parent) {
  return std::make_unique<EditImpl>(*this, FormOf(parent));
}
std::unique_ptr<Panel> Win32Toolkit::CreatePanel(Form& parent) {
  return std::make_unique<PanelImpl>(*this, FormOf(parent));
}
std::unique_ptr<SpeedButton> Win32Toolkit::CreateSpeedButton(Form& parent) {
  return std::make_unique<SpeedButtonImpl>(*this, FormOf(parent));
}
std::unique_ptr<Image> Win32Toolkit::CreateImage(Form& parent) {
  return std::make_unique<ImageImpl>(*this, FormOf(parent));
}
std::unique_ptr<ComboBox> Win32Toolkit::CreateComboBox(Form& parent) {
  return std::make_unique<ComboBoxImpl>(*this, FormOf(parent));
}

}  // namespace vermandol::tk::win32

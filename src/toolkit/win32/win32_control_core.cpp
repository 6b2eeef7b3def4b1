/*
 * Ties each control object to its window and holds what the controls' windows have in common:
 * fonts, brushes, colours, placement and message routing. A map from window handle to control is
 * the shared state; ControlWndProc looks the control up there and passes the message to Dispatch,
 * which relays it for hints and then calls the virtual Handle. What Handle does not deal with goes
 * through Default to the window's earlier procedure, or to the system's. The setters store layout
 * values and apply them to the window if there is one, so a control without a window still keeps
 * its state.
 */
#include "toolkit/win32/win32_control_core.h"

#include <windowsx.h>

#include <map>
#include <unordered_map>
#include <utility>

#include "runtime/cp1252_win32.h"
#include "toolkit/win32/win32_controls.h"
#include "toolkit/win32/win32_dpi.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace vermandol::tk::win32 {
namespace {

constexpr int kFirstControlId = 100;

// The pointers do not own their controls. An entry goes when its window is destroyed or its
// control is, whichever comes first.
std::unordered_map<HWND, ControlCore*>& Registry() {
  static std::unordered_map<HWND, ControlCore*> registry;
  return registry;
}

}  // namespace

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

ControlCore* CoreOf(HWND hwnd) {
  const auto it = Registry().find(hwnd);
  return it == Registry().end() ? nullptr : it->second;
}

HFONT FontHandle(const Font& font, int dpi) {
  static std::map<std::pair<std::string, int>, HFONT> fonts;
  // The key holds the height after scaling, so one layout height has a separate font at each DPI
  // that changes it. The colour is no part of the key: it is set on the device context when
  // painting.
  const int height = FontHeightAt(font.height, dpi);
  const auto key = std::make_pair(font.name, height);
  if (const auto it = fonts.find(key); it != fonts.end()) return it->second;
  // The face's name is a text too. The character set is that of the program's texts: the
  // default one follows the system's code page, and with it the font mapper may take a variant
  // of the face (a bitmap font's) that lacks their accented letters.
  HFONT handle = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, Wide(font.name).c_str());
  fonts.emplace(key, handle);
  return handle;
}

std::string WindowText(HWND hwnd) {
  if (hwnd == nullptr) return {};
  // One more than the length, for the terminating null that GetWindowTextW writes. For five
  // characters the buffer has six, the call returns 5, and the resize drops the null.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return FromWide(text);
}

void SetWindowTextTo(HWND hwnd, const std::string& text) {
  if (hwnd != nullptr) SetWindowTextW(hwnd, Wide(text).c_str());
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
  // Mouse messages carry flags for Shift and Control but none for Alt, so Alt comes from the key
  // state, which is negative while the key is down.
  return {(flags & MK_SHIFT) != 0, (flags & MK_CONTROL) != 0, GetKeyState(VK_MENU) < 0};
}

namespace {

int s_programIcon = 0;

}  // namespace

// Has an effect only before the first RegisterClasses, which reads the number once while
// registering the form's class.
void SetProgramIcon(int resource) { s_programIcon = resource; }

void RegisterClasses() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ControlWndProc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // These classes are registered before the icons are filled in, so only the form's class
    // carries them.
    for (const wchar_t* name : {kLabelClass, kPanelClass, kSpeedButtonClass, kImageClass}) {
      wc.lpszClassName = name;
      RegisterClassExW(&wc);
    }
    wc.lpszClassName = kFormClass;
    wc.hIcon = static_cast<HICON>(
        LoadImageW(Instance(), MAKEINTRESOURCEW(s_programIcon), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    wc.hIconSm = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(s_programIcon),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassExW(&wc);
    return true;
  }();
  (void)registered;
}

ControlCore::ControlCore(Toolkit& toolkit, FormImpl* form, Control& self,
                         std::optional<TColor> color)
    : ControlState(toolkit, form, color), m_self(self) {
  if (m_form != nullptr) m_creationIndex = m_form->AddChild(this);
}

ControlCore::~ControlCore() {
  if (m_form != nullptr) m_form->RemoveChild(this);
  if (m_hwnd != nullptr) {
    // Unregistered before DestroyWindow: the messages it sends then find no control and go to
    // DefWindowProcW, instead of calling virtual methods on an object whose derived part is
    // already gone.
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

// Needs m_hwnd, so it comes after CreateChild. The replaced procedure is kept for Default, which
// gives the system control its own behaviour.
void ControlCore::Subclass() {
  m_original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlWndProc)));
}

LRESULT ControlCore::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_original != nullptr ? CallWindowProcW(m_original, m_hwnd, message, wParam, lParam)
                               : DefWindowProcW(m_hwnd, message, wParam, lParam);
}

LRESULT ControlCore::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  // The last message a window gets, also when its parent's destruction takes it along. Default
  // still needs m_hwnd, so the handle is cleared afterwards; the destructor then has no window
  // left to destroy.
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

void ControlCore::CreateChild(DWORD exStyle, const wchar_t* className, DWORD style) {
  RegisterClasses();
  HWND parent = m_form != nullptr ? reinterpret_cast<HWND>(m_form->NativeHandle()) : nullptr;
  HWND hwnd = CreateWindowExW(
      exStyle, className, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | style, 0, 0, 0, 0, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + m_creationIndex)), Instance(),
      this);
  if (hwnd == nullptr) return;
  // A window of our own classes was attached during WM_NCCREATE, through the `this` passed above.
  // A system class such as EDIT runs its own procedure then, so it is attached here.
  if (m_hwnd == nullptr) Attach(hwnd);
  // A new child window goes below its siblings; the layout puts later controls above.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int ControlCore::Dpi() const { return m_form != nullptr ? m_form->Dpi() : kLayoutDpi; }

void ControlCore::Place() {
  if (m_hwnd == nullptr) return;
  const int dpi = Dpi();
  MoveWindow(m_hwnd, ToDevice(m_left, dpi), ToDevice(m_top, dpi), ToDevice(m_width, dpi),
             ToDevice(m_height, dpi), TRUE);
}

HBRUSH ControlCore::BackgroundBrush() {
  const COLORREF color = ResolveColor(EffectiveColor());
  // Compares the resolved colour, so a changed system colour also gets a new brush. The control
  // keeps ownership: callers must not delete the brush, and it lasts until a call finds another
  // colour.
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
  // SW_SHOWNA shows the window without activating it.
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
  // A top-level window gets WM_GETMINMAXINFO even before WM_NCCREATE; such early messages find no
  // control and take the default path below.
  if (core == nullptr && message == WM_NCCREATE) {
    core = static_cast<ControlCore*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (core != nullptr) core->Attach(hwnd);
  }
  if (core == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  // Nothing may unwind through the system's frames.
  try {
    return core->Dispatch(message, wParam, lParam);
  } catch (const std::exception& error) {
    core->Kit().ShowException(error);
    return 0;
  }
}

COLORREF ResolveColor(TColor color) {
  if (IsSystemColor(color)) return GetSysColor(SystemColorIndex(color));
  // Keeps the three colour bytes and clears the top one: 0x02123456 becomes 0x00123456.
  return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

ShiftState CurrentShift() {
  return {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

HWND WindowOf(Control& control) {
  // A cast across to the sibling base: ControlImpl derives from both the Control face and
  // ControlCore. A control that has no ControlCore gives nullptr.
  auto* core = dynamic_cast<ControlCore*>(&control);
  return core != nullptr ? core->Hwnd() : nullptr;
}

Control* ControlOf(HWND window) {
  ControlCore* core = CoreOf(window);
  return core != nullptr ? &core->Self() : nullptr;
}

}  // namespace vermandol::tk::win32

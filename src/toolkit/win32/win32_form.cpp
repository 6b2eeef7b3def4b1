#include "toolkit/win32/win32_form.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "runtime/typed_key_win32.h"
#include "toolkit/win32/win32_controls.h"
#include "toolkit/win32/win32_toolkit.h"

namespace vermandol::tk::win32 {
namespace {

// In the WM_APP range, which the system leaves to applications, so it cannot collide with a system
// message.
constexpr UINT kFirstActivation = WM_APP + 1;

}  // namespace

FormImpl::FormImpl(Toolkit& toolkit) : ControlImpl<Form>(toolkit, nullptr, clBtnFace) {
  RegisterClasses();
  // The system's default place and size, until the owner gives the window its own.
  CreateWindowExW(0, kFormClass, L"",
                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
                  CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr, Instance(),
                  static_cast<ControlCore*>(this));
  if (m_hwnd == nullptr) return;
  m_hints = std::make_unique<Hints>(m_hwnd);
  m_dpi = WindowDpi(m_hwnd);
  // The system's size stands until the owner sets the layout's.
  const RECT created = WindowRect();
  m_layout = {ToLayout(created.right - created.left, m_dpi),
              ToLayout(created.bottom - created.top, m_dpi)};
}

FormImpl::~FormImpl() {
  // The controls belong to others and may outlive the form, so they are told to drop their pointer
  // to it. DetachFromForm must not call RemoveChild, which would change the list during this loop.
  for (ControlCore* child : m_children) child->DetachFromForm();
}

// The live position while the window exists, then the bounds last given to SetBounds; moves made
// by the user are not stored there.
RECT FormImpl::WindowRect() const {
  RECT rect = m_lastRect;
  if (m_hwnd != nullptr) GetWindowRect(m_hwnd, &rect);
  return rect;
}

DevicePoint FormImpl::ClientOrigin() const {
  POINT origin{0, 0};
  if (m_hwnd != nullptr) ClientToScreen(m_hwnd, &origin);
  return {origin.x, origin.y};
}

void FormImpl::Resize(LayoutSize size) {
  m_layout = size;
  const DeviceSize outer = OuterSize();
  PlaceOuter(Left(), Top(), outer.width, outer.height);
}

void FormImpl::PlaceOuter(int left, int top, int width, int height) {
  m_lastRect = {left, top, left + width, top + height};
  if (m_hwnd == nullptr) return;
  m_placing = true;
  SetWindowPos(m_hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  m_placing = false;
}

void FormImpl::DpiChanged(int dpi, const RECT& suggested) {
  m_dpi = dpi;
  // A move of the program's own onto the other monitor ends where the program asked, one of
  // the user's where the system suggests. The size is the layout's at the new DPI (the
  // system's suggestion stretches the old device size, off by a pixel where it was rounded).
  const POINT at =
      m_placing ? POINT{m_lastRect.left, m_lastRect.top} : POINT{suggested.left, suggested.top};
  const DeviceSize outer = OuterSize();
  const bool placing = m_placing;
  m_placing = true;
  SetWindowPos(m_hwnd, nullptr, at.x, at.y, outer.width, outer.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  m_placing = placing;
  for (ControlCore* child : m_children) child->Relayout();
  RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void FormImpl::Resized(const WINDOWPOS& position) {
  if (m_placing || (position.flags & SWP_NOSIZE) != 0 || IsZoomed(m_hwnd) || IsIconic(m_hwnd))
    return;
  // The user dragged the frame: the window keeps that size, at the next DPI too.
  m_layout = {ToLayout(position.cx, m_dpi), ToLayout(position.cy, m_dpi)};
}

void FormImpl::SetVisible(bool visible) {
  m_visible = visible;
  if (m_hwnd != nullptr) ShowWindow(m_hwnd, visible ? SW_SHOW : SW_HIDE);
}

bool FormImpl::OnScreen() const {
  if (m_hwnd == nullptr || !IsWindowVisible(m_hwnd) || IsIconic(m_hwnd)) return false;
  // A window on another virtual desktop keeps its place but is cloaked: it shows nowhere. A
  // system without the attribute cloaks nothing.
  DWORD cloaked = 0;
  return FAILED(DwmGetWindowAttribute(m_hwnd, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) ||
         cloaked == 0;
}

void FormImpl::SetCaption(const std::string& caption) { SetWindowTextTo(m_hwnd, caption); }

std::string FormImpl::Caption() const { return WindowText(m_hwnd); }

void FormImpl::LookChanged() {
  Invalidate();
  for (ControlCore* child : m_children) {
    if (child->FollowsForm()) child->LookChanged();
  }
}

void FormImpl::RemoveChild(ControlCore* child) {
  m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
  // Without this the next focus move would run the exit event on a control that is gone.
  if (m_activeControl == child) m_activeControl = nullptr;
}

void FormImpl::FocusEntered(ControlCore* control) {
  // Focus coming back from another window, a menu or a dialog finds the same control: no event.
  ControlCore* previous = m_activeControl;
  // Set before the events run, so a handler that moves the focus again starts from the control
  // just entered.
  m_activeControl = control;
  RunFocusMove(
      previous, control, [](ControlCore& left) { left.FireExit(); },
      [](ControlCore& entered) { entered.FireEnter(); });
}

void FormImpl::SelectNext(ControlCore* from, bool forward) {
  std::vector<ControlCore*> stops;
  for (ControlCore* child : m_children) {
    // Hidden and disabled controls are passed over, since they cannot take the focus.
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
  // Left empty when the starting control is null or not among the stops, for example because it
  // has been hidden.
  if (it != stops.end()) current = static_cast<std::size_t>(it - stops.begin());
  const std::size_t next = NextTabStop(stops.size(), current, forward);
  // Must come before SetFocus, which sends WM_SETFOCUS at once and so runs the enter event before
  // it returns.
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
  // The system may refuse to bring the window to the foreground; it is then at least made the
  // active window of its own thread.
  if (GetActiveWindow() != m_hwnd) SetActiveWindow(m_hwnd);
}

// A combo box's opened list is a window of its own with no control attached. GetComboBoxInfo names
// the list of each combo box and fails for other controls, which are thereby skipped.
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
    case WM_GETDPISCALEDSIZE: {
      // Asked before WM_DPICHANGED: the system then suggests the rule's size, and keeps the
      // window's place under the mouse that drags it by that size.
      const DeviceSize outer = OuterSize(static_cast<int>(wParam));
      auto* size = reinterpret_cast<SIZE*>(lParam);
      size->cx = outer.width;
      size->cy = outer.height;
      return TRUE;
    }
    case WM_DPICHANGED:
      DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_WINDOWPOSCHANGED:
      Resized(*reinterpret_cast<const WINDOWPOS*>(lParam));
      break;
    case WM_MOUSEMOVE:
      if (OnMouseMove) {
        const ShiftState shift = MouseShift(wParam);
        const LocalPoint at{ToLayout(GET_X_LPARAM(lParam), m_dpi),
                            ToLayout(GET_Y_LPARAM(lParam), m_dpi)};
        Fire([&] { OnMouseMove(shift, at); });
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      MouseButton button = MouseButton::Left;
      MouseButtonOf(message, button);
      const ShiftState shift = MouseShift(wParam);
      const LocalPoint at{ToLayout(GET_X_LPARAM(lParam), m_dpi),
                          ToLayout(GET_Y_LPARAM(lParam), m_dpi)};
      if (OnMouseUp) Fire([&] { OnMouseUp(button, shift, at); });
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
        PostMessageW(m_hwnd, kFirstActivation, 0, 0);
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
      if (PreviewKey(wParam)) return 0;
      if (wParam == VK_TAB) {
        SelectNext(m_activeControl, GetKeyState(VK_SHIFT) >= 0);
        return 0;
      }
      break;
    case WM_CHAR:
      if (TakePreviewedCharacter() || wParam == '\t') return 0;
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

FormImpl* FormOf(Form& form) { return dynamic_cast<FormImpl*>(&form); }

bool HasBeenActivated(Form& form) {
  FormImpl* impl = FormOf(form);
  return impl != nullptr && impl->Activated();
}

void ShowFormWindow(Form& form, bool quitOnDestroy) {
  if (FormImpl* impl = FormOf(form)) impl->Show(quitOnDestroy);
}

bool FormImpl::PreviewKey(WPARAM key) {
  m_previewTookKey = false;
  if (!OnKeyPreview) return false;
  // The character the key types with the user's layout and the keys held now, as WM_CHAR will
  // bring it; 0 for none.
  BYTE keys[256] = {};
  const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
  const char ch = GetKeyboardState(keys) != 0
                      ? TypedCharacter(static_cast<UINT>(key), scan, keys, GetKeyboardLayout(0))
                      : '\0';
  auto code = static_cast<std::uint16_t>(key);
  const ShiftState shift = CurrentShift();
  Fire([&] { OnKeyPreview(code, ch, shift); });
  m_previewTookKey = code == 0;
  return m_previewTookKey;
}

std::unique_ptr<Form> Win32Toolkit::CreateForm() { return std::make_unique<FormImpl>(*this); }

}  // namespace vermandol::tk::win32

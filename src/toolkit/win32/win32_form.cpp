#include "toolkit/win32/win32_form.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <windowsx.h>

#include <algorithm>
#include <optional>

#include "toolkit/win32/win32_controls.h"
#include "toolkit/win32/win32_toolkit.h"

namespace vermandol::tk::win32 {
namespace {

constexpr UINT kFirstActivation = WM_APP + 1;

}  // namespace

FormImpl::FormImpl(Toolkit& toolkit) : ControlImpl<Form>(toolkit, nullptr, clBtnFace) {
  RegisterClasses();
  // The system's default place and size, until the owner gives the window its own.
  CreateWindowExA(0, kFormClass, "",
                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
                  CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr, Instance(),
                  static_cast<ControlCore*>(this));
  if (m_hwnd == nullptr) return;
  m_hints = std::make_unique<Hints>(m_hwnd);
  // Created with the layout's size, which the monitor's DPI stretches.
  m_dpi = WindowDpi(m_hwnd);
  if (m_dpi != kLayoutDpi) {
    PlaceOuter(m_lastRect.left, m_lastRect.top, ToDevice(m_lastRect.right - m_lastRect.left, m_dpi),
               ToDevice(m_lastRect.bottom - m_lastRect.top, m_dpi));
  }
}

FormImpl::~FormImpl() {
  for (ControlCore* child : m_children) child->DetachFromForm();
}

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
  PlaceOuter(Left(), Top(), ToDevice(size.width, m_dpi), ToDevice(size.height, m_dpi));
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
  RECT rect = suggested;
  // A move of the program's own onto the other monitor ends where the program asked; the size
  // is the system's, the old one at the new DPI.
  if (m_placing) OffsetRect(&rect, m_lastRect.left - rect.left, m_lastRect.top - rect.top);
  SetWindowPos(m_hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  for (ControlCore* child : m_children) child->Relayout();
  RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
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
    case WM_DPICHANGED:
      DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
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

FormImpl* FormOf(Form& form) { return dynamic_cast<FormImpl*>(&form); }

bool HasBeenActivated(Form& form) {
  FormImpl* impl = FormOf(form);
  return impl != nullptr && impl->Activated();
}

void ShowFormWindow(Form& form, bool quitOnDestroy) {
  if (FormImpl* impl = FormOf(form)) impl->Show(quitOnDestroy);
}

std::unique_ptr<Form> Win32Toolkit::CreateForm() { return std::make_unique<FormImpl>(*this); }

}  // namespace vermandol::tk::win32

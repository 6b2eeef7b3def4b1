#include "platform/win32/win32_input.h"

#include <cstddef>
#include <utility>

#include "runtime/typed_key_win32.h"

namespace vermandol::os {
namespace {

constexpr wchar_t kInputClass[] = L"VermandolInput";
constexpr UINT kWake = WM_APP + 1;

// The one object the hooks report to: a process has one platform.
Win32Input* s_input = nullptr;

LRESULT CALLBACK KeyboardHook(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION && s_input != nullptr &&
      s_input->OnKey(message, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(data))) {
    return 1;
  }
  return CallNextHookEx(nullptr, code, message, data);
}

LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION && s_input != nullptr &&
      s_input->OnMouse(message, *reinterpret_cast<const MSLLHOOKSTRUCT*>(data))) {
    return 1;
  }
  return CallNextHookEx(nullptr, code, message, data);
}

bool Down(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// 0 to 4: left, right, middle, the first and the second extra button.
std::size_t ButtonOf(WPARAM message, const MSLLHOOKSTRUCT& mouse) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return 1;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return 2;
    default:
      return HIWORD(mouse.mouseData) == XBUTTON2 ? 4 : 3;
  }
}

// The low-level hooks tell left and right modifiers apart; the window's keys do not.
std::uint16_t WindowKey(DWORD key) {
  switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return static_cast<std::uint16_t>(key);
  }
}

}  // namespace

Win32Input::Win32Input() {
  s_input = this;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Win32Input::WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kInputClass;
  RegisterClassExW(&wc);
  m_window = CreateWindowExW(0, kInputClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             wc.hInstance, nullptr);
}

Win32Input::~Win32Input() {
  Release();
  Follow(nullptr);
  if (m_window != nullptr) DestroyWindow(m_window);
  if (s_input == this) s_input = nullptr;
}

bool Win32Input::Follow(std::function<void(Point)> moved) {
  m_moved = std::move(moved);
  m_movedTo.reset();
  m_reported.reset();
  UpdateMouseHook();
  return !m_moved || m_mouseHook != nullptr;
}

bool Win32Input::Take(const SessionInput& input) {
  if (m_window == nullptr) return false;
  if (!m_input) {
    m_taken.reset();
    m_buttonsTaken.reset();
    m_wheelRest = 0;
  }
  m_input = input;
  if (m_keyboardHook == nullptr)
    m_keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleW(nullptr), 0);
  UpdateMouseHook();
  if (m_keyboardHook != nullptr && m_mouseHook != nullptr) return true;
  Release();
  return false;
}

void Win32Input::Release() {
  m_input.reset();
  m_events.clear();
  if (m_keyboardHook != nullptr) UnhookWindowsHookEx(m_keyboardHook);
  m_keyboardHook = nullptr;
  UpdateMouseHook();
}

void Win32Input::UpdateMouseHook() {
  const bool wanted = m_moved || m_input;
  if (wanted && m_mouseHook == nullptr && m_window != nullptr) {
    m_mouseHook = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, GetModuleHandleW(nullptr), 0);
  } else if (!wanted && m_mouseHook != nullptr) {
    UnhookWindowsHookEx(m_mouseHook);
    m_mouseHook = nullptr;
  }
}

// A modifier that the session took never reached the system's state of the keys. A keyboard
// tells left from right, a program that sends keys need not.
bool Win32Input::Held(int key, int left, int right) const {
  return Down(key) || m_taken[key] || m_taken[left] || m_taken[right];
}

bool Win32Input::OnKey(WPARAM message, const KBDLLHOOKSTRUCT& key) {
  if (!m_input || key.vkCode > 0xFF) return false;
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  if (!down) {
    const bool taken = m_taken[key.vkCode];
    m_taken[key.vkCode] = false;
    return taken;
  }
  // Held down before the session: its repeats and its release stay the system's.
  if (!m_taken[key.vkCode] && Down(static_cast<int>(key.vkCode))) return false;
  m_taken[key.vkCode] = true;
  Event event;
  event.key = WindowKey(key.vkCode);
  event.shift = Held(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  // The keyboard state as the user holds it, with the layout of the window they type into.
  BYTE state[256] = {};
  const auto hold = [&](int vk, bool held) {
    if (held) state[vk] = 0x80;
  };
  hold(VK_SHIFT, event.shift);
  hold(VK_CONTROL, Held(VK_CONTROL, VK_LCONTROL, VK_RCONTROL));
  hold(VK_MENU, Held(VK_MENU, VK_LMENU, VK_RMENU));
  if ((GetKeyState(VK_CAPITAL) & 1) != 0) state[VK_CAPITAL] = 1;
  const HWND foreground = GetForegroundWindow();
  const HKL layout =
      GetKeyboardLayout(foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0);
  event.typed = TypedCharacter(key.vkCode, key.scanCode, state, layout);
  m_events.push_back(event);
  Wake();
  return true;
}

bool Win32Input::OnMouse(WPARAM message, const MSLLHOOKSTRUCT& mouse) {
  switch (message) {
    case WM_MOUSEMOVE:
      if (m_moved) {
        m_movedTo = Point{static_cast<int>(mouse.pt.x), static_cast<int>(mouse.pt.y)};
        Wake();
      }
      return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      if (!m_input) return false;
      m_buttonsTaken[ButtonOf(message, mouse)] = true;
      if (message == WM_LBUTTONDOWN) {
        m_events.push_back({Event::Kind::Click});
        Wake();
      }
      return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP: {
      const std::size_t button = ButtonOf(message, mouse);
      const bool taken = m_buttonsTaken[button];
      m_buttonsTaken[button] = false;
      return taken;
    }
    case WM_MOUSEHWHEEL:
      return m_input.has_value();
    case WM_MOUSEWHEEL: {
      if (!m_input) return false;
      // Fine-grained wheels send parts of a notch: they add up.
      m_wheelRest += static_cast<short>(HIWORD(mouse.mouseData));
      const int notches = m_wheelRest / WHEEL_DELTA;
      m_wheelRest -= notches * WHEEL_DELTA;
      if (notches != 0) {
        Event event{Event::Kind::Wheel};
        event.notches = notches;
        m_events.push_back(event);
        Wake();
      }
      return true;
    }
    default:
      return false;
  }
}

void Win32Input::Wake() {
  if (m_woken || m_window == nullptr) return;
  m_woken = PostMessageW(m_window, kWake, 0, 0) != 0;
}

void Win32Input::Deliver() {
  m_woken = false;
  while (!m_events.empty() && m_input) {
    const Event event = m_events.front();
    m_events.pop_front();
    // A copy: a handler may release the input, or end the session, while it runs.
    const SessionInput input = *m_input;
    switch (event.kind) {
      case Event::Kind::Key:
        if (input.keyDown) input.keyDown(event.key, event.typed, event.shift);
        break;
      case Event::Kind::Click:
        if (input.leftClick) input.leftClick();
        break;
      case Event::Kind::Wheel:
        if (input.wheel) input.wheel(event.notches);
        break;
    }
  }
  // One report for the moves that came since the last: the pace of the messages the program
  // handles, not the mouse's. The hook's point is where the pointer goes, which the system may
  // not have reached yet when the message is handled.
  const std::optional<Point> now = std::exchange(m_movedTo, std::nullopt);
  if (!now || !m_moved || now == m_reported) return;
  m_reported = now;
  const auto report = m_moved;
  report(*now);
}

LRESULT CALLBACK Win32Input::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWake && s_input != nullptr) {
    s_input->Deliver();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace vermandol::os

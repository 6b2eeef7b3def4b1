#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "runtime/cp1252_win32.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"

namespace vermandol::os {
namespace {

// The system's text for an error code, without the line end that FormatMessage puts after it.
// Wide, as the system's language need not be in the ANSI code page's script.
std::string SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = buffer != nullptr ? FromWide(std::wstring_view(buffer, length)) : "";
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
  return text;
}

class Win32Platform final : public Platform {
 public:
  Point CursorPos() override {
    Point position;
    if (!GetCursorPos(position)) {
      const DWORD code = GetLastError();
      throw EWin32Error(Win32ErrorMessage(code, code != 0 ? SystemErrorText(code) : ""));
    }
    return position;
  }

  bool GetCursorPos(Point& position) override {
    POINT p{};
    if (!::GetCursorPos(&p)) return false;
    position = {static_cast<int>(p.x), static_cast<int>(p.y)};
    return true;
  }

  void SetCursorPos(int x, int y) override { ::SetCursorPos(x, y); }

  // The screen's device context is taken and released at every read: nothing is held
  // between ticks. A point beyond every screen gives CLR_INVALID from GetPixel itself.
  ColorRef ReadScreenPixel(int x, int y) override {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return CLR_INVALID;
    const COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return static_cast<ColorRef>(colour);
  }

  // The primary monitor's top-left corner is the origin of the screen coordinates.
  Rect PrimaryMonitor() override {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }

  // Windows' own answer to the rule of MonitorHoldingMost.
  Rect MonitorOf(const Rect& rect) override {
    const RECT wanted{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &info))
      return PrimaryMonitor();
    const RECT& m = info.rcMonitor;
    return {static_cast<int>(m.left), static_cast<int>(m.top), static_cast<int>(m.right - m.left),
            static_cast<int>(m.bottom - m.top)};
  }

  void SetTopmost(std::uintptr_t nativeWindow) override {
    SetWindowPos(reinterpret_cast<HWND>(nativeWindow), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
  }

  std::string UnavailableReason() override { return {}; }
};

}  // namespace

std::unique_ptr<Platform> CreateNativePlatform() { return std::make_unique<Win32Platform>(); }

void PrepareWindowSystem() {}

// A Windows desktop is always there for a program that the user starts.
std::string MissingDisplayReason() { return {}; }

}  // namespace vermandol::os

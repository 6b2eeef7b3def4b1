#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/overlay_reader.h"
#include "platform/platform.h"
#include "platform/win32/win32_input.h"
#include "runtime/clock.h"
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

// SPI_GETCARETTIMEOUT, of Windows 10 1709, which the headers declare only for a program that
// requires that version.
constexpr UINT kGetCaretTimeout = 0x2022;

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

  // One copy of the rectangle from the screen into memory. The system gives a pixel that lies
  // on no monitor a colour of its own: those are told from the monitors' rectangles.
  std::vector<ColorRef> ReadScreenRect(const Rect& rect) override {
    std::vector<ColorRef> colours;
    if (rect.width <= 0 || rect.height <= 0) return colours;
    const auto width = static_cast<std::size_t>(rect.width);
    colours.assign(width * static_cast<std::size_t>(rect.height), CLR_INVALID);
    const std::vector<RECT>& monitors = CachedMonitors();
    if (monitors.empty()) return colours;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = rect.width;
    info.bmiHeader.biHeight = -rect.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return colours;
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool read = false;
    if (memory != nullptr && bitmap != nullptr && bits != nullptr) {
      const HGDIOBJ old = SelectObject(memory, bitmap);
      read =
          BitBlt(memory, 0, 0, rect.width, rect.height, screen, rect.left, rect.top, SRCCOPY) != 0;
      GdiFlush();
      SelectObject(memory, old);
    }
    if (read) {
      const auto* pixels = static_cast<const std::uint32_t*>(bits);
      for (int row = 0; row < rect.height; ++row) {
        const std::int64_t y = std::int64_t{rect.top} + row;
        for (int column = 0; column < rect.width; ++column) {
          const std::int64_t x = std::int64_t{rect.left} + column;
          const bool onMonitor = std::any_of(monitors.begin(), monitors.end(), [&](const RECT& m) {
            return x >= m.left && x < m.right && y >= m.top && y < m.bottom;
          });
          if (!onMonitor) continue;
          const std::size_t at =
              static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column);
          // A DIB pixel is 0x00RRGGBB, a COLORREF 0x00BBGGRR.
          const std::uint32_t pixel = pixels[at];
          colours[at] = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
      }
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return colours;
  }

  bool FollowPointer(std::function<void(Point)> moved) override {
    if (!moved && m_input == nullptr) return false;
    return Input().Follow(std::move(moved));
  }

  bool TakeInput(const SessionInput& input) override { return Input().Take(input); }

  void ReleaseInput() override {
    if (m_input != nullptr) m_input->Release();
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

  // The user's caret timeout; none where the system has no such setting (before Windows 10
  // 1709, and under wine). A 0, whose meaning Windows does not document, counts as none.
  std::optional<std::chrono::milliseconds> CaretBlinkTimeout() override {
    DWORD timeout = 0;
    if (!SystemParametersInfoW(kGetCaretTimeout, 0, &timeout, 0) || timeout == 0)
      return std::nullopt;
    return std::chrono::milliseconds(timeout);
  }

 private:
  static constexpr auto kMonitorsKept = std::chrono::seconds(1);

  // The monitors as listed at most a second ago: a read of the loupe's square asks for them at
  // each tick and each move of the pointer, and the list costs as much as the read.
  const std::vector<RECT>& CachedMonitors() {
    const auto now = Clock::Now();
    if (m_monitors.empty() || now - m_monitorsRead > kMonitorsKept) {
      m_monitors.clear();
      EnumDisplayMonitors(
          nullptr, nullptr,
          [](HMONITOR, HDC, RECT* monitor, LPARAM found) -> BOOL {
            reinterpret_cast<std::vector<RECT>*>(found)->push_back(*monitor);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&m_monitors));
      m_monitorsRead = now;
    }
    return m_monitors;
  }

  // Made at the first use: a program that never follows the pointer nor takes the input has
  // no hook and no window for them.
  Win32Input& Input() {
    if (m_input == nullptr) m_input = std::make_unique<Win32Input>();
    return *m_input;
  }

  std::unique_ptr<Win32Input> m_input;
  std::vector<RECT> m_monitors;
  Clock::TimePoint m_monitorsRead;
};

}  // namespace

std::unique_ptr<Platform> CreateNativePlatform() { return std::make_unique<Win32Platform>(); }

// The window follows the pointer everywhere on Windows.
OverlayReader* SessionOverlayReader() { return nullptr; }

void PrepareWindowSystem() {}

// A Windows desktop is always there for a program that the user starts.
std::string MissingDisplayReason() { return {}; }

}  // namespace vermandol::os

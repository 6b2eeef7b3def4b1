#include "toolkit/win32/win32_hint.h"

#include <algorithm>
#include <map>

#include "runtime/cp1252_win32.h"
#include "toolkit/win32/win32_dpi.h"
#include "toolkit/win32/win32_module.h"

namespace vermandol::tk::win32 {
namespace {

constexpr wchar_t kHintClass[] = L"VermandolHint";
constexpr UINT_PTR kShowTimer = 0x4801;
constexpr UINT_PTR kHideTimer = 0x4802;
// In layout pixels: the box stands this far below the mouse's hot spot, clear of the arrow,
// which the system stretches by the DPI as it does the window.
constexpr int kBelowCursor = 20;
constexpr int kPaddingX = 2;
constexpr int kPaddingY = 2;

using MetricsForDpiCall = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);

// The system's font for tool tips and status bars at a DPI (Windows 10 1607 on), or at the
// system's DPI on older systems.
HFONT HintFont(int dpi) {
  static std::map<int, HFONT> fonts;
  if (const auto it = fonts.find(dpi); it != fonts.end()) return it->second;
  static const auto forDpi = [] {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 == nullptr ? nullptr
                             : reinterpret_cast<MetricsForDpiCall>(reinterpret_cast<void*>(
                                   GetProcAddress(user32, "SystemParametersInfoForDpi")));
  }();
  HFONT font = nullptr;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if ((forDpi != nullptr &&
       forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi))) ||
      SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    font = CreateFontIndirectW(&metrics.lfStatusFont);
  }
  if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts.emplace(dpi, font);
  return font;
}

// The box keeps the DPI it was shown at.
int BoxDpi(HWND box) {
  const auto dpi = static_cast<int>(GetWindowLongPtrW(box, GWLP_USERDATA));
  return dpi > 0 ? dpi : kLayoutDpi;
}

SIZE TextSize(const std::string& text, int dpi) {
  SIZE size{0, 0};
  const std::wstring wide = Wide(text);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, HintFont(dpi));
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

LRESULT CALLBACK HintWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The mouse goes to whatever lies under the box, and a click never activates it.
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rect;
      GetClientRect(hwnd, &rect);
      FillRect(dc, &rect, GetSysColorBrush(COLOR_INFOBK));
      wchar_t text[512] = {};
      const int length = GetWindowTextW(hwnd, text, 512);
      const int dpi = BoxDpi(hwnd);
      HGDIOBJ old = SelectObject(dc, HintFont(dpi));
      SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
      SetBkMode(dc, TRANSPARENT);
      TextOutW(dc, ToDevice(kPaddingX, dpi), ToDevice(kPaddingY, dpi), text, length);
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Layered and transparent, the box is passed over when the system looks for the window under the
// mouse; owned by no window, it takes no part in the z-order of the form it serves.
HWND CreateBox() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = HintWndProc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kHintClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  HWND box = CreateWindowExW(
      WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT,
      kHintClass, L"", WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr, Instance(), nullptr);
  if (box != nullptr) SetLayeredWindowAttributes(box, 0, 255, LWA_ALPHA);
  return box;
}

}  // namespace

Hints::Hints(HWND timerWindow) : m_timerWindow(timerWindow) {}

Hints::~Hints() {
  KillTimer(m_timerWindow, kShowTimer);
  KillTimer(m_timerWindow, kHideTimer);
  if (m_box != nullptr) DestroyWindow(m_box);
}

void Hints::Relay(HWND window, const std::string& text, UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
      Track(window, text);
      return;
    case WM_MOUSELEAVE:
      if (window != m_control) return;
      KillTimer(m_timerWindow, kShowTimer);
      Hide();
      m_control = nullptr;
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      KillTimer(m_timerWindow, kShowTimer);
      Hide();
      m_cancelled = true;
      return;
    default:
      return;
  }
}

void Hints::Track(HWND window, const std::string& text) {
  if (window != m_control) {
    KillTimer(m_timerWindow, kShowTimer);
    Hide();
    m_control = window;
    m_text = text;
    m_cancelled = false;
    if (!text.empty()) {
      TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, window, 0};
      TrackMouseEvent(&leave);
    }
  }
  if (m_text.empty() || m_cancelled || Shown() != nullptr) return;
  // Every move starts the wait again: the hint comes when the mouse rests.
  SetTimer(m_timerWindow, kShowTimer, GetDoubleClickTime(), nullptr);
}

bool Hints::Timer(UINT_PTR id) {
  if (id != kShowTimer && id != kHideTimer) return false;
  KillTimer(m_timerWindow, id);
  if (id == kHideTimer) {
    Hide();
    m_cancelled = true;
    return true;
  }
  POINT cursor;
  if (m_control != nullptr && GetCursorPos(&cursor) && WindowFromPoint(cursor) == m_control) {
    Show();
  }
  return true;
}

void Hints::Show() {
  if (m_box == nullptr) m_box = CreateBox();
  if (m_box == nullptr) return;
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  // At the DPI of the control's window, which is the form's.
  const int dpi = WindowDpi(m_control);
  SetWindowLongPtrW(m_box, GWLP_USERDATA, dpi);
  const SIZE text = TextSize(m_text, dpi);
  RECT frame{0, 0, text.cx + 2 * ToDevice(kPaddingX, dpi), text.cy + 2 * ToDevice(kPaddingY, dpi)};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;

  // Kept on the mouse's monitor: pushed left at its right edge, above the mouse at its bottom.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& area = monitor.rcMonitor;
  int x = std::max<int>(area.left, std::min<int>(cursor.x, area.right - width));
  int y = cursor.y + ToDevice(kBelowCursor, dpi);
  if (y + height > area.bottom) y = cursor.y - height - ToDevice(2, dpi);

  SetWindowTextW(m_box, Wide(m_text).c_str());
  SetWindowPos(m_box, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(m_box, nullptr, TRUE);
  UpdateWindow(m_box);
  // Ten times the wait before showing, as the system's tool tips stay.
  SetTimer(m_timerWindow, kHideTimer, GetDoubleClickTime() * 10, nullptr);
}

void Hints::Hide() {
  KillTimer(m_timerWindow, kHideTimer);
  if (Shown() != nullptr) ShowWindow(m_box, SW_HIDE);
}

HWND Hints::Shown() const { return m_box != nullptr && IsWindowVisible(m_box) ? m_box : nullptr; }

}  // namespace vermandol::tk::win32

#include <dwmapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/cp1252_win32.h"
#include "toolkit/win32/win32_dpi.h"
#include "toolkit/win32/win32_module.h"
#include "toolkit/win32/win32_toolkit.h"

namespace vermandol::tk::win32 {
namespace {

constexpr wchar_t kOverlayClass[] = L"VermandolOverlay";
// The first build of Windows 10 2004 (those of Windows 7 and 8 lie below 10000). Before it the
// exclusion from capture means WDA_MONITOR, which shows the window black in every capture
// instead of leaving it out.
constexpr DWORD kExclusionBuild = 19041;

class OverlayImpl;

// The overlays on the screen, which the low-level mouse hook looks at.
std::vector<OverlayImpl*>& Shown() {
  static std::vector<OverlayImpl*> shown;
  return shown;
}
HHOOK s_mouseHook = nullptr;

DWORD SystemBuild() {
  using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
  // Unlike GetVersionEx, told the system's own version whatever the manifest says.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto call = ntdll == nullptr ? nullptr
                                     : reinterpret_cast<RtlGetVersionCall>(reinterpret_cast<void*>(
                                           GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return call != nullptr && call(&version) == 0 ? version.dwBuildNumber : 0;
}

LRESULT CALLBACK OverlayMouseHook(int code, WPARAM message, LPARAM data);

// A popup that is never activated, has no task-bar entry and stays above the other windows.
// It is not layered: the system excludes no layered window from capture. A click cannot pass
// through a window that is not layered, so the window steps aside before a button or the wheel
// reaches it: the low-level mouse hook hides it before the system looks for the window under
// the pointer, which then is the one below.
class OverlayImpl final : public Overlay {
 public:
  // The title names the window for the tools that list them; no frame shows it.
  explicit OverlayImpl(const std::string& title) {
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &OverlayImpl::WndProc;
      wc.hInstance = Instance();
      wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
      wc.lpszClassName = kOverlayClass;
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    m_hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kOverlayClass,
                             Wide(title).c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             Instance(), this);
    if (m_hwnd == nullptr) return;
    if (SystemBuild() >= kExclusionBuild) {
      m_exclusion = SetWindowDisplayAffinity(m_hwnd, WDA_EXCLUDEFROMCAPTURE)
                        ? CaptureExclusion::Granted
                        : CaptureExclusion::Refused;
    }
  }

  ~OverlayImpl() override {
    Unlist();
    if (m_hwnd != nullptr) DestroyWindow(m_hwnd);
  }

  double FactorAt(int x, int y) const override {
    return win32::FactorAt(MonitorDpiAt(POINT{x, y}));
  }

  void SetPicture(const PixelImage& picture) override {
    m_width = picture.width;
    m_height = picture.height;
    m_pixels = picture.pixels;
    m_pixels.resize(static_cast<std::size_t>(std::max(m_width, 0)) *
                    static_cast<std::size_t>(std::max(m_height, 0)));
    if (m_hwnd == nullptr || !m_shown) return;
    InvalidateRect(m_hwnd, nullptr, FALSE);
    UpdateWindow(m_hwnd);
  }

  void Place(int left, int top) override {
    if (m_hwnd == nullptr || m_width <= 0 || m_height <= 0) return;
    // Device pixels: the program is aware of each monitor's DPI, so nothing is stretched.
    SetWindowPos(m_hwnd, HWND_TOPMOST, left, top, m_width, m_height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_shown = true;
    m_stepped = false;
    List();
    // Drawn now, so that the screen shows it as soon as it stands there.
    UpdateWindow(m_hwnd);
  }

  void Hide() override {
    if (m_hwnd != nullptr && m_shown) ShowWindow(m_hwnd, SW_HIDE);
    m_shown = false;
    Unlist();
  }

  Rect Covered() const override {
    RECT rect{};
    if (m_hwnd == nullptr || !m_shown || m_stepped || !GetWindowRect(m_hwnd, &rect)) return {};
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  }

  void Settle() override {
    GdiFlush();
    // The compositor has shown the windows' last state once its next frame is out.
    BOOL composed = FALSE;
    if (SUCCEEDED(DwmIsCompositionEnabled(&composed)) && composed) DwmFlush();
  }

  HWND Window() const { return m_hwnd; }
  CaptureExclusion Exclusion() const { return m_exclusion; }

  // A button goes down or the wheel turns at the point: out of its way, if it lies there.
  void StepAsideFrom(POINT point) {
    RECT rect{};
    if (m_stepped || !GetWindowRect(m_hwnd, &rect) || !PtInRect(&rect, point)) return;
    SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_stepped = true;
  }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<OverlayImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
      case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT:
        if (self != nullptr) {
          self->Paint();
          return 0;
        }
        break;
      // Its size is its picture's, which the program draws for the monitor's factor.
      case WM_DPICHANGED:
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  // The picture 1:1, its pixels 0xAARRGGBB as a 32-bit DIB holds them.
  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    if (m_width > 0 && m_height > 0) {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = m_width;
      info.bmiHeader.biHeight = -m_height;  // top-down
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(m_width), static_cast<DWORD>(m_height), 0, 0,
                        0, static_cast<UINT>(m_height), m_pixels.data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(m_hwnd, &ps);
  }

  // Shown overlays are watched by one low-level mouse hook, there only while one is shown.
  void List() {
    auto& shown = Shown();
    if (std::find(shown.begin(), shown.end(), this) == shown.end()) shown.push_back(this);
    if (s_mouseHook == nullptr)
      s_mouseHook = SetWindowsHookExW(WH_MOUSE_LL, OverlayMouseHook, Instance(), 0);
  }
  void Unlist() {
    auto& shown = Shown();
    shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
    if (shown.empty() && s_mouseHook != nullptr) {
      UnhookWindowsHookEx(s_mouseHook);
      s_mouseHook = nullptr;
    }
  }

  HWND m_hwnd = nullptr;
  std::vector<std::uint32_t> m_pixels;
  int m_width = 0;
  int m_height = 0;
  bool m_shown = false;
  // Hidden for a click or the wheel; shown again where it is placed next.
  bool m_stepped = false;
  CaptureExclusion m_exclusion = CaptureExclusion::NotOffered;
};

// Runs on the thread of the windows for every mouse event of the system, before the system
// looks for the window under the pointer: quick, and it lets every event through.
LRESULT CALLBACK OverlayMouseHook(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION) {
    switch (message) {
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_XBUTTONDOWN:
      case WM_MOUSEWHEEL:
      case WM_MOUSEHWHEEL: {
        const POINT at = reinterpret_cast<const MSLLHOOKSTRUCT*>(data)->pt;
        for (OverlayImpl* overlay : Shown()) overlay->StepAsideFrom(at);
        break;
      }
      default:
        break;
    }
  }
  return CallNextHookEx(nullptr, code, message, data);
}

}  // namespace

std::unique_ptr<Overlay> Win32Toolkit::CreateOverlay() {
  return std::make_unique<OverlayImpl>(m_title);
}

HWND WindowOf(const Overlay& overlay) {
  const auto* impl = dynamic_cast<const OverlayImpl*>(&overlay);
  return impl != nullptr ? impl->Window() : nullptr;
}

CaptureExclusion CaptureExclusionOf(const Overlay& overlay) {
  const auto* impl = dynamic_cast<const OverlayImpl*>(&overlay);
  return impl != nullptr ? impl->Exclusion() : CaptureExclusion::NotOffered;
}

}  // namespace vermandol::tk::win32

#include "toolkit/win32/win32_dpi.h"

#include <cstdint>

#include "toolkit/control_rules.h"

namespace vermandol::tk::win32 {
namespace {

// From shellscalingapi.h, which older SDKs lack.
constexpr int kEffectiveDpi = 0;
using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

template <class Call>
Call Lookup(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  if (module == nullptr) module = LoadLibraryW(library);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The monitor's own DPI (Windows 8.1 on), else the system's.
int MonitorDpi(HMONITOR monitor) {
  static const auto forMonitor = Lookup<GetDpiForMonitorCall>(L"shcore.dll", "GetDpiForMonitor");
  if (forMonitor != nullptr && monitor != nullptr) {
    UINT x = 0;
    UINT y = 0;
    if (SUCCEEDED(forMonitor(monitor, kEffectiveDpi, &x, &y)) && x > 0) return static_cast<int>(x);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : kLayoutDpi;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLayoutDpi;
}

}  // namespace

double FactorAt(int dpi) { return static_cast<double>(dpi) / kLayoutDpi; }

int ToDevice(int layout, int dpi) { return DeviceLength(layout, FactorAt(dpi)); }

int FontHeightAt(int layoutHeight, int dpi) {
  return static_cast<int>(static_cast<std::int64_t>(layoutHeight) * dpi / kLayoutDpi);
}

int ToLayout(int device, int dpi) { return LayoutLength(device, FactorAt(dpi)); }

int WindowDpi(HWND window) {
  static const auto forWindow = Lookup<GetDpiForWindowCall>(L"user32.dll", "GetDpiForWindow");
  if (forWindow != nullptr && window != nullptr) {
    if (const UINT dpi = forWindow(window); dpi > 0) return static_cast<int>(dpi);
  }
  return MonitorDpi(window != nullptr ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                      : nullptr);
}

int MonitorDpiAt(POINT point) {
  return MonitorDpi(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
}

}  // namespace vermandol::tk::win32

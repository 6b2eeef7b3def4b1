#pragma once
#include <windows.h>

// The window is laid out in pixels of a 96-dpi screen and stands on a monitor of its own DPI:
// lengths go from one to the other here, and nowhere else (see toolkit.h's coordinates).
namespace vermandol::tk::win32 {

inline constexpr int kLayoutDpi = 96;

// The factor by which a monitor of `dpi` stretches the layout.
double FactorAt(int dpi);
// A layout length or position in device pixels at `dpi`: the nearest whole pixel, a half away
// from zero, so that a whole factor gives an exact multiple.
int ToDevice(int layout, int dpi);
// A font's height (negative: of its characters) at `dpi`: towards zero, as GDI's fonts have
// whole heights only and a taller one would push its text beyond the stretched layout.
int FontHeightAt(int layoutHeight, int dpi);
// A device length or position at `dpi` in layout pixels, the nearest.
int ToLayout(int device, int dpi);

// The DPI of the monitor the window stands on: GetDpiForWindow (Windows 10 1607 on), its
// monitor's (GetDpiForMonitor, Windows 8.1 on), else the system's; the older systems lack the
// newer calls, which are looked up when first needed.
int WindowDpi(HWND window);
// The DPI of the monitor that holds the point (the nearest when none does), else the system's.
int MonitorDpiAt(POINT point);

}  // namespace vermandol::tk::win32

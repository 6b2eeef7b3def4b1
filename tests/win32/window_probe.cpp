#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Reads what the user sees of the picker for the end-to-end tests under wine, where X11 tools
// see only wine's X windows. The picker's window counts once it is shown and activated (its
// caption is no longer the layout's).
//   origin  the screen position of its client area: "x y"
//   rect    its window rectangle as Windows has it: "left top width height"
//   inside  its client area's size and how far its shown controls reach into it, in client
//           coordinates: "width height right bottom"
//   box     the text of the message box it shows, once one is up
//   pointer x y   moves the mouse pointer through wine, the picker not needed
//   close   closes it as its close button does
namespace {

// Polls for up to 30 seconds.
template <class Find>
HWND WaitFor(Find find) {
  for (int i = 0; i < 300; ++i) {
    if (HWND window = find()) return window;
    Sleep(100);
  }
  return nullptr;
}

HWND Picker() {
  HWND window = FindWindowA("VermandolForm", nullptr);
  char caption[128] = {};
  if (window != nullptr) GetWindowTextA(window, caption, sizeof(caption));
  if (window != nullptr && IsWindowVisible(window) && std::strncmp(caption, "Zatovik", 7) == 0) {
    return window;
  }
  return nullptr;
}

struct Reach {
  HWND parent;
  RECT extent;
};

BOOL CALLBACK ExtendByChild(HWND child, LPARAM data) {
  auto* reach = reinterpret_cast<Reach*>(data);
  if (GetParent(child) != reach->parent || !IsWindowVisible(child)) return TRUE;
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, reach->parent, reinterpret_cast<POINT*>(&rect), 2);
  reach->extent.right = std::max(reach->extent.right, rect.right);
  reach->extent.bottom = std::max(reach->extent.bottom, rect.bottom);
  return TRUE;
}

HWND MessageBoxWindow() {
  HWND box = FindWindowA("#32770", "Vermandol");
  return box != nullptr && IsWindowVisible(box) ? box : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "origin";
  if (std::strcmp(command, "pointer") == 0 && argc == 4) {
    return SetCursorPos(std::atoi(argv[2]), std::atoi(argv[3])) ? 0 : 1;
  }
  if (std::strcmp(command, "box") == 0) {
    const HWND box = WaitFor(MessageBoxWindow);
    if (box == nullptr) {
      std::fprintf(stderr, "window_probe: no message box\n");
      return 1;
    }
    // The box's text lies in its static control, whose id is -1.
    char text[512] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
    std::printf("%s\n", text);
    return 0;
  }
  const HWND window = WaitFor(Picker);
  if (window == nullptr) {
    std::fprintf(stderr, "window_probe: the picker's window did not appear\n");
    return 1;
  }
  if (std::strcmp(command, "close") == 0) {
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  if (std::strcmp(command, "rect") == 0) {
    RECT rect{};
    GetWindowRect(window, &rect);
    std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
    return 0;
  }
  if (std::strcmp(command, "inside") == 0) {
    RECT client{};
    GetClientRect(window, &client);
    Reach reach{window, {0, 0, 0, 0}};
    EnumChildWindows(window, ExtendByChild, reinterpret_cast<LPARAM>(&reach));
    std::printf("%ld %ld %ld %ld\n", client.right, client.bottom, reach.extent.right,
                reach.extent.bottom);
    return 0;
  }
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::printf("%ld %ld\n", origin.x, origin.y);
  return 0;
}

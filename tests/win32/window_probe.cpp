#include <windows.h>

#include <cstdio>
#include <cstring>

// Finds the picker's window for the end-to-end test under wine, once it is shown and activated
// (its caption is no longer the layout's). "origin" prints the screen position of its client
// area; "close" closes it as its close button does.
int main(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "origin";
  HWND window = nullptr;
  for (int i = 0; i < 300; ++i) {
    window = FindWindowA("VermandolForm", nullptr);
    char caption[128] = {};
    if (window != nullptr) GetWindowTextA(window, caption, sizeof(caption));
    if (window != nullptr && IsWindowVisible(window) && std::strncmp(caption, "Zatovik", 7) == 0) {
      break;
    }
    window = nullptr;
    Sleep(100);
  }
  if (window == nullptr) {
    std::fprintf(stderr, "window_probe: the picker's window did not appear\n");
    return 1;
  }
  if (std::strcmp(command, "close") == 0) {
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::printf("%ld %ld\n", origin.x, origin.y);
  return 0;
}

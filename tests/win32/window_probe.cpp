#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/utf8_win32.h"

// Reads what the user sees of the picker for the end-to-end tests under wine, where X11 tools
// see only wine's X windows. Texts are read through the wide functions, as the system shows
// them whatever its code page, and printed in UTF-8. The picker's window counts once it is shown
// and activated (its caption is no longer the layout's).
//   origin  the screen position of its client area: "x y"
//   rect    its window rectangle as Windows has it: "left top width height"
//   inside  its client area's size and how far its shown controls reach into it, in client
//           coordinates: "width height right bottom"
//   box     the text of the message box it shows, once one is up
//   texts   the texts it shows: its caption, then each child window's text and a list's items,
//           one a line in the order of the windows
//   pointer x y   moves the mouse pointer through wine, the picker not needed
//   codepage      the system's ANSI code page that wine gives, the picker not needed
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

std::string Utf8(const wchar_t* text, int length) {
  return vermandol::Utf8FromWide({text, static_cast<std::size_t>(std::max(length, 0))});
}

// A window's text; asked of the window itself, as a control of another process keeps its own.
std::string Text(HWND window) {
  wchar_t text[512] = {};
  const auto length =
      static_cast<int>(SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text)));
  return Utf8(text, length);
}

HWND Picker() {
  HWND window = FindWindowW(L"VermandolForm", nullptr);
  if (window != nullptr && IsWindowVisible(window) && Text(window).rfind("Zatovik", 0) == 0) {
    return window;
  }
  return nullptr;
}

void PrintTexts(HWND window) {
  std::printf("%s\n", Text(window).c_str());
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (lstrcmpiW(name, L"COMBOBOX") != 0) {
      std::printf("%s\n", Text(child).c_str());
      continue;
    }
    const auto count = static_cast<int>(SendMessageW(child, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t item[128] = {};
      const auto length = static_cast<int>(SendMessageW(child, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                                        reinterpret_cast<LPARAM>(item)));
      std::printf("%s\n", Utf8(item, length).c_str());
    }
  }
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
  HWND box = FindWindowW(L"#32770", L"Vermandol");
  return box != nullptr && IsWindowVisible(box) ? box : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "origin";
  if (std::strcmp(command, "pointer") == 0 && argc == 4) {
    return SetCursorPos(std::atoi(argv[2]), std::atoi(argv[3])) ? 0 : 1;
  }
  if (std::strcmp(command, "codepage") == 0) {
    std::printf("%u\n", GetACP());
    return 0;
  }
  if (std::strcmp(command, "box") == 0) {
    const HWND box = WaitFor(MessageBoxWindow);
    if (box == nullptr) {
      std::fprintf(stderr, "window_probe: no message box\n");
      return 1;
    }
    // The box's text lies in its static control, whose id is -1.
    std::printf("%s\n", Text(GetDlgItem(box, 0xFFFF)).c_str());
    return 0;
  }
  const HWND window = WaitFor(Picker);
  if (window == nullptr) {
    std::fprintf(stderr, "window_probe: the picker's window did not appear\n");
    return 1;
  }
  if (std::strcmp(command, "close") == 0) {
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  if (std::strcmp(command, "texts") == 0) {
    PrintTexts(window);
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

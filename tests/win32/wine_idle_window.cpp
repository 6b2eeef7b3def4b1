#include <windows.h>

// Keeps one hidden window open for as long as the tests run under wine: wine's desktop process
// then stays up between the test programs instead of starting again for each.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  CreateWindowExA(0, "STATIC", "vermandol idle", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance,
                  nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}

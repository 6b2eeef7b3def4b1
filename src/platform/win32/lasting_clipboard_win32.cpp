#include <windows.h>

#include <cstring>
#include <string>

#include "platform/lasting_clipboard.h"
#include "runtime/utf8_win32.h"

namespace vermandol::os {
namespace {

// Windows keeps what a program put on the clipboard after it ends.
class Win32LastingClipboard final : public LastingClipboard {
 public:
  std::string Keep(const std::string& utf8) override {
    const std::wstring wide = WideFromUtf8(utf8);
    // With its terminating null, which the clipboard's text format ends with.
    const SIZE_T bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return "mémoire insuffisante pour le presse-papiers";
    std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
    GlobalUnlock(memory);
    // An owner window: with none, EmptyClipboard leaves an owner that SetClipboardData refuses.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    // Another program may hold the clipboard for a moment.
    bool open = false;
    for (int attempt = 0; attempt < 10 && !(open = OpenClipboard(owner)); ++attempt) Sleep(50);
    std::string error;
    if (!open) {
      error = "le presse-papiers est occupé par un autre programme";
    } else {
      EmptyClipboard();
      if (SetClipboardData(CF_UNICODETEXT, memory) != nullptr)
        memory = nullptr;
      else
        error = "le presse-papiers a refusé le texte";
      CloseClipboard();
    }
    if (memory != nullptr) GlobalFree(memory);
    if (owner != nullptr) DestroyWindow(owner);
    return error;
  }
};

}  // namespace

std::unique_ptr<LastingClipboard> PrepareLastingClipboard() {
  return std::make_unique<Win32LastingClipboard>();
}

}  // namespace vermandol::os

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

#include "app/console.h"
#include "runtime/utf8_win32.h"

namespace vermandol {
namespace {

HANDLE g_output = nullptr;
HANDLE g_error = nullptr;

bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

void Write(HANDLE handle, std::string_view utf8) {
  if (!Usable(handle)) return;
  DWORD mode = 0;
  // A console shows UTF-16 whatever its code page; a file or a pipe gets the bytes.
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = WideFromUtf8(utf8);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  DWORD written = 0;
  WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv + (argc > 0 ? 1 : 0), argv + argc};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

void AttachParentConsole() {
  // Handles that the caller redirected (a pipe, a file) are inherited and kept as they are.
  g_output = GetStdHandle(STD_OUTPUT_HANDLE);
  g_error = GetStdHandle(STD_ERROR_HANDLE);
  if (Usable(g_output) && Usable(g_error)) return;
  // Refused with ERROR_ACCESS_DENIED when the process has a console already, which serves.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return;
  HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (!Usable(g_output)) g_output = console;
  if (!Usable(g_error)) g_error = console;
}

void WriteOutput(std::string_view utf8) { Write(g_output, utf8); }

void WriteError(std::string_view utf8) { Write(g_error, utf8); }

}  // namespace vermandol

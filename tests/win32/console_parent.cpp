#include <windows.h>

#include <cstdio>
#include <string>

// Starts the command line that follows as a console's user does, and ends with its status.
// With --no-handles the child gets no standard handles at all, as a windowed program started
// from cmd: it finds its output only through the console it attaches to.
int wmain(int argc, wchar_t** argv) {
  int first = 1;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (argc > 1 && std::wstring(argv[1]) == L"--no-handles") {
    startup.dwFlags = STARTF_USESTDHANDLES;
    first = 2;
  }
  if (argc <= first) return 120;
  std::wstring command;
  for (int i = first; i < argc; ++i) {
    if (i > first) command += L' ';
    command += argv[i];
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    // Wine refuses a start now and then under load: the error tells that from a fault of ours.
    std::fprintf(stderr, "console_parent: CreateProcessW failed, error %lu\n", GetLastError());
    return 121;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 122;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

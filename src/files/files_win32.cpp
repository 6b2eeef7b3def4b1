#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/file_system.h"
#include "files/state_folder.h"
#include "runtime/utf8_win32.h"

namespace vermandol {

std::filesystem::path DefaultUserStateDir() {
  const wchar_t* localAppData = ::_wgetenv(L"LOCALAPPDATA");
  if (localAppData != nullptr && localAppData[0] != L'\0')
    return std::filesystem::path(localAppData);
  return {};
}

namespace files {

// Through the system's conversions: the C++ library would read a narrow path in the C
// locale, byte by byte.
std::filesystem::path PathFromUtf8(std::string_view utf8) { return {WideFromUtf8(utf8)}; }

std::string PathToUtf8(const std::filesystem::path& path) { return Utf8FromWide(path.native()); }

bool CanReplaceFile(const std::filesystem::path& file) {
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) return false;
  // Opened for writing, as a rewrite in place would open it: a file another process holds open
  // for writing, or one the access rights keep from us, is not replaced either.
  const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

bool CanWriteFolder(const std::filesystem::path& folder) {
  // Access rights are too involved to predict; trying is the reliable answer.
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  const std::filesystem::path probe =
      dir / (L".vermandol-probe-" + std::to_wstring(::GetCurrentProcessId()));
  const HANDLE handle =
      ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

std::FILE* CreateNewFile(const std::filesystem::path& path, bool& exists) {
  const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  exists = handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS;
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    ::DeleteFileW(path.c_str());
    return nullptr;
  }
  std::FILE* file = ::_fdopen(fd, "wb");
  if (file == nullptr) {
    ::_close(fd);
    ::DeleteFileW(path.c_str());
  }
  return file;
}

std::uint64_t CurrentProcessId() { return ::GetCurrentProcessId(); }

void CopyAccess(std::FILE*, const std::filesystem::path&) {
  // The file replaced is writable (checked before), and a new file inherits the folder's
  // access rights, which is what the old file had too.
}

bool FlushToDisk(std::FILE* file) {
  return std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0;
}

bool MoveOver(const std::filesystem::path& temp, const std::filesystem::path& target) {
  return ::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool ProcessIsRunning(std::uint64_t id) {
  if (id > MAXDWORD) return false;
  const HANDLE process =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  // No such process; a process that may not be looked at still runs.
  if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool running = !::GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

LockHandle OpenLockFile(const std::filesystem::path& path) {
  // Shared in every way: the lock, not the sharing mode, keeps the holders apart.
  const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return handle == INVALID_HANDLE_VALUE ? kNoLockHandle : reinterpret_cast<LockHandle>(handle);
}

bool TryLock(LockHandle handle) {
  OVERLAPPED start{};
  return ::LockFileEx(reinterpret_cast<HANDLE>(handle),
                      LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start) != 0;
}

void CloseLockFile(LockHandle handle) {
  if (handle == kNoLockHandle) return;
  // Closing releases the lock too, but only once the system gets round to it.
  OVERLAPPED start{};
  ::UnlockFileEx(reinterpret_cast<HANDLE>(handle), 0, 1, 0, &start);
  ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace files
}  // namespace vermandol

#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX kill, not in <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "files/file_system.h"
#include "files/state_folder.h"

namespace vermandol {

std::filesystem::path DefaultUserStateDir() {
  return UserStateDirFrom(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

namespace files {

std::filesystem::path PathFromUtf8(std::string_view utf8) { return {std::string(utf8)}; }

std::string PathToUtf8(const std::filesystem::path& path) { return path.native(); }

bool CanReplaceFile(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return false;
  return ::access(file.c_str(), W_OK) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool CanWriteFolder(const std::filesystem::path& folder) {
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::FILE* CreateNewFile(const std::filesystem::path& path, bool& exists) {
  // 0666 so that the umask decides a new file's bits, as it would for a plain create.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  exists = fd < 0 && errno == EEXIST;
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    ::unlink(path.c_str());
  }
  return file;
}

std::uint64_t CurrentProcessId() { return static_cast<std::uint64_t>(::getpid()); }

void CopyAccess(std::FILE* temp, const std::filesystem::path& original) {
  struct stat info {};
  if (::stat(original.c_str(), &info) != 0) return;
  const int fd = ::fileno(temp);
  // Only the superuser may give the file away; for anybody else this fails and changes nothing.
  if (::geteuid() == 0) (void)!::fchown(fd, info.st_uid, info.st_gid);
  (void)::fchmod(fd, info.st_mode & 07777);
}

bool FlushToDisk(std::FILE* file) { return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0; }

bool MoveOver(const std::filesystem::path& temp, const std::filesystem::path& target) {
  return ::rename(temp.c_str(), target.c_str()) == 0;
}

bool ProcessIsRunning(std::uint64_t id) {
  const auto pid = static_cast<pid_t>(id);
  if (pid <= 0 || static_cast<std::uint64_t>(pid) != id) return false;
  // Signal 0 only asks: another user's process answers that it may not be signalled.
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

LockHandle OpenLockFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  return fd < 0 ? kNoLockHandle : fd;
}

// flock, not fcntl: its lock belongs to the open file, so two holders in one process exclude
// each other too, and closing another descriptor of the file does not drop it.
bool TryLock(LockHandle handle) {
  while (::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) != 0)
    if (errno != EINTR) return false;
  return true;
}

void CloseLockFile(LockHandle handle) {
  if (handle != kNoLockHandle) ::close(static_cast<int>(handle));
}

}  // namespace files
}  // namespace vermandol

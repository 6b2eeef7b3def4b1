#include "files/file_lock.h"

#include "runtime/clock.h"

namespace vermandol {
namespace {

// Another holder keeps the lock for one read and one write of a small file.
constexpr std::chrono::milliseconds kRetryEvery{10};

}  // namespace

std::unique_ptr<FileLock> FileLock::Take(const std::filesystem::path& lockFile,
                                         std::chrono::milliseconds patience) {
  const files::LockHandle handle = files::OpenLockFile(lockFile);
  if (handle == files::kNoLockHandle) return nullptr;
  const Clock::TimePoint deadline = Clock::Now() + patience;
  while (!files::TryLock(handle)) {
    if (Clock::Now() >= deadline) {
      files::CloseLockFile(handle);
      return nullptr;
    }
    Clock::Pause(kRetryEvery);
  }
  return std::unique_ptr<FileLock>(new FileLock(handle));
}

FileLock::~FileLock() { files::CloseLockFile(m_handle); }

}  // namespace vermandol

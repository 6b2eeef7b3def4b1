#pragma once
#include <chrono>
#include <filesystem>
#include <memory>

#include "files/file_system.h"

namespace vermandol {

// An exclusive lock on a lock file, held by one holder at a time across processes (flock on
// POSIX, LockFileEx on Windows); released when the holder is destroyed or its process ends.
class FileLock {
 public:
  // Takes the lock of `lockFile`, created when missing, waiting for another holder to release it
  // at most `patience` (on the program's clock); null when it cannot be taken.
  static std::unique_ptr<FileLock> Take(const std::filesystem::path& lockFile,
                                        std::chrono::milliseconds patience);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(files::LockHandle handle) : m_handle(handle) {}
  files::LockHandle m_handle;
};

}  // namespace vermandol

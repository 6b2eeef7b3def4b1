#include "history/history_file.h"

#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "files/file_lock.h"
#include "files/replace_file.h"
#include "files/state_folder.h"

namespace vermandol {
namespace fs = std::filesystem;
namespace {

// A hundred entries take about 4 KB; a file far larger was not written by the picker, and only
// its start is read.
constexpr std::size_t kMaxRead = 1 << 20;
// Another picker holds the lock for one read and one write of a small file.
constexpr std::chrono::milliseconds kLockPatience{1000};

// The file's bytes; empty for a missing file, nothing when it is there but cannot be read.
std::optional<std::string> ReadBytes(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return std::string();
  if (error || !fs::is_regular_file(status)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(kMaxRead, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

fs::path LockPath(const fs::path& path) {
  fs::path lock = path;
  lock += ".lock";
  return lock;
}

// Replaces the file's content under the lock with what `change` makes of its entries.
template <class Change>
bool ChangeHistoryFile(const fs::path& path, bool createMissing, Change&& change) {
  try {
    if (path.empty()) return false;
    const fs::path target = FollowLinks(path);
    std::error_code error;
    const bool exists = fs::exists(fs::status(target, error));
    if (!exists && !createMissing) return true;
    if (!exists && target.has_parent_path()) fs::create_directories(target.parent_path(), error);
    const std::unique_ptr<FileLock> lock = FileLock::Take(LockPath(path), kLockPatience);
    if (lock == nullptr) return false;
    const std::optional<std::string> bytes = ReadBytes(target);
    if (!bytes) return false;
    std::vector<HistoryEntry> entries = ParseHistory(*bytes);
    change(entries);
    return ReplaceFileContent(target, FormatHistory(entries), exists) == ReplaceResult::Replaced;
  } catch (...) {
    return false;
  }
}

}  // namespace

fs::path DefaultHistoryPath() {
  const fs::path state = DefaultUserStateDir();
  return state.empty() ? state : state / "vermandol" / "history";
}

HistoryRead ReadHistoryFile(const fs::path& path) {
  try {
    // Under the writers' lock where it can be taken: Windows refuses to rename a file over one
    // that a reader holds open. A folder that takes no lock file is read all the same.
    std::error_code error;
    std::unique_ptr<FileLock> lock;
    if (fs::exists(path, error)) lock = FileLock::Take(LockPath(path), kLockPatience);
    const std::optional<std::string> bytes = ReadBytes(path);
    if (!bytes) return {{}, false};
    return {ParseHistory(*bytes), true};
  } catch (...) {
    return {{}, false};
  }
}

bool AddToHistoryFile(const fs::path& path, const HistoryEntry& capture) {
  return ChangeHistoryFile(path, true,
                           [&capture](std::vector<HistoryEntry>& e) { AddCapture(e, capture); });
}

bool ClearHistoryFile(const fs::path& path) {
  return ChangeHistoryFile(path, false, [](std::vector<HistoryEntry>& e) { e.clear(); });
}

}  // namespace vermandol

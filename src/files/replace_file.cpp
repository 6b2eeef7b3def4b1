#include "files/replace_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "files/file_system.h"

namespace vermandol {
namespace fs = std::filesystem;
namespace {

// Symbolic links nested deeper than this are taken for a loop.
constexpr int kMaxLinkDepth = 40;

// The process id in the name of a temporary file that a write of `target` makes,
// "<name>.<pid>-<n>.tmp"; false for any other name.
bool LeftoverProcessId(const fs::path::string_type& name, const fs::path& target,
                       std::uint64_t& pid) {
  using Char = fs::path::value_type;
  const fs::path::string_type prefix = target.filename().native() + Char('.');
  const fs::path::string_type suffix = {Char('.'), Char('t'), Char('m'), Char('p')};
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const auto isDigit = [](Char c) { return c >= Char('0') && c <= Char('9'); };
  const auto middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const std::size_t dash = middle.find(Char('-'));
  if (dash == 0 || dash == fs::path::string_type::npos || dash + 1 == middle.size() || dash > 10 ||
      !std::all_of(middle.begin(), middle.begin() + static_cast<std::ptrdiff_t>(dash), isDigit) ||
      !std::all_of(middle.begin() + static_cast<std::ptrdiff_t>(dash) + 1, middle.end(), isDigit))
    return false;
  pid = 0;
  for (std::size_t i = 0; i < dash; ++i)
    pid = pid * 10 + static_cast<std::uint64_t>(middle[i] - Char('0'));
  return true;
}

// A new temporary file beside `target`, open for binary writing, under the name that
// LeftoverProcessId reads; its path in `tempPath`. Null when no file can be created there.
std::FILE* CreateTempFileBeside(const fs::path& target, fs::path& tempPath) {
  static unsigned counter = 0;
  const std::string pid = std::to_string(files::CurrentProcessId());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = target;
    candidate += "." + pid + "-" + std::to_string(++counter) + ".tmp";
    bool exists = false;
    std::FILE* file = files::CreateNewFile(candidate, exists);
    if (file != nullptr) {
      tempPath = candidate;
      return file;
    }
    if (!exists) return nullptr;
  }
  return nullptr;
}

// A write cut short (the process killed between making its temporary file and renaming it)
// leaves the temporary file behind; those of processes that run no more are removed.
void RemoveLeftovers(const fs::path& target) {
  try {
    std::error_code error;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::uint64_t pid = 0;
      if (!LeftoverProcessId(it->path().filename().native(), target, pid)) continue;
      std::error_code statusError;
      if (!fs::is_regular_file(it->symlink_status(statusError))) continue;
      if (files::ProcessIsRunning(pid)) continue;
      fs::remove(it->path(), statusError);
    }
  } catch (...) {
    // Leftovers that cannot be removed stay; the write goes on.
  }
}

}  // namespace

fs::path FollowLinks(const fs::path& path) {
  fs::path current = path;
  std::error_code error;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    if (!fs::is_symlink(fs::symlink_status(current, error))) break;
    const fs::path target = fs::read_symlink(current, error);
    if (error) break;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current;
}

ReplaceResult ReplaceFileContent(const fs::path& target, std::string_view content,
                                 bool keepAccess) {
  try {
    RemoveLeftovers(target);
    fs::path temp;
    std::FILE* file = CreateTempFileBeside(target, temp);
    if (file == nullptr) return ReplaceResult::NoTemporaryFile;
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    if (keepAccess) files::CopyAccess(file, target);
    written = files::FlushToDisk(file) && written;
    written = std::fclose(file) == 0 && written;
    if (written && files::MoveOver(temp, target)) return ReplaceResult::Replaced;
    std::error_code error;
    fs::remove(temp, error);
  } catch (...) {
    // A path that cannot be spelt or a folder that cannot be read: nothing was replaced.
  }
  return ReplaceResult::Failed;
}

}  // namespace vermandol

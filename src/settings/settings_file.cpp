#include "settings/settings_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

#include "settings/settings_platform.h"

namespace vermandol {
namespace fs = std::filesystem;
namespace {

constexpr char kCR = '\r';
constexpr char kEndOfData = '\x1a';
// Symbolic links nested deeper than this are taken for a loop.
constexpr int kMaxLinkDepth = 40;

std::string OverLimitMessage() {
  return " max_parametre = " + std::to_string(max_parametre) +
         "\n augmenter ce nombre dans le source...";
}

// The start of the file, up to the end of line `lines` or the end of the data; a file that
// is missing, no regular file or unreadable gives nothing.
std::string ReadHead(const fs::path& path, int lines) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string data;
  char buffer[4096];
  int lineEnds = 0;
  while (in) {
    in.read(buffer, sizeof buffer);
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    const std::string_view chunk(buffer, static_cast<std::size_t>(got));
    data.append(chunk);
    if (chunk.find(kEndOfData) != std::string_view::npos) break;
    lineEnds += static_cast<int>(std::count(chunk.begin(), chunk.end(), kCR));
    if (lineEnds >= lines) break;
  }
  return data;
}

// The file a path stands for: a link is written through, not replaced by a plain file.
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

// The way of a folder where no new file can be made but the settings file itself can be
// written: rewritten where it stands. An interrupted write can cut it short, but without a
// temporary file beside it this is the only way the setting is kept at all.
void RewriteInPlace(const fs::path& target, const std::string& content) {
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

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
  const std::string pid = std::to_string(settings_platform::CurrentProcessId());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = target;
    candidate += "." + pid + "-" + std::to_string(++counter) + ".tmp";
    bool exists = false;
    std::FILE* file = settings_platform::CreateNewFile(candidate, exists);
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
      if (settings_platform::ProcessIsRunning(pid)) continue;
      fs::remove(it->path(), statusError);
    }
  } catch (...) {
    // Leftovers that cannot be removed stay; the write goes on.
  }
}

void WriteWhole(const fs::path& target, const std::string& content, bool replacing) {
  namespace os = settings_platform;
  RemoveLeftovers(target);
  fs::path temp;
  std::FILE* file = CreateTempFileBeside(target, temp);
  if (file == nullptr) {
    if (replacing) RewriteInPlace(target, content);
    return;
  }
  bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  if (replacing) os::CopyAccess(file, target);
  written = os::FlushToDisk(file) && written;
  written = std::fclose(file) == 0 && written;
  if (!written || !os::MoveOver(temp, target)) {
    std::error_code error;
    fs::remove(temp, error);
  }
}

}  // namespace

std::vector<std::string> ParseSettingLines(std::string_view bytes, int maxLines) {
  std::vector<std::string> lines;
  if (maxLines <= 0) return lines;
  const std::size_t end = std::min(bytes.find(kEndOfData), bytes.size());
  std::size_t pos = 0;
  while (pos < end && lines.size() < static_cast<std::size_t>(maxLines)) {
    std::size_t cr = bytes.find(kCR, pos);
    if (cr == std::string_view::npos || cr > end) cr = end;
    lines.emplace_back(bytes.substr(pos, cr - pos));
    pos = cr;
    if (pos < end) {
      ++pos;
      if (pos < end && bytes[pos] == '\n') ++pos;
    }
  }
  return lines;
}

std::string FormatSettingLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (std::size_t i = 0; i < static_cast<std::size_t>(max_parametre); ++i) {
    if (i < lines.size()) bytes += lines[i];
    bytes += "\r\n";
  }
  return bytes;
}

std::string ReadSettingLine(const fs::path& path, int n) {
  if (n < 1) return {};
  try {
    std::vector<std::string> lines = ParseSettingLines(ReadHead(path, n), n);
    if (lines.size() < static_cast<std::size_t>(n)) return {};
    return std::move(lines[static_cast<std::size_t>(n) - 1]);
  } catch (...) {
    // Settings that cannot be read are no settings.
    return {};
  }
}

void WriteSettingLine(const std::string& text, const fs::path& path, int n,
                      const OverLimitReporter& overLimit) {
  if (n > max_parametre) {
    if (overLimit) overLimit(OverLimitMessage());
    return;
  }
  if (n < 1) return;
  try {
    const fs::path target = FollowLinks(path);
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    const bool replacing = fs::exists(status);
    if (replacing && (!fs::is_regular_file(status) || !settings_platform::CanReplaceFile(target))) {
      return;
    }

    std::vector<std::string> lines =
        ParseSettingLines(ReadHead(target, max_parametre), max_parametre);
    lines.resize(max_parametre);
    lines[static_cast<std::size_t>(n) - 1] = text;
    const std::string content = FormatSettingLines(lines);

    if (!replacing && target.has_parent_path()) {
      // The per-user folder does not exist before the first write.
      fs::create_directories(target.parent_path(), error);
    }
    WriteWhole(target, content, replacing);
  } catch (...) {
    // A write that cannot be done leaves the file as it was, without a word.
  }
}

bool IsDigitsOnly(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

fs::path SettingsPathBeside(const fs::path& executable) {
  const fs::path::string_type name = executable.filename().native();
  const std::size_t dot = name.rfind(static_cast<fs::path::value_type>('.'));
  fs::path settingsName = dot == fs::path::string_type::npos ? name : name.substr(0, dot);
  settingsName += ".ini";
  fs::path result = executable;
  result.replace_filename(settingsName);
  return result;
}

fs::path ResolveSettingsPath(const fs::path& executable, const fs::path& configDir) {
  fs::path beside = SettingsPathBeside(executable);
  if (configDir.empty() || settings_platform::CanWriteFolder(executable.parent_path())) {
    return beside;
  }
  // In a folder the user cannot write (an installed program), a file there is the user's only
  // when the user can write it: one that an administrator's run left behind would stand for
  // every user's settings and silently refuse their choices.
  if (settings_platform::CanReplaceFile(beside)) return beside;
  return configDir / "vermandol" / beside.filename();
}

}  // namespace vermandol

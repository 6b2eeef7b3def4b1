#include "settings/settings_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include "files/file_system.h"
#include "files/replace_file.h"

namespace vermandol {
namespace fs = std::filesystem;
namespace {

constexpr char kCR = '\r';
constexpr char kEndOfData = '\x1a';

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

// The way of a folder where no new file can be made but the settings file itself can be
// written: rewritten where it stands. An interrupted write can cut it short, but without a
// temporary file beside it this is the only way the setting is kept at all.
void RewriteInPlace(const fs::path& target, const std::string& content) {
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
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
    if (replacing && (!fs::is_regular_file(status) || !files::CanReplaceFile(target))) {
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
    if (ReplaceFileContent(target, content, replacing) == ReplaceResult::NoTemporaryFile &&
        replacing)
      RewriteInPlace(target, content);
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
  if (configDir.empty() || files::CanWriteFolder(executable.parent_path())) {
    return beside;
  }
  // In a folder the user cannot write (an installed program), a file there is the user's only
  // when the user can write it: one that an administrator's run left behind would stand for
  // every user's settings and silently refuse their choices.
  if (files::CanReplaceFile(beside)) return beside;
  return configDir / "vermandol" / beside.filename();
}

}  // namespace vermandol

#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vermandol {

inline constexpr int max_parametre = 20;

// The lines of the settings data: CR or CR LF ends a line, a lone LF is an ordinary
// character, character 26 ends the data, a last line without a line end is a line.
// At most `maxLines` lines are returned.
std::vector<std::string> ParseSettingLines(std::string_view bytes, int maxLines);
// The 20 lines, each followed by CR LF: missing lines are written empty, lines after the 20th
// are left out.
std::string FormatSettingLines(const std::vector<std::string>& lines);

// Text of line n (from 1); empty when the file is missing, unreadable or shorter.
std::string ReadSettingLine(const std::filesystem::path& path, int n);

// Called with the over-limit message when a line number above max_parametre is written.
using OverLimitReporter = std::function<void(const std::string& message)>;

// Replaces line n, keeping the file at 20 lines. Never throws; a file that cannot be written
// is left exactly as it was. The new content goes to a temporary file in the same folder that
// is renamed over the old one, so an interrupted write never loses the settings; the temporary
// files that interrupted writes of processes no longer running left there are removed.
void WriteSettingLine(const std::string& text, const std::filesystem::path& path, int n,
                      const OverLimitReporter& overLimit = {});

// At least one character, all of them '0' to '9'.
bool IsDigitsOnly(std::string_view text);

// The executable's path with everything from the last '.' of its file name replaced by
// ".ini" (appended when the name has none).
std::filesystem::path SettingsPathBeside(const std::filesystem::path& executable);

// Where the settings live: beside the executable when its folder can be written, or when a
// file the user can write stands there; else in the per-user configuration folder
// (`configDir`/vermandol/).
std::filesystem::path ResolveSettingsPath(const std::filesystem::path& executable,
                                          const std::filesystem::path& configDir);

// The per-user configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config on Linux; %APPDATA% on Windows. Empty when the environment names none.
std::filesystem::path DefaultUserConfigDir();

}  // namespace vermandol

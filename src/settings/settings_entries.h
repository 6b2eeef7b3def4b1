#pragma once
#include <string>
#include <string_view>

namespace vermandol {

// The entries of the settings file, one per line.
enum class SettingId { CaptureDelay, View, Scheme, ZoomIndex, Loupe, LoupeZoom };

struct SettingEntry {
  SettingId id;
  int line;
  // Takes the place of a stored text that `accepts` rejects.
  std::string_view defaultText;
  bool (*accepts)(std::string_view text);
};

// The texts of the view and scheme entries.
inline constexpr std::string_view kCompactView = "mini";
inline constexpr std::string_view kFullView = "maxi";
inline constexpr std::string_view kDarkScheme = "sombre";
inline constexpr std::string_view kLightScheme = "clair";
// The loupe's entry when it is shown; empty when not. Any other text means not shown, and is
// left as it stands until the user switches the loupe.
inline constexpr std::string_view kLoupeShown = "loupe";

// The entry of an id; the entries are declared together, in the order of their lines.
const SettingEntry& GetSettingEntry(SettingId id);

// The stored text when its entry accepts it, else the entry's default.
std::string AcceptedOrDefault(SettingId id, std::string stored);

// The capture delay in seconds that a text of milliseconds spells. Throws EConvertError for a
// text that is no number, and for one whose seconds do not fit a double.
double CaptureDelaySeconds(std::string_view milliseconds, char decimalSeparator);

}  // namespace vermandol

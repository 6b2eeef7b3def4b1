#include "settings/settings_entries.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "loupe/loupe_layout.h"
#include "runtime/convert.h"
#include "runtime/exceptions.h"
#include "settings/settings_file.h"

namespace vermandol {
namespace {

// Digits only, and a number the delay can take: a line of thousands of digits passes the
// digits test but no conversion, and must fall back to the default instead of stopping the
// start-up half-way.
bool IsStoredDelay(std::string_view text) {
  if (!IsDigitsOnly(text)) return false;
  try {
    CaptureDelaySeconds(text, '.');
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

bool IsView(std::string_view text) { return text == kCompactView || text == kFullView; }

bool IsScheme(std::string_view text) { return text == kDarkScheme || text == kLightScheme; }

bool IsZoomIndex(std::string_view text) {
  return text.size() == 1 && text[0] >= '0' && text[0] <= '4';
}

bool IsLoupeSwitch(std::string_view text) { return text.empty() || text == kLoupeShown; }

// The zoom as the program writes it: a whole number in the zoom's range, without leading zeros.
bool IsLoupeZoom(std::string_view text) {
  if (!IsDigitsOnly(text) || text.size() > 2 || text[0] == '0') return false;
  const int zoom = StrToInt(text);
  return zoom >= kMinZoom && zoom <= kMaxZoom;
}

constexpr std::array<SettingEntry, 6> kEntries{{
    {SettingId::CaptureDelay, 1, "2000", IsStoredDelay},
    {SettingId::View, 2, kFullView, IsView},
    {SettingId::Scheme, 3, kLightScheme, IsScheme},
    {SettingId::ZoomIndex, 4, "0", IsZoomIndex},
    {SettingId::Loupe, 5, "", IsLoupeSwitch},
    {SettingId::LoupeZoom, 6, "8", IsLoupeZoom},
}};
// Looked up by their id's value.
static_assert(kEntries[static_cast<int>(SettingId::CaptureDelay)].id == SettingId::CaptureDelay);
static_assert(kEntries[static_cast<int>(SettingId::View)].id == SettingId::View);
static_assert(kEntries[static_cast<int>(SettingId::Scheme)].id == SettingId::Scheme);
static_assert(kEntries[static_cast<int>(SettingId::ZoomIndex)].id == SettingId::ZoomIndex);
static_assert(kEntries[static_cast<int>(SettingId::Loupe)].id == SettingId::Loupe);
static_assert(kEntries[static_cast<int>(SettingId::LoupeZoom)].id == SettingId::LoupeZoom);

}  // namespace

const SettingEntry& GetSettingEntry(SettingId id) { return kEntries[static_cast<int>(id)]; }

std::string AcceptedOrDefault(SettingId id, std::string stored) {
  const SettingEntry& entry = GetSettingEntry(id);
  if (entry.accepts(stored)) return stored;
  return std::string(entry.defaultText);
}

double CaptureDelaySeconds(std::string_view milliseconds, char decimalSeparator) {
  const long double seconds = StrToFloat(milliseconds, decimalSeparator) / 1000;
  // Beyond the double range the delay would turn into infinity; reject it as no number.
  if (!(std::fabs(seconds) <= std::numeric_limits<double>::max())) {
    throw EConvertError("'" + std::string(milliseconds) +
                        "' n'est pas une valeur en virgule flottante correcte");
  }
  return static_cast<double>(seconds);
}

}  // namespace vermandol

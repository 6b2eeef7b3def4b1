#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vermandol::os {

// The integer setting `name` in the _XSETTINGS_SETTINGS property of an XSETTINGS manager
// (freedesktop.org's XSETTINGS format, which GNOME's settings daemon and other desktops' serve
// to X11 and XWayland clients): nothing when the data holds no integer of that name, or stops
// short of a well-formed setting before it.
std::optional<std::int32_t> XSettingsInteger(std::span<const std::uint8_t> data,
                                             std::string_view name);

}  // namespace vermandol::os

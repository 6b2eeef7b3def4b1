#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "platform/x11/xsettings.h"

// The XSETTINGS reader on any property an X client could set: it reads nothing beyond the data,
// and a setting it finds stays found whatever follows it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> property(data, size);
  const std::optional<std::int32_t> found =
      vermandol::os::XSettingsInteger(property, "Net/CursorBlinkTimeout");
  if (!found) return 0;
  std::vector<std::uint8_t> longer(data, data + size);
  longer.insert(longer.end(), {0xFF, 0x00, 0x7F, 0x01});
  if (vermandol::os::XSettingsInteger(longer, "Net/CursorBlinkTimeout") != found) std::abort();
  return 0;
}

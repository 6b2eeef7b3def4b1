#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_file.h"

// The settings reader: never more lines than asked, never a line end or character 26 inside
// a line, and the writer's bytes read back as the same lines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines =
      vermandol::ParseSettingLines(bytes, vermandol::max_parametre);
  if (lines.size() > static_cast<std::size_t>(vermandol::max_parametre)) std::abort();
  for (const auto& line : lines) {
    if (line.find_first_of("\r\x1a") != std::string::npos) std::abort();
  }

  const std::string written = vermandol::FormatSettingLines(lines);
  std::vector<std::string> expected = lines;
  expected.resize(vermandol::max_parametre);
  if (vermandol::ParseSettingLines(written, vermandol::max_parametre) != expected) std::abort();
  return 0;
}

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "colour/parse.h"
#include "runtime/exceptions.h"

// The decimal notation's parser and the field splitter under it: any text either gives a colour
// with a clear top byte or raises one of the program's own errors.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const vermandol::ColorRef colour = vermandol::ParseRgbText(text);
    if ((colour >> 24) != 0) std::abort();
  } catch (const vermandol::EConvertError&) {
  }

  if (size >= 2) {
    const auto index = static_cast<std::uint8_t>(data[0]);
    const char separator = static_cast<char>(data[1]);
    if (separator != '"') {
      const std::string field = vermandol::ExtractField(text.substr(2), index, separator);
      if (field.size() > size) std::abort();
      if (!field.empty() && (field.front() == ' ' || field.back() == ' ')) std::abort();
    }
  }
  return 0;
}

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/convert.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"

// The integer conversion: what it accepts reads back the same from its decimal and its
// hexadecimal writing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::int32_t value = vermandol::StrToInt(text);
    if (vermandol::StrToInt(vermandol::FormatIntWidth(value, 12)) != value) std::abort();
    const std::string hex = "$" + vermandol::FormatHex(static_cast<std::uint32_t>(value), 1);
    if (vermandol::StrToInt(hex) != value) std::abort();
  } catch (const vermandol::EConvertError&) {
  }
  return 0;
}

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/convert.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"

// The floating-point conversion and "%3.1f": the first byte picks the decimal separator, the
// rest is the text. A value written with one decimal reads back within about half a tenth
// (the 18-digit step may add a little).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  long double value = 0;
  try {
    value = vermandol::StrToFloat(text, separator);
  } catch (const vermandol::EConvertError&) {
    return 0;
  }
  if (!std::isfinite(value)) std::abort();
  const double seconds = static_cast<double>(value);
  const std::string written = vermandol::FormatFixed31(seconds, separator);
  if (written.size() < 3) std::abort();
  if (std::isfinite(seconds) && std::fabs(seconds) < 1e15) {
    const long double back = vermandol::StrToFloat(written, separator);
    if (std::fabs(back - static_cast<long double>(seconds)) > 0.0501L) std::abort();
  }
  return 0;
}

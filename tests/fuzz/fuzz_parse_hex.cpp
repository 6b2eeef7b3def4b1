#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "colour/notation.h"
#include "colour/parse.h"
#include "runtime/exceptions.h"

// The hexadecimal notation's parser: a text it accepts is written back the same, upper case.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const vermandol::ColorRef colour = vermandol::ParseHexText(text);
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (vermandol::HexText(colour) != upper) std::abort();
  } catch (const vermandol::Exception&) {
  }
  return 0;
}

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/cp1252.h"

// The conversions of texts that other programs hand over (the clipboard's UTF-16, UTF-8 from
// the toolkit): any input gives one byte at most per code unit, and what they give converts
// back and forth unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vermandol;
  std::u16string utf16(size / 2, u'\0');
  for (std::size_t i = 0; i < utf16.size(); ++i)
    utf16[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  const std::string fromUtf16 = Utf16ToCp1252(utf16);
  if (fromUtf16.size() > utf16.size()) std::abort();
  if (Utf16ToCp1252(Cp1252ToUtf16(fromUtf16)) != fromUtf16) std::abort();

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string fromUtf8 = Utf8ToCp1252(bytes);
  if (fromUtf8.size() > bytes.size()) std::abort();
  if (Utf8ToCp1252(Cp1252ToUtf8(fromUtf8)) != fromUtf8) std::abort();
  if (Utf16ToCp1252(Cp1252ToUtf16(bytes)) != bytes) std::abort();
  return 0;
}

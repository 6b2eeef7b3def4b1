#pragma once
#include <string>
#include <string_view>

#include "runtime/cp1252.h"

// The program's texts at the Windows boundary. The ANSI functions would read the bytes in the
// system's code page, which is Windows-1252 only on western systems: every text goes through
// the wide functions, converted here.
namespace vermandol {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 code unit");

inline std::wstring Wide(std::string_view cp1252) {
  const std::u16string utf16 = Cp1252ToUtf16(cp1252);
  return {utf16.begin(), utf16.end()};
}

inline std::string FromWide(std::wstring_view wide) {
  return Utf16ToCp1252(std::u16string(wide.begin(), wide.end()));
}

}  // namespace vermandol

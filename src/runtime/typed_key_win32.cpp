/*
 * The system translates a key press to UTF-16, and only a lone resulting unit goes on to be
 * narrowed to one Windows-1252 byte.
 */
#include "runtime/typed_key_win32.h"

#include <string>
#include <string_view>

#include "runtime/cp1252.h"

namespace vermandol {
namespace {

// ToUnicodeEx's flag that keeps the keyboard's state, dead keys included.
constexpr UINT kKeepKeyboardState = 1U << 2;

}  // namespace

char Cp1252CharacterOf(wchar_t unit) {
  const auto code = static_cast<char16_t>(unit);
  if (code < 0x20 || code == 0x7F || (code >= 0xD800 && code < 0xE000)) return 0;
  const std::string bytes = Utf16ToCp1252(std::u16string_view(&code, 1));
  return bytes.size() == 1 ? bytes[0] : '?';
}

char TypedCharacter(UINT virtualKey, UINT scanCode, const BYTE* keyState, HKL layout) {
  wchar_t typed[4] = {};
  const int count =
      ToUnicodeEx(virtualKey, scanCode, keyState, typed, 4, kKeepKeyboardState, layout);
  // A dead key gives a negative count and a key that types several units gives 2 or more; both end
  // as 0.
  return count == 1 ? Cp1252CharacterOf(typed[0]) : '\0';
}

}  // namespace vermandol

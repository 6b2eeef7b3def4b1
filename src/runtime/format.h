#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vermandol {

// "%3.1f": 18 significant digits first, then one decimal, half away from zero.
std::string FormatFixed31(double value, char decimalSeparator);
// "%*d": right-aligned in `width` characters; a longer number is written whole.
std::string FormatIntWidth(std::int32_t value, int width);
// Upper-case hexadecimal of the 32-bit pattern, at least `minDigits` digits ("%.6x").
std::string FormatHex(std::uint32_t value, int minDigits);

// The text the default error display shows: a full stop is appended when the message is not
// empty and its last character's code is above that of '.'.
std::string ErrorDisplayText(std::string_view message);

// The operating system error message: "Erreur Win32.  Code : %d." LF and the system's text,
// or "Une fonction de l'API Win32 a échoué" when there is no code (Windows-1252).
std::string Win32ErrorMessage(std::uint32_t code, std::string_view systemText);

}  // namespace vermandol

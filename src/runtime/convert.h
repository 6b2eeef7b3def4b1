#pragma once
#include <cstdint>
#include <string_view>

namespace vermandol {

// Integer conversion: leading spaces only, optional sign, decimal in the signed 32-bit range,
// or a $, x, X, 0x, 0X prefix with up to 8 significant hexadecimal digits taken as a 32-bit
// pattern. Throws EConvertError "'%s' n'est pas une valeur entière correcte".
std::int32_t StrToInt(std::string_view text);

// Floating-point conversion: spaces around, sign, fraction with `decimalSeparator`, exponent,
// the 80-bit extended range. Throws EConvertError
// "'%s' n'est pas une valeur en virgule flottante correcte".
long double StrToFloat(std::string_view text, char decimalSeparator);

// Nearest signed 32-bit integer, an exact half to the even neighbour. Values beyond the range
// saturate at its ends; NaN gives 0.
std::int32_t RoundHalfEven(long double value);

}  // namespace vermandol

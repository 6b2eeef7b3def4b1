#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "colour/colorref.h"

namespace vermandol {

// Only the space character (32) is trimmed.
std::string TrimTrailingSpaces(std::string_view text);
std::string TrimLeadingSpaces(std::string_view text);
// Field `index` (from 1) between separators, trimmed of spaces; empty when there is none.
// The double quote is the routine's marker and is never a separator.
std::string ExtractField(std::string_view text, std::uint8_t index, char separator);

// Decimal notation "r,g,b" to a colour; empty text or a leading '#' gives black.
// Throws EConvertError for the first field that is not an integer.
ColorRef ParseRgbText(std::string_view text);
// "#RRGGBB" to a colour. Throws Exception (format) or EConvertError (a pair).
ColorRef ParseHexText(std::string_view text);

}  // namespace vermandol

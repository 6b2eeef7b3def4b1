#pragma once
#include <optional>
#include <string_view>

#include "colour/colorref.h"

namespace vermandol {

// A colour written in any notation the picker prints or reads: #0C05C8, 0C05C8 (either case),
// 12,5,200 and « 12,  5,200», rgb(12 5 200), hsl(242 95% 40%), oklch(0.381 0.257 265.4). Spaces
// around it are ignored; inside a function, commas may stand for the spaces. A colour of
// oklch(...) outside sRGB is clipped to it. Empty for any other text, and for channels outside
// 0 to 255, percentages outside 0 to 100 %, an Oklab lightness outside 0 to 1 or a negative
// chroma.
std::optional<ColorRef> ReadColour(std::string_view text);

// The notations ReadColour takes, by example, for messages.
inline constexpr std::string_view kReadableNotations =
    "#0C05C8, 0C05C8, 12,5,200, rgb(12 5 200), hsl(242 95% 40%), oklch(0.381 0.257 265.4)";

}  // namespace vermandol

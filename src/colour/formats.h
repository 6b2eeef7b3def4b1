#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "colour/colorref.h"

namespace vermandol {

// The notations a picked colour can be written in for scripts and style sheets.
enum class ColourFormat { Hex, HexBare, Rgb, Css, Hsl, Oklch };

// The format a name stands for ("hex", "hex-bare", "rgb", "css", "hsl", "oklch").
std::optional<ColourFormat> ColourFormatNamed(std::string_view name);
// The names above, separated by ", ", for messages and the usage text.
std::string ColourFormatNames();

// The colour in `format`, with a dot as decimal separator whatever the locale:
// #0C05C8, 0C05C8, 12,5,200, rgb(12 5 200), hsl(242 95% 40%), oklch(0.381 0.257 265.4).
std::string FormatColour(ColorRef colour, ColourFormat format);

}  // namespace vermandol

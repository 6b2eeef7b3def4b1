#pragma once
#include <string>

#include "colour/colorref.h"

namespace vermandol {

// "%3d,%3d,%3d" of red, green and blue: always 11 characters, « 12,  5,200».
std::string RgbText(ColorRef c);
// "#" and two upper-case hexadecimal digits per channel, red first: «#0C05C8».
std::string HexText(ColorRef c);
// Each channel c becomes 255 - c; the top byte of the result is 0.
ColorRef InvertColor(ColorRef c);

}  // namespace vermandol

/*
 * Writes a colour as decimal or hexadecimal text and computes its negative, one channel at a time.
 */
#include "colour/notation.h"

#include "runtime/format.h"

namespace vermandol {

std::string RgbText(ColorRef c) {
  return FormatIntWidth(GetRed(c), 3) + "," + FormatIntWidth(GetGreen(c), 3) + "," +
         FormatIntWidth(GetBlue(c), 3);
}

std::string HexText(ColorRef c) {
  std::string text(1, '#');
  // Red comes first, the reverse of the stored byte order: 0x00C8050C gives #0C05C8.
  text += FormatHex(static_cast<std::uint32_t>(GetRed(c)), 2);
  text += FormatHex(static_cast<std::uint32_t>(GetGreen(c)), 2);
  text += FormatHex(static_cast<std::uint32_t>(GetBlue(c)), 2);
  return text;
}

ColorRef InvertColor(ColorRef c) {
  return MakeColorRef(255 - GetRed(c), 255 - GetGreen(c), 255 - GetBlue(c));
}

}  // namespace vermandol

/*
 * Writes a colour as text in one of six notations, and ties each notation to the name that selects
 * it. FormatColour hands the colour to the shared hex and decimal writers or to the local Hsl and
 * Oklch, which compute their coordinates from the three channels. One name table serves both the
 * lookup and the list of names, so the two cannot disagree.
 */
#include "colour/formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "colour/colour_spaces.h"
#include "colour/notation.h"
#include "runtime/names.h"

namespace vermandol {
namespace {

// A new notation needs a row here, a larger count and a case in FormatColour.
constexpr NameTable<ColourFormat, 6> kFormats{{
    {"hex", ColourFormat::Hex},
    {"hex-bare", ColourFormat::HexBare},
    {"rgb", ColourFormat::Rgb},
    {"css", ColourFormat::Css},
    {"hsl", ColourFormat::Hsl},
    {"oklch", ColourFormat::Oklch},
}};

// Fixed decimals through to_chars: printf would follow the locale that the GUI has set.
std::string Fixed(double value, int decimals) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
  // With one decimal, -0.04 arrives as "-0.0" and leaves as "0.0"; -0.3 keeps its sign.
  std::string text(buffer.data(), result.ptr);
  // A value that rounds to zero from below is written without its sign.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// For 12,5,200 blue is highest and the range is 195/255: the hue is 60 * (7/195 + 4), written 242,
// with saturation 95% and lightness 40%.
std::string Hsl(ColorRef c) {
  const double r = GetRed(c) / 255.0, g = GetGreen(c) / 255.0, b = GetBlue(c) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  const double lightness = (high + low) / 2;
  const double range = high - low;
  double hue = 0, saturation = 0;
  // A grey keeps hue and saturation 0. The test also avoids a division by zero, as the divisor is
  // 0 for black and white.
  if (range > 0) {
    saturation = range / (1 - std::abs(2 * lightness - 1));
    // The highest channel chooses the third of the wheel. Adding 6 before fmod keeps a red that
    // leans to blue positive: -0.5 becomes 5.5, which is 330 degrees.
    if (high == r)
      hue = 60 * std::fmod((g - b) / range + 6, 6);
    else if (high == g)
      hue = 60 * ((b - r) / range + 2);
    else
      hue = 60 * ((r - g) / range + 4);
  }
  // 359.6 degrees is a turn, written 0.
  const long roundedHue = std::lround(hue) % 360;
  return "hsl(" + std::to_string(roundedHue) + " " + std::to_string(std::lround(saturation * 100)) +
         "% " + std::to_string(std::lround(lightness * 100)) + "%)";
}

// Lightness, chroma and hue of Oklab.
std::string Oklch(ColorRef c) {
  const Oklab lab =
      ToOklab({LinearLight(GetRed(c)), LinearLight(GetGreen(c)), LinearLight(GetBlue(c))});
  const double chroma = std::hypot(lab.a, lab.b);
  double hue = std::atan2(lab.b, lab.a) * 180 / std::numbers::pi;
  // atan2 answers from -180 to 180 degrees; the negative half moves up by a turn.
  if (hue < 0) hue += 360;
  const std::string chromaText = Fixed(chroma, 3);
  // A grey's hue is rounding noise: it is written 0 once the chroma shows as none.
  if (chromaText == "0.000") hue = 0;
  std::string hueText = Fixed(hue, 1);
  // Tested on the text, since 359.96 is below 360 and still rounds to "360.0".
  if (hueText == "360.0") hueText = "0.0";
  return "oklch(" + Fixed(lab.l, 3) + " " + chromaText + " " + hueText + ")";
}

}  // namespace

std::optional<ColourFormat> ColourFormatNamed(std::string_view name) {
  return ValueNamed(kFormats, name);
}

std::string ColourFormatNames() { return NamesOf(kFormats); }

std::string FormatColour(ColorRef colour, ColourFormat format) {
  // Clears the top byte, so that no writer below sees more than the three channels.
  const ColorRef c = MakeColorRef(GetRed(colour), GetGreen(colour), GetBlue(colour));
  switch (format) {
    case ColourFormat::Hex:
      return HexText(c);
    case ColourFormat::HexBare:
      return HexText(c).substr(1);
    case ColourFormat::Rgb: {
      // The decimal notation without its padding.
      std::string text = RgbText(c);
      std::erase(text, ' ');
      return text;
    }
    case ColourFormat::Css:
      return "rgb(" + std::to_string(GetRed(c)) + " " + std::to_string(GetGreen(c)) + " " +
             std::to_string(GetBlue(c)) + ")";
    case ColourFormat::Hsl:
      return Hsl(c);
    case ColourFormat::Oklch:
      return Oklch(c);
  }
  // Reached only by a value outside the enumeration, as each enumerator returns above.
  return HexText(c);
}

}  // namespace vermandol

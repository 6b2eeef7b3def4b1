#include "colour/formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

#include "colour/notation.h"

namespace vermandol {
namespace {

constexpr std::array<std::pair<std::string_view, ColourFormat>, 6> kFormats{{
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
  std::string text(buffer.data(), result.ptr);
  // A value that rounds to zero from below is written without its sign.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string Hsl(ColorRef c) {
  const double r = GetRed(c) / 255.0, g = GetGreen(c) / 255.0, b = GetBlue(c) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  const double lightness = (high + low) / 2;
  const double range = high - low;
  double hue = 0, saturation = 0;
  if (range > 0) {
    saturation = range / (1 - std::abs(2 * lightness - 1));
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

double LinearLight(int channel) {
  const double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Björn Ottosson's sRGB to Oklab matrices, then lightness, chroma and hue.
std::string Oklch(ColorRef c) {
  const double r = LinearLight(GetRed(c)), g = LinearLight(GetGreen(c)),
               b = LinearLight(GetBlue(c));
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  const double lightness = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
  const double a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
  const double bb = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
  const double chroma = std::hypot(a, bb);
  double hue = std::atan2(bb, a) * 180 / std::numbers::pi;
  if (hue < 0) hue += 360;
  const std::string chromaText = Fixed(chroma, 3);
  // A grey's hue is rounding noise: it is written 0 once the chroma shows as none.
  if (chromaText == "0.000") hue = 0;
  std::string hueText = Fixed(hue, 1);
  if (hueText == "360.0") hueText = "0.0";
  return "oklch(" + Fixed(lightness, 3) + " " + chromaText + " " + hueText + ")";
}

}  // namespace

std::optional<ColourFormat> ColourFormatNamed(std::string_view name) {
  for (const auto& [formatName, format] : kFormats)
    if (formatName == name) return format;
  return std::nullopt;
}

std::string ColourFormatNames() {
  std::string names;
  for (const auto& entry : kFormats) {
    if (!names.empty()) names += ", ";
    names += entry.first;
  }
  return names;
}

std::string FormatColour(ColorRef colour, ColourFormat format) {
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
  return HexText(c);
}

}  // namespace vermandol

/*
 * Converts between 8-bit sRGB channels, linear light and Oklab. A colour goes channel by channel
 * through LinearLight, then as a triple through ToOklab; the way back is FromOklab, then
 * EncodedChannel.
 */
#include "colour/colour_spaces.h"

#include <algorithm>
#include <cmath>

namespace vermandol {

double LinearLight(int channel) {
  const double v = channel / 255.0;
  // The straight piece serves the darkest channels: 10 is 0.0392 and is divided by 12.92, 11 is
  // 0.0431 and takes the power.
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

int EncodedChannel(double linear) {
  // Negative light takes the straight piece, so pow never gets a negative base, which would give
  // NaN.
  const double v = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  // Clamped before rounding, as FromOklab can give light outside 0 to 1.
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Ottosson's matrices, sRGB to LMS cone responses to Oklab, and their inverses.
Oklab ToOklab(const LinearRgb& c) {
  const double l = std::cbrt(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b);
  const double m = std::cbrt(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b);
  const double s = std::cbrt(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

LinearRgb FromOklab(const Oklab& c) {
  const double l = std::pow(c.l + 0.3963377774 * c.a + 0.2158037573 * c.b, 3);
  const double m = std::pow(c.l - 0.1055613458 * c.a - 0.0638541728 * c.b, 3);
  const double s = std::pow(c.l - 0.0894841775 * c.a - 1.2914855480 * c.b, 3);
  return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
          -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
          -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

}  // namespace vermandol

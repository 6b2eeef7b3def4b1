#pragma once

namespace vermandol {

// Light in linear sRGB, each channel 0 to 1 (beyond them for a colour outside sRGB).
struct LinearRgb {
  double r = 0;
  double g = 0;
  double b = 0;
};

// Björn Ottosson's Oklab: lightness 0 to 1 and two opponent axes.
struct Oklab {
  double l = 0;
  double a = 0;
  double b = 0;
};

// sRGB's transfer function: an 8-bit channel to linear light.
double LinearLight(int channel);
// And back: linear light to the nearest 8-bit channel, clamped to 0 .. 255.
int EncodedChannel(double linear);

Oklab ToOklab(const LinearRgb& rgb);
LinearRgb FromOklab(const Oklab& lab);

}  // namespace vermandol

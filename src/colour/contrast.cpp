#include "colour/contrast.h"

#include <algorithm>
#include <cmath>

#include "colour/colour_spaces.h"

namespace vermandol {
namespace {

// The quotient's own rounding: 1.05 / 0.05 may come out a hair below 21. The allowance is of
// the size of that rounding, so a ratio is taken up to the next hundredth only when the
// arithmetic cannot tell the two apart.
constexpr double kRoundingNoise = 1e-12;

}  // namespace

// WCAG writes the transfer function's threshold as 0.03928; on 8-bit channels it gives the same
// values as sRGB's 0.04045, since no channel falls between the two.
double RelativeLuminance(ColorRef c) {
  return 0.2126 * LinearLight(GetRed(c)) + 0.7152 * LinearLight(GetGreen(c)) +
         0.0722 * LinearLight(GetBlue(c));
}

double ContrastRatio(ColorRef a, ColorRef b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int ContrastHundredths(double ratio) {
  return static_cast<int>(std::floor(ratio * 100 * (1 + kRoundingNoise)));
}

ContrastLevels ContrastLevelsOf(double ratio) {
  const int hundredths = ContrastHundredths(ratio);
  return {hundredths >= 450, hundredths >= 700, hundredths >= 300, hundredths >= 450};
}

std::string ContrastText(double ratio) {
  const int hundredths = ContrastHundredths(ratio);
  const int fraction = hundredths % 100;
  std::string text = std::to_string(hundredths / 100) + "." + (fraction < 10 ? "0" : "") +
                     std::to_string(fraction) + ":1";
  const ContrastLevels levels = ContrastLevelsOf(ratio);
  const struct {
    bool reached;
    const char* name;
  } names[] = {{levels.aa, "AA"},
               {levels.aaa, "AAA"},
               {levels.aaLarge, "AA-grand"},
               {levels.aaaLarge, "AAA-grand"}};
  bool any = false;
  for (const auto& [reached, name] : names) {
    if (!reached) continue;
    text += std::string(" ") + name;
    any = true;
  }
  return any ? text : text + " aucun niveau";
}

}  // namespace vermandol

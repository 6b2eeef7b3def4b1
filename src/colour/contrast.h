#pragma once
#include <string>

#include "colour/colorref.h"

namespace vermandol {

// WCAG 2.x relative luminance, 0 for black to 1 for white.
double RelativeLuminance(ColorRef colour);
// WCAG 2.x contrast ratio of two colours, lighter over darker: 1 to 21, in either order.
double ContrastRatio(ColorRef a, ColorRef b);

// The ratio in hundredths, truncated: 4.499 is 449, never 450.
int ContrastHundredths(double ratio);

// The levels of WCAG 2.x success criteria 1.4.3 and 1.4.6 that a ratio reaches, judged on the
// truncated ratio that is shown.
struct ContrastLevels {
  bool aa = false;        // normal text, at least 4.5
  bool aaa = false;       // normal text, at least 7
  bool aaLarge = false;   // large text, at least 3
  bool aaaLarge = false;  // large text, at least 4.5
  friend bool operator==(const ContrastLevels&, const ContrastLevels&) = default;
};
ContrastLevels ContrastLevelsOf(double ratio);

// "4.47:1 AA-grand": the truncated ratio with two decimals, then the levels reached (AA, AAA,
// AA-grand, AAA-grand for large text), or "aucun niveau".
std::string ContrastText(double ratio);

}  // namespace vermandol

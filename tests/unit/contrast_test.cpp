#include "colour/contrast.h"

#include <gtest/gtest.h>

#include <string>

#include "unit_helpers.h"

namespace vermandol {
namespace {

using test::Colour;

// Reference pairs of WCAG's own definitions, checked against published contrast checkers.
TEST(Contrast, RatioAndLevelsAtReferencePairs) {
  const struct {
    ColorRef a, b;
    const char* text;
  } cases[] = {
      {MakeColorRef(0, 0, 0), MakeColorRef(255, 255, 255), "21.00:1 AA AAA AA-grand AAA-grand"},
      {MakeColorRef(255, 255, 255), MakeColorRef(0, 0, 0), "21.00:1 AA AAA AA-grand AAA-grand"},
      {MakeColorRef(0x77, 0x77, 0x77), MakeColorRef(255, 255, 255), "4.47:1 AA-grand"},
      {MakeColorRef(0x76, 0x76, 0x76), MakeColorRef(255, 255, 255), "4.54:1 AA AA-grand AAA-grand"},
      {MakeColorRef(12, 5, 200), MakeColorRef(12, 5, 200), "1.00:1 aucun niveau"},
      {MakeColorRef(255, 0, 0), MakeColorRef(255, 255, 255), "3.99:1 AA-grand"},
      {MakeColorRef(0, 0, 255), MakeColorRef(255, 255, 255), "8.59:1 AA AAA AA-grand AAA-grand"},
      // 4.49995: truncated, so short of AA however close.
      {MakeColorRef(109, 109, 109), MakeColorRef(239, 239, 239), "4.49:1 AA-grand"},
      {MakeColorRef(37, 37, 37), MakeColorRef(139, 139, 139), "4.49:1 AA-grand"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(Colour{c.a}) + " on " +
                 testing::PrintToString(Colour{c.b}));
    EXPECT_EQ(ContrastText(ContrastRatio(c.a, c.b)), c.text);
  }
  EXPECT_DOUBLE_EQ(RelativeLuminance(MakeColorRef(255, 255, 255)), 1.0);
  EXPECT_DOUBLE_EQ(RelativeLuminance(MakeColorRef(0, 0, 0)), 0.0);
}

// The levels are judged on the ratio as shown: a ratio is never rounded up into a level.
TEST(Contrast, TruncatesAndJudgesTheTruncatedRatio) {
  const struct {
    double ratio;
    const char* text;
  } cases[] = {
      {4.499, "4.49:1 AA-grand"},
      {4.49999999999, "4.49:1 AA-grand"},
      {4.5, "4.50:1 AA AA-grand AAA-grand"},
      {6.999999, "6.99:1 AA AA-grand AAA-grand"},
      {7.0, "7.00:1 AA AAA AA-grand AAA-grand"},
      {2.999, "2.99:1 aucun niveau"},
      {3.0, "3.00:1 AA-grand"},
      {10.05, "10.05:1 AA AAA AA-grand AAA-grand"},
      // The quotient of 21 may lose its last bit.
      {20.999999999999996, "21.00:1 AA AAA AA-grand AAA-grand"},
  };
  for (const auto& c : cases) EXPECT_EQ(ContrastText(c.ratio), c.text) << c.ratio;
  EXPECT_EQ(ContrastLevelsOf(4.4999), (ContrastLevels{false, false, true, false}));
}

}  // namespace
}  // namespace vermandol

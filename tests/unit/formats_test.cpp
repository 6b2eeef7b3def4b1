/*
 * Holds FormatColour to a table of colours whose text is known in each of the six notations, then
 * checks the mapping from a written name to a ColourFormat. One loop runs each table row through
 * the six formats. The name lookup is exact, and a name it does not know gives an empty optional
 * rather than a default format.
 */
#include "colour/formats.h"

#include <gtest/gtest.h>

#include <string>

#include "unit_helpers.h"

namespace vermandol {
namespace {

using test::Colour;

// Reference values computed apart from the program (CSS Color 4's sRGB to HSL, Ottosson's
// Oklab), rounded as the notations write them.
TEST(ColourFormat, WritesEveryNotation) {
  // Each row gives one colour and its expected text in every format. For 12,5,200 the HSL text
  // follows from a largest channel of 200 and a smallest of 5: lightness is 205/510, written 40%,
  // saturation is 195/205, written 95%, and hue is 240 + 60 * 7/195, written 242.
  const struct {
    ColorRef colour;
    std::string hex, bare, rgb, css, hsl, oklch;
  } cases[] = {
      {MakeColorRef(0, 0, 0), "#000000", "000000", "0,0,0", "rgb(0 0 0)", "hsl(0 0% 0%)",
       "oklch(0.000 0.000 0.0)"},
      {MakeColorRef(255, 255, 255), "#FFFFFF", "FFFFFF", "255,255,255", "rgb(255 255 255)",
       "hsl(0 0% 100%)", "oklch(1.000 0.000 0.0)"},
      // A grey's hue is noise and is written 0; its chroma rounds to none.
      {MakeColorRef(128, 128, 128), "#808080", "808080", "128,128,128", "rgb(128 128 128)",
       "hsl(0 0% 50%)", "oklch(0.600 0.000 0.0)"},
      {MakeColorRef(1, 1, 1), "#010101", "010101", "1,1,1", "rgb(1 1 1)", "hsl(0 0% 0%)",
       "oklch(0.067 0.000 0.0)"},
      {MakeColorRef(254, 254, 254), "#FEFEFE", "FEFEFE", "254,254,254", "rgb(254 254 254)",
       "hsl(0 0% 100%)", "oklch(0.997 0.000 0.0)"},
      {MakeColorRef(255, 0, 0), "#FF0000", "FF0000", "255,0,0", "rgb(255 0 0)", "hsl(0 100% 50%)",
       "oklch(0.628 0.258 29.2)"},
      {MakeColorRef(0, 255, 0), "#00FF00", "00FF00", "0,255,0", "rgb(0 255 0)", "hsl(120 100% 50%)",
       "oklch(0.866 0.295 142.5)"},
      {MakeColorRef(0, 0, 255), "#0000FF", "0000FF", "0,0,255", "rgb(0 0 255)", "hsl(240 100% 50%)",
       "oklch(0.452 0.313 264.1)"},
      {MakeColorRef(12, 5, 200), "#0C05C8", "0C05C8", "12,5,200", "rgb(12 5 200)",
       "hsl(242 95% 40%)", "oklch(0.381 0.257 265.4)"},
      {MakeColorRef(255, 128, 0), "#FF8000", "FF8000", "255,128,0", "rgb(255 128 0)",
       "hsl(30 100% 50%)", "oklch(0.732 0.186 53.0)"},
      {MakeColorRef(100, 149, 237), "#6495ED", "6495ED", "100,149,237", "rgb(100 149 237)",
       "hsl(219 79% 66%)", "oklch(0.675 0.141 261.3)"},
      // A hue of 359.8 degrees rounds to a whole turn.
      {MakeColorRef(254, 0, 1), "#FE0001", "FE0001", "254,0,1", "rgb(254 0 1)", "hsl(0 100% 50%)",
       "oklch(0.626 0.257 29.2)"},
      // The top byte of a pixel read is no channel.
      {0xFF00FF00, "#00FF00", "00FF00", "0,255,0", "rgb(0 255 0)", "hsl(120 100% 50%)",
       "oklch(0.866 0.295 142.5)"},
  };
  for (const auto& c : cases) {
    // The trace adds the row's colour to a failure message, since the six checks below are the
    // same lines for each row.
    SCOPED_TRACE(testing::PrintToString(Colour{c.colour}));
    EXPECT_EQ(FormatColour(c.colour, ColourFormat::Hex), c.hex);
    EXPECT_EQ(FormatColour(c.colour, ColourFormat::HexBare), c.bare);
    EXPECT_EQ(FormatColour(c.colour, ColourFormat::Rgb), c.rgb);
    EXPECT_EQ(FormatColour(c.colour, ColourFormat::Css), c.css);
    EXPECT_EQ(FormatColour(c.colour, ColourFormat::Hsl), c.hsl);
    EXPECT_EQ(FormatColour(c.colour, ColourFormat::Oklch), c.oklch);
  }
}

TEST(ColourFormat, IsNamedExactly) {
  EXPECT_EQ(ColourFormatNamed("hex"), ColourFormat::Hex);
  EXPECT_EQ(ColourFormatNamed("hex-bare"), ColourFormat::HexBare);
  EXPECT_EQ(ColourFormatNamed("oklch"), ColourFormat::Oklch);
  // Near misses: the lookup folds no case, trims no blank, and accepts neither a missing hyphen
  // nor added brackets. The empty name is refused too.
  for (const char* name : {"", "HEX", "hex ", "hexbare", "rgb()", "oklab"})
    EXPECT_EQ(ColourFormatNamed(name), std::nullopt) << name;
  // The names are joined in a fixed order with a comma and a blank, so a new or reordered format
  // changes this text.
  EXPECT_EQ(ColourFormatNames(), "hex, hex-bare, rgb, css, hsl, oklch");
}

}  // namespace
}  // namespace vermandol

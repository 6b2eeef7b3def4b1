#include "colour/read_colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "colour/formats.h"
#include "unit_helpers.h"

namespace vermandol {
namespace {

using test::Colour;

std::optional<Colour> Read(const std::string& text) {
  const std::optional<ColorRef> colour = ReadColour(text);
  return colour ? std::optional<Colour>(Colour{*colour}) : std::nullopt;
}

TEST(ReadColour, ReadsEveryNotationThePickerWritesOrReads) {
  const struct {
    const char* text;
    ColorRef colour;
  } cases[] = {
      {"#0C05C8", MakeColorRef(12, 5, 200)},
      {"#0c05c8", MakeColorRef(12, 5, 200)},
      {"0C05C8", MakeColorRef(12, 5, 200)},
      {"12,5,200", MakeColorRef(12, 5, 200)},
      // The window's decimal text, padded to eleven characters.
      {" 12,  5,200", MakeColorRef(12, 5, 200)},
      {"  0,  0,  0", MakeColorRef(0, 0, 0)},
      {"rgb(12 5 200)", MakeColorRef(12, 5, 200)},
      {"rgb(12, 5, 200)", MakeColorRef(12, 5, 200)},
      {"RGB(255 128 0)", MakeColorRef(255, 128, 0)},
      {"  #FFFFFF  ", MakeColorRef(255, 255, 255)},
      // CSS Color 4's examples and the primaries.
      {"hsl(0 100% 50%)", MakeColorRef(255, 0, 0)},
      {"hsl(120 100% 25%)", MakeColorRef(0, 128, 0)},
      {"hsl(240deg 100% 50%)", MakeColorRef(0, 0, 255)},
      {"hsl(-120 100% 50%)", MakeColorRef(0, 0, 255)},
      {"hsl(600, 100%, 50%)", MakeColorRef(0, 0, 255)},
      {"hsl(30 100% 50%)", MakeColorRef(255, 128, 0)},
      {"hsl(0 0% 100%)", MakeColorRef(255, 255, 255)},
      {"hsl(0 0% 0%)", MakeColorRef(0, 0, 0)},
      {"oklch(1.000 0.000 0.0)", MakeColorRef(255, 255, 255)},
      {"oklch(0 0 0)", MakeColorRef(0, 0, 0)},
      {"oklch(62.8% 0.2577 29.23)", MakeColorRef(255, 0, 0)},
      {"oklch(0.866 0.295 142.5)", MakeColorRef(0, 255, 0)},
      {"oklch(0.452 0.313 264.05)", MakeColorRef(0, 0, 255)},
      // Beyond sRGB (red and blue below zero): clipped to it.
      {"oklch(0.7 0.4 150)", MakeColorRef(0, 214, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text), Colour{c.colour}) << c.text;
}

TEST(ReadColour, RefusesWhatIsNoColour) {
  const char* const cases[] = {
      "",
      "   ",
      "#0C05C",
      "#0C05C8A",
      "0C05CG",
      "#GGGGGG",
      "0x0C05C8",
      "12,5",
      "12,5,200,7",
      "12,,200",
      "256,0,0",
      "-1,0,0",
      "1.5,0,0",
      "12 5 200",
      "rgb(12 5)",
      "rgb(1 2 3 4)",
      "rgb(256 0 0)",
      "rgb(12 5 200",
      "rgba(1 2 3)",
      "rgb()",
      "hsl(0 100 50)",
      "hsl(0 101% 50%)",
      "hsl(0 50% -1%)",
      "hsl(x 50% 50%)",
      "hsl(nan 0% 0%)",
      "oklch(1.1 0 0)",
      "oklch(0.5 -0.1 0)",
      "oklch(0.5 0.1)",
      "oklch(inf 0 0)",
      "blanc",
  };
  for (const char* text : cases) EXPECT_EQ(Read(text), std::nullopt) << text;
}

int Distance(ColorRef a, ColorRef b) {
  return std::max({std::abs(GetRed(a) - GetRed(b)), std::abs(GetGreen(a) - GetGreen(b)),
                   std::abs(GetBlue(a) - GetBlue(b))});
}

// Each notation the picker prints reads back as the colour it came from: exactly where it keeps
// every bit; hsl's whole degrees and percents within 5 levels a channel, oklch's three decimals
// within 9 (a channel near zero beside large ones, where sRGB is steepest), as measured over
// every colour.
TEST(ReadColour, ReadsBackWhatTheFormatterWrites) {
  const struct {
    ColourFormat format;
    int within;
  } cases[] = {{ColourFormat::Hex, 0}, {ColourFormat::HexBare, 0}, {ColourFormat::Rgb, 0},
               {ColourFormat::Css, 0}, {ColourFormat::Hsl, 5},     {ColourFormat::Oklch, 9}};
  for (const auto& c : cases) {
    int worst = 0;
    for (int r = 0; r < 256; r += 5)
      for (int g = 0; g < 256; g += 5)
        for (int b = 0; b < 256; b += 5) {
          const ColorRef colour = MakeColorRef(r, g, b);
          const std::string text = FormatColour(colour, c.format);
          const std::optional<ColorRef> read = ReadColour(text);
          ASSERT_TRUE(read.has_value()) << text;
          worst = std::max(worst, Distance(*read, colour));
          ASSERT_LE(worst, c.within)
              << text << " read as " << testing::PrintToString(Colour{*read});
        }
  }
}

}  // namespace
}  // namespace vermandol

/*
 * Checks how three channels are packed into a ColorRef, written as text and inverted. Red sits in
 * the lowest byte, green in the next and blue in the third, so the hexadecimal text runs opposite
 * to the number. Worked tables fix the exact results, and a round trip ties the writers to the
 * parsers.
 */
#include "colour/notation.h"

#include <gtest/gtest.h>

#include <string>

#include "colour/parse.h"
#include "unit_helpers.h"

namespace vermandol {
namespace {

using test::Colour;

// Channels wrap and are not clamped: 300 is 0x12C and leaves 0x2C, -1 leaves 0xFF, 256 leaves 0.
TEST(ColorRef, KeepsTheLowByteOfEachChannel) {
  const struct {
    int red, green, blue;
    ColorRef colour;
  } cases[] = {
      {0, 0, 0, 0x00000000},   {255, 128, 0, 0x000080FF},  {12, 5, 200, 0x00C8050C},
      {300, 0, 0, 0x0000002C}, {-1, 256, 511, 0x00FF00FF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Colour{MakeColorRef(c.red, c.green, c.blue)}, Colour{c.colour})
        << c.red << ", " << c.green << ", " << c.blue;
  }
}

// The decimal form pads each channel with spaces to three places. The top byte is ignored, so
// 0x12000000 reads as black.
TEST(Notation, WritesBothNotations) {
  const struct {
    ColorRef colour;
    std::string rgb;
    std::string hex;
  } cases[] = {
      {0x00000000, "  0,  0,  0", "#000000"},  {0x000080FF, "255,128,  0", "#FF8000"},
      {0x00C8050C, " 12,  5,200", "#0C05C8"},  {0x0000002C, " 44,  0,  0", "#2C0000"},
      {0x00FF640A, " 10,100,255", "#0A64FF"},  {0x00ABCDEF, "239,205,171", "#EFCDAB"},
      {CLR_INVALID, "255,255,255", "#FFFFFF"}, {0x12000000, "  0,  0,  0", "#000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(Colour{c.colour}));
    EXPECT_EQ(RgbText(c.colour), c.rgb);
    EXPECT_EQ(HexText(c.colour), c.hex);
  }
}

TEST(Notation, ParsersReadBackWhatTheNotationsWrite) {
  // Steps of 17 give 0, 17 up to 255, sixteen values a channel and 4096 colours, both ends
  // included.
  for (int red = 0; red < 256; red += 17) {
    for (int green = 0; green < 256; green += 17) {
      for (int blue = 0; blue < 256; blue += 17) {
        const ColorRef colour = MakeColorRef(red, green, blue);
        ASSERT_EQ(Colour{ParseRgbText(RgbText(colour))}, Colour{colour}) << RgbText(colour);
        ASSERT_EQ(Colour{ParseHexText(HexText(colour))}, Colour{colour}) << HexText(colour);
      }
    }
  }
}

// For 0x00C8050C: 255-12 is F3, 255-5 is FA and 255-200 is 37, giving 0x0037FAF3.
TEST(InvertColor, ComplementsEachChannelAndClearsTheTopByte) {
  const std::pair<ColorRef, ColorRef> cases[] = {
      {0x000080FF, 0x00FF7F00}, {0x00000000, 0x00FFFFFF}, {0xFF000000, 0x00FFFFFF},
      {0xFFFFFFFF, 0x00000000}, {0x00C8050C, 0x0037FAF3}, {0x00808080, 0x007F7F7F},
  };
  for (const auto& [colour, inverse] : cases) {
    EXPECT_EQ(Colour{InvertColor(colour)}, Colour{inverse})
        << testing::PrintToString(Colour{colour});
  }
}

}  // namespace
}  // namespace vermandol

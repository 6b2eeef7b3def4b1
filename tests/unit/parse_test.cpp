/*
 * Pins how colour text is read: trimming, splitting into fields, then ParseRgbText for three
 * integers and ParseHexText for "#RRGGBB". Each test runs a table, and an expected error is
 * compared by its class name and whole message, so the wording and the piece it names may not
 * change unnoticed. The first parser is lenient where the second insists on an exact shape.
 */
#include "colour/parse.h"

#include <gtest/gtest.h>

#include <string>

#include "unit_helpers.h"

namespace vermandol {
namespace {

using test::Catch;
using test::Colour;
using test::NotAnInteger;
using test::Show;
using test::Thrown;

const std::string kFormatError = "Format de couleur invalide. Format: \"#RRGGBB\".";

// Tabs and the byte 0xA0 stay, and each function works on its own end only.
TEST(Trim, RemovesOnlySpaces) {
  const struct {
    std::string text;
    std::string trailing;
    std::string leading;
  } cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"  a  ", "  a", "a  "},
      {"a b", "a b", "a b"},
      {"\ta\t", "\ta\t", "\ta\t"},
      {" \t ", " \t", "\t "},
      {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimTrailingSpaces(c.text), c.trailing) << Show(c.text);
    EXPECT_EQ(TrimLeadingSpaces(c.text), c.leading) << Show(c.text);
  }
}

// Fields count from 1; 0 or a number past the last gives an empty text. One separator at the very
// start is dropped: ",12,34" has "12" as field 1, while ",,1,2,3" has an empty field 1 and "1" as
// field 2. With a space as the separator, a run of them counts as one.
TEST(ExtractField, FindsTheFieldBetweenSeparators) {
  const struct {
    std::string text;
    int index;
    char separator;
    std::string field;
  } cases[] = {
      {"12,34,56", 1, ',', "12"},  {"12,34,56", 2, ',', "34"},  {"12,34,56", 3, ',', "56"},
      {"12,34,56", 4, ',', ""},    {"12,34,56", 0, ',', ""},    {"12,34,56", 255, ',', ""},
      {",,1,2,3", 1, ',', ""},     {",,1,2,3", 2, ',', "1"},    {",12,34", 1, ',', "12"},
      {"12,34,", 2, ',', "34"},    {"12,34,", 3, ',', ""},      {"", 1, ',', ""},
      {",", 1, ',', ""},           {"12", 1, ',', "12"},        {"  ,5", 1, ',', ""},
      {"  ,5", 2, ',', "5"},       {" 12 , 34 ", 2, ',', "34"}, {"\t12\t,34", 1, ',', "\t12\t"},
      {"a\"b,c", 1, ',', "a\"b"},  {"a\"b,c", 2, ',', "c"},     {" a  b   c ", 1, ' ', "a"},
      {" a  b   c ", 2, ' ', "b"}, {" a  b   c ", 3, ' ', "c"}, {" a  b   c ", 4, ' ', ""},
      {"a\tb c", 1, ' ', "a\tb"},  {"     ", 1, ' ', ""},       {"1;2;3", 2, ';', "2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractField(c.text, static_cast<std::uint8_t>(c.index), c.separator), c.field)
        << "field " << c.index << " of " << Show(c.text) << " split by '" << c.separator << "'";
  }
}

// Each number keeps its low 8 bits: 300 - 256 = 44, hence 0x2C, and -1 gives 255. What follows the
// third field is ignored, and an empty text or one starting with '#' gives 0 with no error.
TEST(ParseRgbText, ReadsThreeIntegerFields) {
  const std::pair<std::string, ColorRef> cases[] = {
      {"255,128,0", 0x000080FF},
      {"  0, 12,255", MakeColorRef(0, 12, 255)},
      {" 12 , 34 , 56 ", MakeColorRef(12, 34, 56)},
      {"300,0,0", 0x0000002C},
      {"-1,0,0", 0x000000FF},
      {"65536,0,0", 0x00000000},
      {"1,2,3,4", MakeColorRef(1, 2, 3)},
      {"1,2,3,x", MakeColorRef(1, 2, 3)},
      {",1,2,3", MakeColorRef(1, 2, 3)},
      {"1,2,3,", MakeColorRef(1, 2, 3)},
      {"$FF,0,0", 0x000000FF},
      {"0x10,x10,X10", MakeColorRef(16, 16, 16)},
      {"+5,007,0", MakeColorRef(5, 7, 0)},
      {"", 0},
      {"#FF0000", 0},
      {"#garbage", 0},
  };
  for (const auto& [text, colour] : cases) {
    SCOPED_TRACE(Show(text));
    // A start value that no case expects: 0 would pass for the cases whose colour is 0 even if
    // nothing were assigned.
    ColorRef parsed = 0xDEADBEEF;
    // Captured by name: clang 14, which clang-tidy runs on, cannot capture a structured binding.
    EXPECT_EQ(Catch([&, &text = text] { parsed = ParseRgbText(text); }), test::kNothing);
    EXPECT_EQ(Colour{parsed}, Colour{colour});
  }
}

// Fields are taken in order, so "a,b,c" reports "a". A missing field is reported as an empty text,
// and a number too large for an integer is an error, not cut down as 300 is.
TEST(ParseRgbText, NamesTheFirstFieldThatIsNoInteger) {
  const std::pair<std::string, std::string> cases[] = {
      {"12,,34", ""},
      {"12,34", ""},
      {"12", ""},
      {" ", ""},
      {",,,", ""},
      {"\t1,2,3", "\t1"},
      {"1,2\t,3", "2\t"},
      {"1,2,3x", "3x"},
      {"99999999999,0,0", "99999999999"},
      {"a,b,c", "a"},
      {"1,b,c", "b"},
      {"1 2,3,4", "1 2"},
      {"-$FF,0,0", "-$FF"},
      {" #1,2,3", "#1"},
  };
  for (const auto& [text, field] : cases) {
    EXPECT_EQ(Catch([&text = text] { ParseRgbText(text); }),
              (Thrown{"EConvertError", NotAnInteger(field)}))
        << Show(text);
  }
}

// Red is the low byte: "#0C05C8" splits into 0C, 05 and C8 and gives 0x00C8050C.
TEST(ParseHexText, ReadsThreePairsOfHexadecimalDigits) {
  const std::pair<std::string, ColorRef> cases[] = {
      {"#FF8000", 0x000080FF}, {"#ff8000", 0x000080FF}, {"#0C05C8", 0x00C8050C},
      {"#000000", 0x00000000}, {"#FFFFFF", 0x00FFFFFF}, {"#aBcDeF", 0x00EFCDAB},
  };
  for (const auto& [text, colour] : cases) {
    EXPECT_EQ(Colour{ParseHexText(text)}, Colour{colour}) << Show(text);
  }
}

// The shape is seven characters with '#' first, and nothing is trimmed; "0xFF800" has the length
// but not the '#'.
TEST(ParseHexText, RejectsTheWrongShapeWithTheFormatError) {
  ASSERT_EQ(kFormatError.size(), 46u);
  const std::string cases[] = {
      "", "#", "#FF800", "FF80000", "#FF80000", " #FF8000", "#FF8000 ", "0xFF800",
  };
  for (const auto& text : cases) {
    EXPECT_EQ(Catch([&] { ParseHexText(text); }), (Thrown{"Exception", kFormatError}))
        << Show(text);
  }
}

// Each pair is read as an integer with "$" put before it, and the message shows that form.
// "#12#456" splits into 12, #4 and 56, so "$#4" is named.
TEST(ParseHexText, NamesThePairThatIsNoHexadecimalNumber) {
  const std::pair<std::string, std::string> cases[] = {
      {"#12#456", "$#4"}, {"#1 2345", "$1 "}, {"#GG0000", "$GG"},
      {"#12345G", "$5G"}, {"#-10000", "$-1"}, {"#+10000", "$+1"},
      {"# 10000", "$ 1"}, {"#0x0000", "$0x"}, {"#1234\t5", "$\t5"},
  };
  for (const auto& [text, pair] : cases) {
    EXPECT_EQ(Catch([&text = text] { ParseHexText(text); }),
              (Thrown{"EConvertError", NotAnInteger(pair)}))
        << Show(text);
  }
}

}  // namespace
}  // namespace vermandol

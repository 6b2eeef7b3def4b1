/*
 * Checks the conversions from text to integer and to floating point, and the rounding of a long
 * double to a 32-bit integer, against tables of inputs and expected results. The table-driven
 * conversions run inside Catch, whose result holds the type and message of what was thrown, or
 * equals test::kNothing after a normal return, so accepted and rejected texts are both judged by
 * one comparison. The last test chains StrToFloat and RoundHalfEven through a double. The
 * floating-point rows need a long double with the range and precision of the x87 80-bit format.
 */
#include "runtime/convert.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "unit_helpers.h"

namespace vermandol {
namespace {

using test::Catch;
using test::NotAFloat;
using test::NotAnInteger;
using test::Show;
using test::Thrown;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct IntCase {
  std::string text;
  std::int32_t value;
};

// Hexadecimal digits give the 32-bit pattern, read as signed: $80000000 is kMin and $FFFFFFFF is
// -1. Leading zeros do not count towards the eight digits that fit, so a long run of them before
// ABCDEF12 is accepted.
TEST(StrToInt, AcceptsDecimalAndHexadecimalForms) {
  const IntCase cases[] = {
      {"0", 0},
      {"123", 123},
      {"   42", 42},
      {"+5", 5},
      {"-5", -5},
      {"007", 7},
      {"-0", 0},
      {"2147483647", kMax},
      {"-2147483648", kMin},
      {"00000000000000002147483647", kMax},
      {"$FF", 255},
      {"$ff", 255},
      {"xFF", 255},
      {"XfF", 255},
      {"0x10", 16},
      {"0X10", 16},
      {"  $7F", 127},
      {"0x0", 0},
      {"$FFFFFFFF", -1},
      {"$80000000", kMin},
      {"$7FFFFFFF", kMax},
      {"$000000001", 1},
      {"$00000000000000ABCDEF12", static_cast<std::int32_t>(0xABCDEF12u)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.text));
    std::int32_t value = 0;
    EXPECT_EQ(Catch([&] { value = StrToInt(c.text); }), test::kNothing);
    EXPECT_EQ(value, c.value);
  }
}

// Leading spaces are allowed but trailing ones are not, a tab is refused on either side, and a
// sign cannot go with a hexadecimal prefix. The row holding a zero byte gives its length
// explicitly; without it the string would end at "1", a valid number.
TEST(StrToInt, RejectsWithTheWholeTextInTheMessage) {
  const std::string cases[] = {
      "",
      "   ",
      "+",
      "-",
      "$",
      "x",
      "0x",
      "12 ",
      "\t12",
      "12\t",
      "1 2",
      "2147483648",
      "-2147483649",
      "99999999999",
      "4294967296",
      "$100000000",
      "$123456789",
      "-$FF",
      "+0x1",
      "$-1",
      "$+1",
      "$ FF",
      "0x 1",
      "$G1",
      "0xx1",
      "00x1",
      "1e3",
      "12a",
      "1.0",
      "--1",
      std::string("1\0", 2),
      "\xB2",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(Show(text));
    EXPECT_EQ(Catch([&] { StrToInt(text); }), (Thrown{"EConvertError", NotAnInteger(text)}));
  }
}

TEST(StrToInt, MessageIsWindows1252) {
  // The byte E8 is written as an escape so that the expected text does not depend on the encoding
  // of the source; the r after it is no hexadecimal digit and ends the escape.
  EXPECT_EQ(Catch([] { StrToInt("abc"); }).message,
            "'abc' n'est pas une valeur enti\xE8re correcte");
}

struct FloatCase {
  std::string text;
  char separator;
  long double value;
};

// Spaces are accepted on both sides here, unlike in StrToInt. A value too small for the format
// becomes 0, and a zero mantissa stays 0 whatever its exponent.
TEST(StrToFloat, AcceptsSignFractionAndExponent) {
  const FloatCase cases[] = {
      {"2000", '.', 2000.0L},
      {" 1500 ", '.', 1500.0L},
      {"+3", '.', 3.0L},
      {"-5000", '.', -5000.0L},
      {"000123", '.', 123.0L},
      {"1.5", '.', 1.5L},
      {"1,5", ',', 1.5L},
      {"1.", '.', 1.0L},
      {".5", '.', 0.5L},
      {"1e3", '.', 1000.0L},
      {"1E+3", '.', 1000.0L},
      {"25e-1", '.', 2.5L},
      {"2,5E1", ',', 25.0L},
      {"0", '.', 0.0L},
      {"0e999999999999999999999", '.', 0.0L},
      {"0.1", '.', 0.1L},
      {"123.456e2", '.', 12345.6L},
      {"0.000001", '.', 0.000001L},
      {"1e4000", '.', 1e4000L},
      {"-1.18e4932", '.', -1.18e4932L},
      {"3.6e-4951", '.', 3.6e-4951L},
      {"1e-5000", '.', 0.0L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.text));
    // No row expects -1, so a conversion that left the variable unassigned would fail even in the
    // rows that expect 0.
    long double value = -1;
    EXPECT_EQ(Catch([&] { value = StrToFloat(c.text, c.separator); }), test::kNothing);
    // The comparison is exact: "0.1" must give the long double nearest to 0.1, not the double
    // widened.
    EXPECT_EQ(value, c.value);
  }
}

// Too large a value throws, where too small a one gives 0: 1.18e4932 still fits, 1.19e4932 does
// not. Only the separator passed in is accepted, and digits cannot be grouped.
TEST(StrToFloat, RejectsWithTheWholeTextInTheMessage) {
  const std::pair<std::string, char> cases[] = {
      {"", '.'},          {"   ", '.'},     {"+", '.'},
      {"-", '.'},         {".", '.'},       {"e5", '.'},
      {"1e", '.'},        {"1e+", '.'},     {"1.5.2", '.'},
      {"1,5", '.'},       {"1.5", ','},     {"1,000.5", '.'},
      {"1 000", '.'},     {"\t1", '.'},     {"1\t", '.'},
      {"--1", '.'},       {"+-1", '.'},     {"1e5.5", '.'},
      {"1e 5", '.'},      {"inf", '.'},     {"INF", '.'},
      {"nan", '.'},       {"0x1A", '.'},    {"abc", '.'},
      {"1.19e4932", '.'}, {"-1e5000", '.'}, {"1e999999999999999999999", '.'},
  };
  for (const auto& [text, separator] : cases) {
    SCOPED_TRACE(Show(text) + " separator " + separator);
    // Captured by name: clang 14, which clang-tidy runs on, cannot capture a structured binding.
    EXPECT_EQ(Catch([&text = text, separator = separator] { StrToFloat(text, separator); }),
              (Thrown{"EConvertError", NotAFloat(text)}));
  }
}

TEST(StrToFloat, LongDigitStringsStayWithinTheExtendedRange) {
  const std::string within = "1" + std::string(4000, '0');
  EXPECT_EQ(StrToFloat(within, '.'), 1e4000L);
  const std::string beyond = "1" + std::string(5000, '0');
  EXPECT_EQ(Catch([&] { StrToFloat(beyond, '.'); }).type, "EConvertError");
  const std::string tiny = "0." + std::string(6000, '0') + "1";
  EXPECT_EQ(StrToFloat(tiny, '.'), 0.0L);
  // This falls short of 3 by 1e-10000, far less than the spacing of long doubles there, so the
  // nearest value is 3 itself.
  const std::string longFraction = "2." + std::string(10000, '9');
  EXPECT_EQ(StrToFloat(longFraction, '.'), 3.0L);
}

// Results beyond the 32-bit range are clamped to kMin or kMax, infinities included, and NaN gives
// 0. 2147483647.5 would round to the even 2147483648 and is clamped to kMax.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  const std::pair<long double, std::int32_t> cases[] = {
      {0.0L, 0},
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {3.5L, 4},
      {-0.5L, 0},
      {-1.5L, -2},
      {-2.5L, -2},
      {0.4999999L, 0},
      {0.5000001L, 1},
      {-0.5000001L, -1},
      {7.4L, 7},
      {2147483646.5L, 2147483646},
      {2147483647.4L, kMax},
      {2147483647.5L, kMax},
      {1e12L, kMax},
      {inf, kMax},
      {-2147483648.4L, kMin},
      {-2147483648.5L, kMin},
      {-1e12L, kMin},
      {-inf, kMin},
      {nan, 0},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(testing::Message() << value);
    EXPECT_EQ(RoundHalfEven(value), expected);
  }
}

TEST(RoundHalfEven, ScalesCursorCoordinates) {
  // Sampling positions for x = 0 to 10 at each scale factor.
  const std::pair<int, std::array<int, 11>> table[] = {
      {100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},      {125, {0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12}},
      {150, {0, 2, 3, 4, 6, 8, 9, 10, 12, 14, 15}},   {175, {0, 2, 4, 5, 7, 9, 10, 12, 14, 16, 18}},
      {200, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
  };
  for (const auto& [zoom, expected] : table) {
    for (int x = 0; x <= 10; ++x) {
      SCOPED_TRACE(testing::Message() << "x " << x << " at " << zoom << " %");
      // The product is exact in int and the division is done in long double, so halves reach the
      // rounding intact: 2 at 125 % is 2.5 and gives 2, 6 is 7.5 and gives 8.
      EXPECT_EQ(RoundHalfEven(static_cast<long double>(x * zoom) / 100), expected[x]);
    }
  }
  EXPECT_EQ(RoundHalfEven(static_cast<long double>(-2 * 125) / 100), -2);
}

TEST(RoundHalfEven, CountsCaptureTicks) {
  // The delay typed in milliseconds, kept in seconds as a double, times ten in extended.
  const std::pair<std::string, std::int32_t> table[] = {
      {"-49", 0},   {"0", 0},    {"49", 0},      {"50", 1},    {"150", 1},
      {"250", 2},   {"750", 8},  {"1250", 12},   {"1500", 15}, {"2000", 20},
      {"2500", 25}, {"-50", -1}, {"-2000", -20},
  };
  for (const auto& [milliseconds, ticks] : table) {
    SCOPED_TRACE(milliseconds + " ms");
    // The narrowing to double decides some of the ticks. 0.15 is stored slightly below its value,
    // so ten times it in extended stays under 1.5 and gives 1, where an exact half would give 2;
    // 0.05 is stored slightly above, so 50 ms gives 1 instead of 0. 250 ms is exact, and 2.5 goes
    // to 2.
    const auto delay = static_cast<double>(StrToFloat(milliseconds, '.') / 1000);
    EXPECT_EQ(RoundHalfEven(static_cast<long double>(delay) * 10), ticks);
  }
}

}  // namespace
}  // namespace vermandol

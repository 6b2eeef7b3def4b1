/*
 * Fixes the exact text of the formatters: numbers with one decimal, padded integers, hexadecimal,
 * and error messages. Accented texts are expected in Windows-1252, so they are converted from
 * UTF-8 first or spell out the byte.
 */
#include "runtime/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/cp1252.h"
#include "unit_helpers.h"

namespace vermandol {
namespace {

using test::Show;

struct FixedCase {
  double value;
  char separator;
  std::string text;
};

TEST(FormatFixed31, RoundsHalfAwayFromZeroWithTheGivenSeparator) {
  const double inf = std::numeric_limits<double>::infinity();
  // 0.25 is an exact half and moves away from zero to 0.3, but the double nearest to 2.05 lies
  // just below the half and gives 2.0. A value that rounds to zero loses its minus sign. From 1e18
  // on, the text changes to exponent form.
  const FixedCase cases[] = {
      {0.0, '.', "0.0"},
      {-0.0, '.', "0.0"},
      {0.25, '.', "0.3"},
      {0.75, '.', "0.8"},
      {-0.25, '.', "-0.3"},
      {0.125, '.', "0.1"},
      {2.05, '.', "2.0"},
      {0.05, '.', "0.1"},
      {0.04999, '.', "0.0"},
      {-0.04, '.', "0.0"},
      {1.25, ',', "1,3"},
      {1.5, ',', "1,5"},
      {1.999, ',', "2,0"},
      {2.0, ',', "2,0"},
      {0.5, ',', "0,5"},
      {12.0, ',', "12,0"},
      {-5.0, ',', "-5,0"},
      {9.96, '.', "10.0"},
      {99.95, '.', "100.0"},
      {1.9, '.', "1.9"},
      {1e-300, '.', "0.0"},
      {123456789012.25, '.', "123456789012.3"},
      {123456789012345678.0, '.', "123456789012345680.0"},
      {1e18, '.', "1E18"},
      {1.5e20, ',', "1,5E20"},
      {-1152921504606846976.0, '.', "-1.15292150460684698E18"},
      {inf, '.', "INF"},
      {-inf, '.', "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), '.', "NAN"},
  };
  for (const auto& c : cases) {
    // Hexadecimal shows the exact bits, which decide cases such as 2.05.
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
    EXPECT_EQ(FormatFixed31(c.value, c.separator), c.text);
  }
}

TEST(FormatFixed31, CountsDownTheDefaultDelay) {
  // 2.0 - 0.1 × k as the sampling tick works it out, for k = 0 to 20.
  for (int k = 0; k <= 20; ++k) {
    const double left = 2.0 - 2.0 * k / 20;
    // Worked out in integers, so the expected text has no rounding of its own: k = 13 leaves 7
    // tenths, written 0.7.
    const int tenths = 20 - k;
    const std::string expected = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    EXPECT_EQ(FormatFixed31(left, '.'), expected) << "k = " << k;
  }
}

TEST(FormatIntWidth, RightAlignsAndNeverCuts) {
  // The width is a minimum and the minus sign takes a column: -5 in 5 gets three blanks, while
  // 123456 is written in full.
  const struct {
    std::int32_t value;
    int width;
    std::string text;
  } cases[] = {
      {640, 5, "  640"},
      {5, 5, "    5"},
      {-1280, 5, "-1280"},
      {-5, 5, "   -5"},
      {123456, 5, "123456"},
      {-12345, 5, "-12345"},
      {0, 3, "  0"},
      {255, 3, "255"},
      {std::numeric_limits<std::int32_t>::min(), 5, "-2147483648"},
      {7, 0, "7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatIntWidth(c.value, c.width), c.text) << c.value << " in " << c.width;
  }
}

TEST(FormatHex, WritesUpperCaseDigitsWithLeadingZeros) {
  // The digit count is a minimum too: 5 with 6 digits is padded to 000005, but 0xABCDEF with 2
  // keeps all six.
  const struct {
    std::uint32_t value;
    int digits;
    std::string text;
  } cases[] = {
      {0x0C, 2, "0C"},         {0xFF, 2, "FF"},    {0x00, 2, "00"},
      {0xABCDEF, 2, "ABCDEF"}, {0x5, 6, "000005"}, {0xFFFFFFFFu, 6, "FFFFFFFF"},
      {0xa, 1, "A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatHex(c.value, c.digits), c.text) << c.value << " with " << c.digits;
  }
}

TEST(ErrorDisplayText, AppendsAFullStopAfterCharactersAboveTheFullStop) {
  // Only the last byte decides. The full stop is 46, so a slash (47) gets one added, while a
  // hyphen (45), a quote (39), a blank or a line feed does not. An empty message stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"abc", "abc."},
      {"0", "0."},
      {"x.", "x."},
      {"x-", "x-"},
      {"x/", "x/."},
      {"x ", "x "},
      {"x\n", "x\n"},
      {"x'", "x'"},
      {"Format de couleur invalide. Format: \"#RRGGBB\".",
       "Format de couleur invalide. Format: \"#RRGGBB\"."},
      {test::NotAnInteger(""), test::NotAnInteger("") + "."},
      // Bytes above 127 count as unsigned: é is 233.
      {Utf8ToCp1252("Une fonction de l'API Win32 a échoué"),
       Utf8ToCp1252("Une fonction de l'API Win32 a échoué.")},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(ErrorDisplayText(message), shown) << Show(message);
  }
}

TEST(Win32ErrorMessage, NamesTheCodeOrTheFailedCall) {
  EXPECT_EQ(Win32ErrorMessage(5, Utf8ToCp1252("Accès refusé.")),
            Utf8ToCp1252("Erreur Win32.  Code : 5.\nAccès refusé."));
  // The code is shown as a signed 32-bit number: 0x80004005 is 2147500037, and minus 2^32 that is
  // -2147467259.
  EXPECT_EQ(Win32ErrorMessage(0x80004005u, "x"), "Erreur Win32.  Code : -2147467259.\nx");
  // Code 0 gives a general text without a number. The literal is split because the c after \xE9
  // would otherwise be read as part of the escape.
  EXPECT_EQ(Win32ErrorMessage(0, ""),
            "Une fonction de l'API Win32 a \xE9"
            "chou\xE9");
}

}  // namespace
}  // namespace vermandol

/*
 * Checks how the decimal separator is taken from the POSIX locale variables, and that number
 * conversions depend only on the separator they are given. The fixture starts with the locale
 * variables unset and sets just the ones a test needs. For a comma it needs a French locale, which
 * it finds on the system or compiles, and without either the test goes to the skip macro. Both the
 * separator and the C locale belong to the whole process, so each must be put back after use.
 */
#include <gtest/gtest.h>
#include <locale.h>  // NOLINT(modernize-deprecated-headers): POSIX newlocale, not in <clocale>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/locale.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "unit_helpers.h"

namespace vermandol {
namespace {

// Clears the locale variables for one test; their guards put the old values back afterwards.
class LocaleEnvironment : public testing::Test {
 protected:
  // The separator is global and would otherwise reach the tests that run later.
  void TearDown() override { SetDecimalSeparator('.'); }

  // A French locale: the system's when it has one, else one compiled into the test's folder.
  bool ProvideFrenchLocale() {
    // Has to be set before the probe, because newlocale with an empty name takes the locale from
    // the environment.
    m_lcAll.Set("fr_FR.UTF-8");
    // The probe gives null when the locale is not installed. Unlike setlocale it leaves the
    // process locale alone.
    if (locale_t probe = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
      freelocale(probe);
      return true;
    }
    // A single-byte character set compiles much faster than UTF-8.
    const std::string command = "localedef -i fr_FR -f ISO-8859-1 '" +
                                (m_folder.Path() / "fr_FR.ISO-8859-1").string() +
                                "' >/dev/null 2>&1";
    // A missing localedef also ends here, since the shell then returns a nonzero status.
    if (std::system(command.c_str()) != 0) return false;
    // glibc looks in LOCPATH for a folder with the locale's name, so the name set in LC_ALL must
    // match the one compiled above.
    m_locPath.Set(m_folder.Path().c_str());
    m_lcAll.Set("fr_FR.ISO-8859-1");
    return true;
  }

  // LC_ALL overrides LC_NUMERIC, which overrides LANG. All three start unset, so a value from the
  // user's shell cannot decide a test.
  test::ScopedEnv m_lcAll{"LC_ALL", nullptr};
  test::ScopedEnv m_lcNumeric{"LC_NUMERIC", nullptr};
  test::ScopedEnv m_lang{"LANG", nullptr};
  test::ScopedEnv m_locPath{"LOCPATH", nullptr};

 private:
  test::TempFolder m_folder;
};

TEST_F(LocaleEnvironment, TheCLocaleGivesAPoint) {
  m_lcAll.Set("C");
  // A separator no locale here would give, so a load that changed nothing would be noticed.
  SetDecimalSeparator('#');
  LoadDecimalSeparatorFromLocale();
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(LocaleEnvironment, AnUnknownLocaleGivesAPoint) {
  m_lcNumeric.Set("xx_NOWHERE.UTF-8");
  SetDecimalSeparator('#');
  LoadDecimalSeparatorFromLocale();
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(LocaleEnvironment, AFrenchLocaleGivesACommaAndLeavesTheProcessLocaleAlone) {
  if (!ProvideFrenchLocale())
    SKIP_OR_FAIL_UNDER_CI("no French locale and no localedef to make one");
  // Copied into a string, because a later setlocale call may overwrite the buffer it returned.
  const std::string before = setlocale(LC_NUMERIC, nullptr);
  LoadDecimalSeparatorFromLocale();
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), before);
}

TEST_F(LocaleEnvironment, ConversionsIgnoreTheProcessLocale) {
  if (!ProvideFrenchLocale())
    SKIP_OR_FAIL_UNDER_CI("no French locale and no localedef to make one");
  const std::string before = setlocale(LC_NUMERIC, nullptr);
  // Here the process itself switches to the French locale, which the C library's own conversions
  // would follow.
  ASSERT_NE(setlocale(LC_NUMERIC, ""), nullptr);
  // A conversion that followed the locale would stop at the point and give 1.
  EXPECT_EQ(StrToFloat("1.5", '.'), 1.5L);
  EXPECT_EQ(StrToFloat("2,5e1", ','), 25.0L);
  // 1.25 is exact in binary and lies halfway. The result rounds away from zero to 1.3, where
  // printf's usual rounding to even would give 1.2.
  EXPECT_EQ(FormatFixed31(1.25, '.'), "1.3");
  // TearDown resets only the separator, so the process locale is restored here.
  setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
}  // namespace vermandol

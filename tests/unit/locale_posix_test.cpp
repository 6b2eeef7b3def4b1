#include <gtest/gtest.h>
#include <locale.h>  // NOLINT(modernize-deprecated-headers): POSIX newlocale, not in <clocale>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/locale.h"
#include "unit_helpers.h"

namespace vermandol {
namespace {

// Sets locale variables for one test and puts the old values back afterwards.
class LocaleEnvironment : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      m_saved.emplace_back(name,
                           value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    SetDecimalSeparator('.');
  }

  // A French locale: the system's when it has one, else one compiled into the test's folder.
  bool ProvideFrenchLocale() {
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    if (locale_t probe = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
      freelocale(probe);
      return true;
    }
    // A single-byte character set compiles much faster than UTF-8.
    const std::string command = "localedef -i fr_FR -f ISO-8859-1 '" +
                                (m_folder.Path() / "fr_FR.ISO-8859-1").string() +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    ::setenv("LOCPATH", m_folder.Path().c_str(), 1);
    ::setenv("LC_ALL", "fr_FR.ISO-8859-1", 1);
    return true;
  }

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"};
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
  test::TempFolder m_folder;
};

TEST_F(LocaleEnvironment, TheCLocaleGivesAPoint) {
  ::setenv("LC_ALL", "C", 1);
  SetDecimalSeparator('#');
  LoadDecimalSeparatorFromLocale();
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(LocaleEnvironment, AnUnknownLocaleGivesAPoint) {
  ::setenv("LC_NUMERIC", "xx_NOWHERE.UTF-8", 1);
  SetDecimalSeparator('#');
  LoadDecimalSeparatorFromLocale();
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(LocaleEnvironment, AFrenchLocaleGivesACommaAndLeavesTheProcessLocaleAlone) {
  if (!ProvideFrenchLocale())
    SKIP_OR_FAIL_UNDER_CI("no French locale and no localedef to make one");
  const std::string before = setlocale(LC_NUMERIC, nullptr);
  LoadDecimalSeparatorFromLocale();
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), before);
}

TEST_F(LocaleEnvironment, ConversionsIgnoreTheProcessLocale) {
  if (!ProvideFrenchLocale())
    SKIP_OR_FAIL_UNDER_CI("no French locale and no localedef to make one");
  const std::string before = setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(setlocale(LC_NUMERIC, ""), nullptr);
  EXPECT_EQ(StrToFloat("1.5", '.'), 1.5L);
  EXPECT_EQ(StrToFloat("2,5e1", ','), 25.0L);
  EXPECT_EQ(FormatFixed31(1.25, '.'), "1.3");
  setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
}  // namespace vermandol

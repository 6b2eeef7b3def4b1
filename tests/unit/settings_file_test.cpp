/*
 * Checks the settings file, a text of twenty lines ended by CR LF, in two stages. The first tests
 * call the parser, the formatter, the digit check and the path rule as pure functions. The tests
 * on the fixture then put raw bytes into a temporary folder, go through ReadSettingLine and
 * WriteSettingLine, and compare the raw bytes afterwards, so that line ends and padding count as
 * well as the text.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "unit_helpers.h"

namespace vermandol {
namespace {

namespace fs = std::filesystem;
using test::CrLfTimes;
using test::ReadBytes;
using test::Show;
using test::WriteBytes;

std::string NumberedLines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  return bytes;
}

// Two literals are cut after \x1a because a hex escape takes in the hex digits behind it: "\x1a00"
// would be one escape. The strings with a NUL give their length, since the constructor from a
// plain literal stops at the first NUL.
TEST(ParseSettingLines, FollowsTheLineEndRules) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty data has no line", "", {}},
      {"one line without an end", "a", {"a"}},
      {"one line with CR LF", "a\r\n", {"a"}},
      {"an empty second line", "a\r\n\r\n", {"a", ""}},
      {"a lone CR ends a line", "2000\rmini", {"2000", "mini"}},
      {"a lone LF is text", "2000\nmini\n", {"2000\nmini\n"}},
      {"LF before CR LF stays", "a\n\r\nb", {"a\n", "b"}},
      {"CR CR LF is two ends", "a\r\r\nb", {"a", "", "b"}},
      {"LF CR: the LF is text", "a\r\n\nb\r", {"a", "\nb"}},
      {"last line without an end", "2000\r\nmini", {"2000", "mini"}},
      {"CR LF alone", "\r\n", {""}},
      {"CR alone", "\r", {""}},
      {"character 26 ends the data", "2000\r\n\x1amini\r\n", {"2000"}},
      {"character 26 inside a line",
       "20\x1a"
       "00\r\nmini",
       {"20"}},
      {"character 26 first",
       "\x1a"
       "2000\r\n",
       {}},
      {"nothing is trimmed", " mini \r\n\tx\t", {" mini ", "\tx\t"}},
      {"a NUL byte is text", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    // No case has more than three lines, so the limit of 20 cuts nothing here. In "a\r\r\nb" the
    // first CR ends "a", the CR LF ends an empty line, and "b" follows.
    EXPECT_EQ(ParseSettingLines(c.bytes, 20), c.lines) << c.name << ": " << Show(c.bytes);
  }
}

TEST(ParseSettingLines, StopsAfterTheLinesAskedFor) {
  const auto lines = ParseSettingLines(NumberedLines(25), 20);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front(), "line 1");
  EXPECT_EQ(lines.back(), "line 20");
  // A limit of zero or below means no lines, not lines without limit.
  EXPECT_TRUE(ParseSettingLines("a\r\nb", 0).empty());
  EXPECT_TRUE(ParseSettingLines("a\r\nb", -1).empty());
}

TEST(FormatSettingLines, WritesTwentyLinesEndingInCrLf) {
  EXPECT_EQ(FormatSettingLines({"2000", "maxi", "clair", "0"}),
            "2000\r\nmaxi\r\nclair\r\n0\r\n" + CrLfTimes(16));
  EXPECT_EQ(FormatSettingLines({"2000", "maxi", "clair", "0"}).size(), 54u);
  EXPECT_EQ(FormatSettingLines({}), CrLfTimes(20));
  // The parser lets 25 lines through here, so the cut to twenty is the formatter's own.
  EXPECT_EQ(FormatSettingLines(ParseSettingLines(NumberedLines(25), 25)), NumberedLines(20));
}

TEST(IsDigitsOnly, WantsAtLeastOneDigitAndNothingElse) {
  // A hundred sevens count as digits, so the answer says nothing about whether the number fits an
  // integer.
  const std::pair<std::string, bool> cases[] = {
      {"", false},
      {"0", true},
      {"2000", true},
      {"0002000", true},
      {std::string(100, '7'), true},
      {"-1", false},
      {"+1", false},
      {"20.5", false},
      {"20,5", false},
      {" 2000", false},
      {"2000 ", false},
      {"2 000", false},
      {"2000\r", false},
      {"\xB2", false},
      {"abc", false},
  };
  for (const auto& [text, digits] : cases) {
    EXPECT_EQ(IsDigitsOnly(text), digits) << Show(text);
  }
}

TEST(SettingsPathBeside, ReplacesTheExtensionOfTheFileNameOnly) {
  // The last dot of the file name counts even when it comes first: "dir/.hidden" becomes
  // "dir/.ini", whereas replace_extension of std::filesystem sees no extension there and would
  // give "dir/.hidden.ini". A dot in a folder name, as in "a.b/prog", is left alone.
  const std::pair<fs::path, fs::path> cases[] = {
      {"C:/Tools/picker.exe", "C:/Tools/picker.ini"},
      {"a.b/prog", "a.b/prog.ini"},
      {"/usr/bin/vermandol", "/usr/bin/vermandol.ini"},
      {"prog", "prog.ini"},
      {"prog.exe", "prog.ini"},
      {"dir/archive.tar.gz", "dir/archive.tar.ini"},
      {"dir/prog.", "dir/prog.ini"},
      {"dir/.hidden", "dir/.ini"},
  };
  for (const auto& [executable, settings] : cases) {
    EXPECT_EQ(SettingsPathBeside(executable), settings) << executable;
  }
}

class SettingsFile : public testing::Test {
 protected:
  fs::path File(const char* name = "vermandol.ini") const { return m_folder.Path() / name; }

  // Everything the folder holds, so that a stray temporary file shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder.Path())) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order; sorting lets the result be compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempFolder m_folder;
};

TEST_F(SettingsFile, AMissingFileReadsEmptyAndIsCreatedWithTwentyLines) {
  for (int n : {1, 2, 4, 20, 21}) EXPECT_EQ(ReadSettingLine(File(), n), "") << n;
  WriteSettingLine("2000", File(), 1);
  // The text stands before the first of twenty line ends: 4 + 20 * 2 = 44 bytes.
  EXPECT_EQ(ReadBytes(File()), "2000" + CrLfTimes(20));
  EXPECT_EQ(ReadBytes(File()).size(), 44u);
  EXPECT_EQ(Names(), std::vector<std::string>{"vermandol.ini"});
}

TEST_F(SettingsFile, FourEntriesMakeTheFiftyFourByteFile) {
  WriteSettingLine("2000", File(), 1);
  WriteSettingLine("maxi", File(), 2);
  WriteSettingLine("clair", File(), 3);
  WriteSettingLine("0", File(), 4);
  EXPECT_EQ(ReadBytes(File()), "2000\r\nmaxi\r\nclair\r\n0\r\n" + CrLfTimes(16));
  EXPECT_EQ(ReadSettingLine(File(), 3), "clair");
}

TEST_F(SettingsFile, ReadsEachLineAsStored) {
  WriteBytes(File(), "2000\r\n mini \r\n");
  EXPECT_EQ(ReadSettingLine(File(), 1), "2000");
  EXPECT_EQ(ReadSettingLine(File(), 2), " mini ");
  EXPECT_EQ(ReadSettingLine(File(), 3), "");
  EXPECT_EQ(ReadSettingLine(File(), 4), "");
  EXPECT_EQ(ReadSettingLine(File(), 0), "");
  EXPECT_EQ(ReadSettingLine(File(), -1), "");
}

TEST_F(SettingsFile, ReadsLongLinesWhole) {
  // Line ends that straddle the reader's buffers, and a line longer than any buffer.
  const std::string longLine(10000, 'x');
  WriteBytes(File(), std::string(4095, 'a') + "\r\n" + longLine + "\r\n" + "last");
  EXPECT_EQ(ReadSettingLine(File(), 1), std::string(4095, 'a'));
  EXPECT_EQ(ReadSettingLine(File(), 2), longLine);
  EXPECT_EQ(ReadSettingLine(File(), 3), "last");
}

TEST_F(SettingsFile, KeepsOnlyTheFirstTwentyOfTwentyFiveLines) {
  WriteBytes(File(), NumberedLines(25));
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(ReadSettingLine(File(), n), "line " + std::to_string(n));
  WriteSettingLine("new", File(), 3);
  std::string expected = NumberedLines(20);
  expected.replace(expected.find("line 3\r"), 6, "new");
  EXPECT_EQ(ReadBytes(File()), expected);
}

TEST_F(SettingsFile, LineFeedsAloneMakeOneLine) {
  WriteBytes(File(), "2000\nmini\n");
  EXPECT_EQ(ReadSettingLine(File(), 1), "2000\nmini\n");
  EXPECT_EQ(ReadSettingLine(File(), 2), "");
  WriteSettingLine("clair", File(), 3);
  EXPECT_EQ(ReadBytes(File()), "2000\nmini\n\r\n\r\nclair\r\n" + CrLfTimes(17));
}

TEST_F(SettingsFile, NothingBehindCharacter26Survives) {
  WriteBytes(File(), "2000\r\n\x1amini\r\n");
  EXPECT_EQ(ReadSettingLine(File(), 1), "2000");
  EXPECT_EQ(ReadSettingLine(File(), 2), "");
  WriteSettingLine("0", File(), 4);
  EXPECT_EQ(ReadBytes(File()), "2000\r\n\r\n\r\n0\r\n" + CrLfTimes(16));
}

TEST_F(SettingsFile, WritesTextsByteForByte) {
  const std::string text = " \xE9t\xE9\t\n ";
  WriteSettingLine(text, File(), 2);
  EXPECT_EQ(ReadSettingLine(File(), 2), text);
  EXPECT_EQ(ReadBytes(File()), "\r\n" + text + CrLfTimes(19));
}

TEST_F(SettingsFile, AReadOnlyFileIsReadButNeverChanged) {
  WriteBytes(File(), "1500\r\nmini\r\n");
  // No write bit at all, or the read-only attribute on Windows: even the superuser's write
  // must leave the file alone.
  fs::permissions(File(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(ReadSettingLine(File(), 2), "mini");
  // On POSIX, renaming a new file over this one would need write access to the folder alone, so
  // the write has to look at the permissions of the file itself.
  WriteSettingLine("2000", File(), 1);
  EXPECT_EQ(ReadBytes(File()), "1500\r\nmini\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"vermandol.ini"});
}

TEST_F(SettingsFile, ALineAboveTheLimitIsReportedAndNothingIsWritten) {
  WriteBytes(File(), "2000\r\n");
  std::vector<std::string> reports;
  WriteSettingLine("x", File(), 21,
                   [&](const std::string& message) { reports.push_back(message); });
  EXPECT_EQ(reports, std::vector<std::string>{
                         " max_parametre = 20\n augmenter ce nombre dans le source..."});
  EXPECT_EQ(ReadBytes(File()), "2000\r\n");

  // Without a callback the refusal is silent, and the file that did not exist is not created.
  WriteSettingLine("x", File("other.ini"), 1000);
  EXPECT_EQ(Names(), std::vector<std::string>{"vermandol.ini"});
}

TEST_F(SettingsFile, LineNumbersBelowOneWriteNothing) {
  WriteSettingLine("x", File(), 0);
  WriteSettingLine("x", File(), -3);
  EXPECT_TRUE(Names().empty());
}

TEST_F(SettingsFile, AFolderInThePlaceOfTheFileIsLeftAlone) {
  fs::create_directory(File());
  EXPECT_EQ(ReadSettingLine(File(), 1), "");
  WriteSettingLine("2000", File(), 1);
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(Names(), std::vector<std::string>{"vermandol.ini"});
}

TEST_F(SettingsFile, AMissingFolderIsCreated) {
  const fs::path file = m_folder.Path() / "config" / "vermandol" / "vermandol.ini";
  WriteSettingLine("2000", file, 1);
  EXPECT_EQ(ReadBytes(file), "2000" + CrLfTimes(20));
}

TEST_F(SettingsFile, AFolderThatCannotExistTakesNoWrite) {
  // A regular file in the place of the folder stops every write, the superuser's too.
  WriteBytes(File("blocker"), "keep");
  const fs::path file = File("blocker") / "vermandol.ini";
  WriteSettingLine("2000", file, 1);
  EXPECT_EQ(ReadSettingLine(file, 1), "");
  EXPECT_EQ(ReadBytes(File("blocker")), "keep");
  EXPECT_EQ(Names(), std::vector<std::string>{"blocker"});
}

TEST_F(SettingsFile, ASuccessfulWriteLeavesNoTemporaryFile) {
  WriteBytes(File(), NumberedLines(3));
  WriteSettingLine("x", File(), 2);
  WriteSettingLine("y", File(), 3);
  EXPECT_EQ(Names(), std::vector<std::string>{"vermandol.ini"});
  EXPECT_EQ(ReadBytes(File()), "line 1\r\nx\r\ny\r\n" + CrLfTimes(17));
}

TEST_F(SettingsFile, ResolvesBesideTheExecutableInAWritableFolder) {
  const fs::path config = m_folder.Path() / "config";
  EXPECT_EQ(ResolveSettingsPath(File("picker.exe"), config), File("picker.ini"));
}

TEST_F(SettingsFile, FallsBackToTheUserFolderWhenTheExecutableFolderCannotBeWritten) {
  // No folder can be made below a regular file, whoever asks.
  WriteBytes(File("blocker"), "");
  const fs::path executable = File("blocker") / "bin" / "vermandol";
  const fs::path config = m_folder.Path() / "config";
  EXPECT_EQ(ResolveSettingsPath(executable, config), config / "vermandol" / "vermandol.ini");
  // An empty user folder leaves nothing to fall back to, so the path beside the program comes back
  // although no file can be made there.
  EXPECT_EQ(ResolveSettingsPath(executable, {}), File("blocker") / "bin" / "vermandol.ini");

  // The fallback path is usable at once: the write creates the missing folders "config" and
  // "vermandol".
  WriteSettingLine("2000", ResolveSettingsPath(executable, config), 1);
  EXPECT_EQ(ReadSettingLine(config / "vermandol" / "vermandol.ini", 1), "2000");
}

}  // namespace
}  // namespace vermandol

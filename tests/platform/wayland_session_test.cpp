/*
 * Checks where the screen-cast token is kept, given the state and home folders, and that a stored
 * token comes back unchanged while unusable text is refused both on writing and on reading.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/wayland/restore_token.h"
#include "temp_folder.h"

namespace vermandol::os {
namespace {

TEST(RestoreTokenTest, KeptInTheStateFolder) {
  struct Case {
    const char* stateHome;
    const char* home;
    std::filesystem::path expected;
  };
  // An absolute state folder wins, then an absolute home folder; with neither, the path is empty.
  const Case cases[] = {
      {"/s", "/h", "/s/vermandol/screen-cast-token"},
      {nullptr, "/h", "/h/.local/state/vermandol/screen-cast-token"},
      // A relative XDG path is to be ignored.
      {"s", "/h", "/h/.local/state/vermandol/screen-cast-token"},
      {"", "/h", "/h/.local/state/vermandol/screen-cast-token"},
      {nullptr, nullptr, ""},
      {nullptr, "h", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.stateHome ? c.stateHome : "(unset)") << " / "
                                    << (c.home ? c.home : "(unset)"));
    EXPECT_EQ(RestoreTokenPath(c.stateHome, c.home), c.expected);
  }
}

class RestoreTokenFileTest : public testing::Test {
 protected:
  std::filesystem::path File() const { return m_folder.Path() / "vermandol" / "screen-cast-token"; }

  test::TempFolder m_folder;
};

TEST_F(RestoreTokenFileTest, WrittenForTheUserAloneAndReadBack) {
  // Neither the file nor its folder exists yet, so reading gives an empty token and the write
  // below has to create both.
  EXPECT_EQ(ReadRestoreToken(File()), "");
  ASSERT_TRUE(WriteRestoreToken(File(), "4a6f-11e9-b4d2-0c9d"));
  EXPECT_EQ(ReadRestoreToken(File()), "4a6f-11e9-b4d2-0c9d");
  struct stat info {};
  ASSERT_EQ(::stat(File().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Replaces an existing file; a longer first token must leave no tail behind the shorter second
  // one.
  ASSERT_TRUE(WriteRestoreToken(File(), "second"));
  EXPECT_EQ(ReadRestoreToken(File()), "second");
  // The folder holds the token alone: no temporary file left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File().parent_path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(RestoreTokenFileTest, TextsNoPortalGivesAreNeitherWrittenNorRead) {
  for (const std::string& bad : {std::string(), std::string("two words"), std::string("ta\tb"),
                                 std::string(257, 'a'), std::string("caf\xC3\xA9")}) {
    SCOPED_TRACE(bad);
    // The bad text is then put into the file by hand, so the read has to make its own check.
    EXPECT_FALSE(WriteRestoreToken(File(), bad));
    std::filesystem::create_directories(File().parent_path());
    std::ofstream(File()) << bad;
    EXPECT_EQ(ReadRestoreToken(File()), "");
  }
  // Surrounding white space, as an editor leaves it, is no part of the token.
  std::ofstream(File()) << "  abc-123\n\n";
  EXPECT_EQ(ReadRestoreToken(File()), "abc-123");
  // An empty path, as RestoreTokenPath gives when no folder is known, makes the write fail.
  EXPECT_FALSE(WriteRestoreToken({}, "abc"));
}

}  // namespace
}  // namespace vermandol::os

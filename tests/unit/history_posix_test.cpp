/*
 * Checks the history file where POSIX permissions and environment variables decide the outcome.
 * The first test denies access to the folder or the file and expects the bytes to stay as they
 * were. The second derives the default path from XDG_STATE_HOME and HOME.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "history/history_file.h"
#include "ordinary_user.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "unit_helpers.h"

namespace vermandol {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// A read-only folder takes no write; a file that cannot be read is not replaced either, which
// would lose its entries.
TEST(HistoryFilePosix, AReadOnlyFolderOrAnUnreadableFileIsLeftAsItWas) {
  // In the second row the folder is writable, so a new file could be put in place of the old one.
  // Only the failed read can stop the add there.
  const struct {
    const char* name;
    fs::perms folder, file;
  } cases[] = {{"read-only folder", fs::perms(0555), fs::perms(0644)},
               {"unreadable file", fs::perms(0777), fs::perms::none}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const fs::path file = folder.Path() / "vermandol" / "history";
    const std::string bytes = "#FF8000 2024-05-01T12:30:00Z\n";
    fs::create_directories(file.parent_path());
    WriteBytes(file, bytes);
    fs::permissions(file, c.file);
    fs::permissions(file.parent_path(), c.folder);
    // Root is not bound by permission bits, so these checks mean something only with an ordinary
    // user's rights.
    test::CheckAsOrdinaryUser(folder.Path(), [&] {
      EXPECT_FALSE(AddToHistoryFile(file, {0x00C8050C, {}, std::nullopt}));
      // Reading needs no write permission on the folder, so the first row still expects a readable
      // history.
      EXPECT_EQ(ReadHistoryFile(file).readable, c.file != fs::perms::none);
    });
    // Without this the comparison below could not open the file that was set to no permissions.
    fs::permissions(file, fs::perms(0644));
    EXPECT_EQ(ReadBytes(file), bytes);
  }
}

TEST(HistoryFilePosix, LivesInTheStateFolder) {
  const test::ScopedEnv home("HOME", "/home/ana");
  const test::ScopedEnv state("XDG_STATE_HOME");
  // An absolute XDG_STATE_HOME wins. A relative one is ignored as if unset, and HOME with
  // .local/state takes over. With neither variable the path is empty.
  const struct {
    const char* xdg;
    const char* home;
    fs::path file;
  } cases[] = {
      {"/xdg/state", "/home/ana", "/xdg/state/vermandol/history"},
      {"relative/state", "/home/ana", "/home/ana/.local/state/vermandol/history"},
      {nullptr, "/home/ana", "/home/ana/.local/state/vermandol/history"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    // Both variables are set anew in each row, so nothing is left from the row before.
    state.Set(c.xdg);
    home.Set(c.home);
    EXPECT_EQ(DefaultHistoryPath(), c.file) << (c.xdg ? c.xdg : "<unset>");
  }
}

}  // namespace
}  // namespace vermandol

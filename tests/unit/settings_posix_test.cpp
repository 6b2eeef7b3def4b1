/*
 * Checks how the settings file behaves under POSIX: permission bits, the umask, symbolic links,
 * writes cut short, and temporary files left by ended processes, together with the choice of
 * folder. Tests that take access rights away do so inside CheckAsOrdinaryUser, because the
 * superuser passes permission checks and would hide the result. The write that must fail half way
 * runs in a child process, so its file size limit and ignored signal do not reach the test
 * program.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "ordinary_user.h"
#include "scoped_env.h"
#include "settings/settings_file.h"
#include "temp_folder.h"
#include "unit_helpers.h"

namespace vermandol {
namespace {

namespace fs = std::filesystem;
using test::CheckAsOrdinaryUser;
using test::CrLfTimes;
using test::ReadBytes;
using test::WriteBytes;

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  // Drops the file type and keeps the permission, setuid, setgid and sticky bits. If stat fails,
  // the zeroed struct gives 0.
  return info.st_mode & 07777;
}

std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Runs in a child process: files may grow to `bytes` only, and going beyond fails the write
// instead of ending the process.
void WriteWithFileSizeLimit(const fs::path& file, rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = bytes;
  limit.rlim_max = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // Under the limit of 8 bytes the 100 characters cannot be stored. Reaching the exit with 0 shows
  // that the failed write returned to its caller.
  WriteSettingLine(std::string(100, 'x'), file, 1);
  std::exit(0);
}

class SettingsFilePosix : public testing::Test {
 protected:
  fs::path File(const char* name = "vermandol.ini") const { return m_folder.Path() / name; }
  test::TempFolder m_folder;
};

TEST_F(SettingsFilePosix, AReplacedFileKeepsItsPermissionBits) {
  WriteBytes(File(), "1500\r\n");
  ::chmod(File().c_str(), 0640);
  // A write that replaces the file by a new one has to carry the old bits over: under the usual
  // umask of 022 a new file would end up 0644.
  WriteSettingLine("2000", File(), 1);
  EXPECT_EQ(ReadSettingLine(File(), 1), "2000");
  EXPECT_EQ(ModeOf(File()), 0640u);
}

TEST_F(SettingsFilePosix, ANewFileGetsTheBitsTheUmaskAllows) {
  // The umask belongs to the whole process, so it is put back right after the write. A file
  // created with 0666 under 022 gets 0644.
  const mode_t saved = ::umask(022);
  WriteSettingLine("2000", File(), 1);
  ::umask(saved);
  EXPECT_EQ(ModeOf(File()), 0644u);
}

TEST_F(SettingsFilePosix, AWriteThatFailsBeforeItsRenameLeavesTheOldFile) {
  const std::string old = "1500\r\nmini\r\nsombre\r\n2\r\n";
  WriteBytes(File(), old);
  // The child may write 8 bytes per file: the temporary file cannot be completed, as on a
  // full disk, and the write must give up before it replaces anything.
  EXPECT_EXIT(WriteWithFileSizeLimit(File(), 8), testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadBytes(File()), old);
  EXPECT_EQ(EntriesIn(m_folder.Path()), 1u);
}

TEST_F(SettingsFilePosix, AWriteGoesThroughASymbolicLink) {
  fs::create_directory(File("real"));
  WriteBytes(File("real") / "settings.ini", "1500\r\n");
  fs::create_symlink("real/settings.ini", File());
  // The temporary file and the rename have to work on the target in "real"; a rename onto the link
  // itself would put a regular file in its place and leave the old target unchanged.
  WriteSettingLine("maxi", File(), 2);
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(ReadBytes(File("real") / "settings.ini"), "1500\r\nmaxi\r\n" + CrLfTimes(18));
  EXPECT_EQ(EntriesIn(File("real")), 1u);
}

TEST_F(SettingsFilePosix, ADanglingLinkGetsItsTargetCreated) {
  fs::create_symlink("target.ini", File());
  WriteSettingLine("2000", File(), 1);
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(ReadSettingLine(File("target.ini"), 1), "2000");
}

TEST_F(SettingsFilePosix, AFolderWithoutWriteAccessTakesNoNewFile) {
  CheckAsOrdinaryUser(m_folder.Path(), [&] {
    ::chmod(m_folder.Path().c_str(), 0555);
    WriteSettingLine("2000", File(), 1);
    EXPECT_FALSE(fs::exists(File()));
  });
}

TEST_F(SettingsFilePosix, AWritableFileInAFolderWithoutWriteAccessIsRewrittenInPlace) {
  CheckAsOrdinaryUser(m_folder.Path(), [&] {
    WriteBytes(File(), "1500\r\n");
    ::chmod(m_folder.Path().c_str(), 0555);
    WriteSettingLine("maxi", File(), 2);
    EXPECT_EQ(ReadSettingLine(File(), 1), "1500");
    EXPECT_EQ(ReadSettingLine(File(), 2), "maxi");
  });
}

TEST_F(SettingsFilePosix, AnUnreadableFileHoldsNoLines) {
  CheckAsOrdinaryUser(m_folder.Path(), [&] {
    WriteBytes(File(), "1500\r\nmini\r\n");
    ::chmod(File().c_str(), 0200);
    EXPECT_EQ(ReadSettingLine(File(), 1), "");
    // The write cannot read the old lines either and takes the file as empty: 3 empty lines, "0"
    // and 16 more make twenty, and "1500" and "mini" are lost.
    WriteSettingLine("0", File(), 4);
    ::chmod(File().c_str(), 0600);
    EXPECT_EQ(ReadBytes(File()), CrLfTimes(3) + "0\r\n" + CrLfTimes(16));
  });
}

TEST_F(SettingsFilePosix, AnExistingFileInAFolderWithoutWriteAccessStaysInUse) {
  CheckAsOrdinaryUser(m_folder.Path(), [&] {
    const fs::path config = m_folder.Path() / "config";
    fs::create_directory(File("bin"));
    EXPECT_EQ(ResolveSettingsPath(File("bin") / "vermandol", config),
              File("bin") / "vermandol.ini");
    ::chmod(File("bin").c_str(), 0555);
    EXPECT_EQ(ResolveSettingsPath(File("bin") / "vermandol", config),
              config / "vermandol" / "vermandol.ini");
    ::chmod(File("bin").c_str(), 0755);
    // An empty file is enough: it is writable itself, which outweighs the closed folder. The
    // folder is opened just long enough to create it.
    WriteBytes(File("bin") / "vermandol.ini", "");
    ::chmod(File("bin").c_str(), 0555);
    EXPECT_EQ(ResolveSettingsPath(File("bin") / "vermandol", config),
              File("bin") / "vermandol.ini");
  });
}

// The id of a process that has ended.
pid_t EndedProcessId() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and the buffered output that the child inherited from the test
  // program. The waitpid that follows removes the zombie, whose id would otherwise still count as
  // an existing process.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(SettingsFilePosix, AWriteRemovesWhatCutWritesOfEndedProcessesLeftBehind) {
  const std::string ended = std::to_string(EndedProcessId());
  // The parent of the test process is alive while the test runs, so its id marks a write that may
  // still be going on.
  const std::string running = std::to_string(::getppid());
  struct Entry {
    std::string name;
    bool kept;
  };
  // A leftover is named by the file's name, a process id, a hyphen, a number and ".tmp". The last
  // four entries each miss that pattern in one place: a longer ending, no number, a letter before
  // the id, another file name. They stay even though the process has ended.
  const Entry entries[] = {
      {"vermandol.ini." + ended + "-3.tmp", false},
      {"vermandol.ini." + ended + "-12.tmp", false},
      {"vermandol.ini." + running + "-1.tmp", true},
      {"vermandol.ini." + ended + "-3.tmp.old", true},
      {"vermandol.ini." + ended + ".tmp", true},
      {"vermandol.ini.x" + ended + "-1.tmp", true},
      {"other.ini." + ended + "-1.tmp", true},
  };
  for (const Entry& entry : entries) WriteBytes(File(entry.name.c_str()), "cut");
  // A folder of that name is no file a write left.
  fs::create_directory(File(("vermandol.ini." + ended + "-4.tmp").c_str()));

  WriteSettingLine("2000", File(), 1);
  EXPECT_EQ(ReadSettingLine(File(), 1), "2000");
  for (const Entry& entry : entries) {
    EXPECT_EQ(fs::exists(File(entry.name.c_str())), entry.kept) << entry.name;
  }
  EXPECT_TRUE(fs::is_directory(File(("vermandol.ini." + ended + "-4.tmp").c_str())));
}

// Beside the program when its folder is the user's (a portable copy, whatever stands there),
// or when the user can write the file there; never a file that the user cannot write in a
// folder the user cannot write, such as one an administrator's run left beside an installed
// program.
TEST_F(SettingsFilePosix, WhereTheSettingsLive) {
  struct Case {
    const char* name;
    mode_t folder;
    std::optional<mode_t> file;
    bool beside;
  };
  const Case cases[] = {
      {"writable folder, no file", 0755, std::nullopt, true},
      {"writable folder, writable file", 0755, 0644, true},
      {"writable folder, read-only file", 0755, 0444, true},
      {"closed folder, no file", 0555, std::nullopt, false},
      {"closed folder, writable file", 0555, 0644, true},
      {"closed folder, read-only file", 0555, 0444, false},
      {"closed folder, file of nobody's writing", 0555, 0000, false},
  };
  CheckAsOrdinaryUser(m_folder.Path(), [&] {
    for (const Case& c : cases) {
      const fs::path bin = File(c.name);
      // The fallback lies inside the case's own folder, which is closed in some cases, and it is
      // expected even there: the resolver names the path without needing to create it.
      const fs::path config = File(c.name) / "config";
      fs::create_directory(bin);
      // The file has to be made before the folder loses its write bit.
      if (c.file) {
        WriteBytes(bin / "vermandol.ini", "1500\r\n");
        ::chmod((bin / "vermandol.ini").c_str(), *c.file);
      }
      ::chmod(bin.c_str(), c.folder);
      const fs::path expected =
          c.beside ? bin / "vermandol.ini" : config / "vermandol" / "vermandol.ini";
      EXPECT_EQ(ResolveSettingsPath(bin / "vermandol", config), expected) << c.name;
    }
  });
}

// Sets the variables that name the user's folders for one test.
class ConfigEnvironment : public testing::Test {
 protected:
  test::ScopedEnv m_xdg{"XDG_CONFIG_HOME"};
  test::ScopedEnv m_home{"HOME"};
};

TEST_F(ConfigEnvironment, PrefersAnAbsoluteXdgConfigHome) {
  m_home.Set("/home/ana");
  const std::pair<std::optional<std::string>, fs::path> cases[] = {
      {"/xdg/config", "/xdg/config"},
      {"relative/config", "/home/ana/.config"},
      {"", "/home/ana/.config"},
      {std::nullopt, "/home/ana/.config"},
  };
  for (const auto& [xdg, folder] : cases) {
    // A null pointer unsets the variable, a separate case from the empty string. Unset, empty and
    // relative values give the same result, ".config" below HOME.
    m_xdg.Set(xdg ? xdg->c_str() : nullptr);
    EXPECT_EQ(DefaultUserConfigDir(), folder) << xdg.value_or("<unset>");
  }
}

}  // namespace
}  // namespace vermandol

/*
 * Runs the history file's read, add and clear functions against real files in a temporary folder.
 * An add reads what is there, merges the capture and writes the result back while holding a lock
 * file that lies beside the history. The tests therefore check bytes on disk as well as return
 * values, and cover failed writes, a lock held by another and eight threads writing at once. Each
 * test gets its own fixture, so no history carries over from one to the next.
 */
#include "history/history_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/file_lock.h"
#include "runtime/clock.h"
#include "temp_folder.h"
#include "unit_helpers.h"

namespace vermandol {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Seconds count from the Unix epoch; 1714566896 is 2024-05-01T12:34:56Z. Without a point the entry
// has no position.
HistoryEntry Capture(ColorRef colour, long long seconds, std::optional<Point> where = {}) {
  return {colour, std::chrono::sys_seconds(std::chrono::seconds(seconds)), where};
}

// A set, because directory iteration promises no order.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class HistoryFile : public testing::Test {
 protected:
  // Two folders deep, and neither exists at first, so a write has to create both.
  fs::path File() const { return m_folder.Path() / "state" / "vermandol" / "history"; }
  test::TempFolder m_folder;
};

TEST_F(HistoryFile, TheFirstCaptureMakesTheFileAndItsFolders) {
  // A file that does not exist counts as readable and empty. That keeps it apart from one that
  // exists but cannot be read, which must not be replaced.
  const HistoryRead missing = ReadHistoryFile(File());
  EXPECT_TRUE(missing.readable);
  EXPECT_TRUE(missing.entries.empty());

  // A ColorRef holds blue, green and red from its third byte down, so 0x00C8050C is written
  // #0C05C8.
  ASSERT_TRUE(AddToHistoryFile(File(), Capture(0x00C8050C, 1714566896, Point{100, 200})));
  EXPECT_EQ(ReadBytes(File()), "#0C05C8 2024-05-01T12:34:56Z 100,200\n");
  // The lock file stays for the next writer; no temporary file is left.
  EXPECT_EQ(Names(File().parent_path()), (std::set<std::string>{"history", "history.lock"}));
}

TEST_F(HistoryFile, ACaptureIsMergedIntoTheFileAndDamagedLinesAreDropped) {
  fs::create_directories(File().parent_path());
  WriteBytes(File(),
             "#FF8000 2024-05-01T12:30:00Z\n"
             "damaged\n"
             "#777777 2024-04-30T08:00:00Z -1920,-5\n");
  ASSERT_TRUE(AddToHistoryFile(File(), Capture(0x00C8050C, 1714566896)));
  // A repeat of the newest only refreshes its time.
  ASSERT_TRUE(AddToHistoryFile(File(), Capture(0x00C8050C, 1714566900, Point{1, 2})));
  // The second capture came four seconds after 12:34:56, hence 12:35:00. Its point 1,2 is not
  // taken over, because the entry it refreshes had none.
  EXPECT_EQ(ReadBytes(File()),
            "#0C05C8 2024-05-01T12:35:00Z\n"
            "#FF8000 2024-05-01T12:30:00Z\n"
            "#777777 2024-04-30T08:00:00Z -1920,-5\n");
  EXPECT_EQ(ReadHistoryFile(File()).entries.size(), 3u);
}

TEST_F(HistoryFile, ClearingEmptiesTheFileAndMakesNoneWhereThereIsNone) {
  ASSERT_TRUE(ClearHistoryFile(File()));
  // Looking for the folder rather than the file also shows that clearing left no lock file behind.
  EXPECT_FALSE(fs::exists(File().parent_path()));
  ASSERT_TRUE(AddToHistoryFile(File(), Capture(0x00C8050C, 0)));
  ASSERT_TRUE(ClearHistoryFile(File()));
  EXPECT_EQ(ReadBytes(File()), "");
}

TEST_F(HistoryFile, WhatCannotBeWrittenIsLeftAsItWas) {
  // A file where the folder should be, a folder where the file should be.
  WriteBytes(m_folder.Path() / "state", "a file");
  // The path needs a folder named state, but a plain file has that name, so the folders cannot be
  // made.
  EXPECT_FALSE(AddToHistoryFile(File(), Capture(0x00C8050C, 0)));
  EXPECT_EQ(ReadBytes(m_folder.Path() / "state"), "a file");

  const fs::path folder = m_folder.Path() / "folder";
  fs::create_directories(folder / "history");
  EXPECT_FALSE(AddToHistoryFile(folder / "history", Capture(0x00C8050C, 0)));
  EXPECT_FALSE(ReadHistoryFile(folder / "history").readable);
  EXPECT_TRUE(fs::is_directory(folder / "history"));

  // An empty path is what DefaultHistoryPath gives when it finds no home, so the add has to refuse
  // it.
  EXPECT_FALSE(AddToHistoryFile({}, Capture(0x00C8050C, 0)));
}

// Another writer that keeps the lock beyond the patience: the capture is not written, and the
// file keeps what the other wrote.
TEST_F(HistoryFile, ALockHeldElsewhereKeepsTheWriteOut) {
  ASSERT_TRUE(AddToHistoryFile(File(), Capture(0x000080FF, 0)));
  const std::string before = ReadBytes(File());
  {
    // The name must be the one the add itself locks, the history path with .lock appended. With
    // any other name the two would not exclude each other.
    const std::unique_ptr<FileLock> other =
        FileLock::Take(File().string() + ".lock", std::chrono::milliseconds(0));
    // Without the lock in hand the refusal below would prove nothing, so the test stops here.
    ASSERT_NE(other, nullptr);
    const StoppedClock clock;
    EXPECT_FALSE(AddToHistoryFile(File(), Capture(0x00C8050C, 1)));
    EXPECT_EQ(ReadBytes(File()), before);
  }
  // The lock was released when its owner went out of scope at the end of the block, and the same
  // capture now goes in.
  EXPECT_TRUE(AddToHistoryFile(File(), Capture(0x00C8050C, 1)));
}

// Writers at the same moment, each with its own colours: none is lost.
TEST_F(HistoryFile, WritersAtTheSameMomentLoseNoCapture) {
  // 8 * 12 makes 96 captures, under the limit of 100 entries. With more, the oldest would be
  // dropped and look like lost ones.
  constexpr int kWriters = 8, kEach = 12;
  std::vector<std::thread> writers;
  writers.reserve(kWriters);
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([this, w] {
      // Colours are w * 100 + i with i below 12, so writer 0 uses 0 to 11 and writer 7 uses 700 to
      // 711. No two captures share a colour, and none is merged as a repeat.
      for (int i = 0; i < kEach; ++i)
        EXPECT_TRUE(AddToHistoryFile(File(), Capture(static_cast<ColorRef>(w * 100 + i), i)));
    });
  // The file is read only after the last writer has finished.
  for (std::thread& writer : writers) writer.join();
  std::set<ColorRef> colours;
  for (const HistoryEntry& entry : ReadHistoryFile(File()).entries) colours.insert(entry.colour);
  EXPECT_EQ(colours.size(), static_cast<std::size_t>(kWriters * kEach));
}

}  // namespace
}  // namespace vermandol

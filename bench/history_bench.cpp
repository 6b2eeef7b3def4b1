// One capture recorded in a full history file: the lock, the read, the merge and the write in
// one step (fsync and rename included), as the tick that captures after a rest pays it once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "history/history_file.h"

namespace vermandol::bench {
namespace {

void BM_RecordCaptureInAFullHistory(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vermandol_history_" + std::to_string(getpid()));
  const std::filesystem::path file = folder / "history";
  std::filesystem::create_directories(folder);
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  for (int i = 0; i < static_cast<int>(kHistoryLimit); ++i)
    AddToHistoryFile(file, {static_cast<ColorRef>(i), now, Point{i, i}});
  ColorRef colour = 1000;
  for (auto _ : state) {
    // A new colour each time: a full rewrite, never a refreshed time alone.
    if (!AddToHistoryFile(file, {++colour, now, Point{640, 480}})) {
      state.SkipWithError("the history could not be written");
      break;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_RecordCaptureInAFullHistory)->UseRealTime();

}  // namespace
}  // namespace vermandol::bench

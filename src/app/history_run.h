#pragma once
#include <filesystem>
#include <optional>
#include <utility>

#include "colour/colorref.h"
#include "command_line/command_line.h"
#include "runtime/point.h"

namespace vermandol {

// Records the captures of a run in the history file. A file that cannot be written stops no
// capture: the first failure of the run says so on standard error, and the run goes on.
class HistoryRecorder {
 public:
  explicit HistoryRecorder(std::filesystem::path file) : m_file(std::move(file)) {}
  // The capture, now; `where` is the screen pixel it was read from, none for a typed colour.
  void Record(ColorRef colour, std::optional<Point> where);

 private:
  std::filesystem::path m_file;
  bool m_reported = false;
};

// The runs that need no window: each writes its result or its complaint and gives the status.
int RunHistory(const CommandLine& commandLine);
int RunExport(const CommandLine& commandLine);
int RunClearHistory();
int RunContrast(const CommandLine& commandLine);

}  // namespace vermandol

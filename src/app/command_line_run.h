#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/history_run.h"
#include "app/tform1.h"
#include "colour/colorref.h"
#include "command_line/command_line.h"
#include "platform/lasting_clipboard.h"
#include "platform/overlay_reader.h"

namespace vermandol {

// Runs what the arguments ask around the window: at once what needs no window (the usage, the
// version, an error, --at); for --pick, the window's first capture as the program's result.
class CommandLineRun {
 public:
  CommandLineRun(int argc, char** argv);
  CommandLineRun(const CommandLineRun&) = delete;
  CommandLineRun& operator=(const CommandLineRun&) = delete;
  ~CommandLineRun();

  // True when nothing is left for the window to do; Status() is then the program's status.
  bool Finished() const { return m_status.has_value(); }
  int Status() const { return m_status.value_or(0); }

  // The program's name and the toolkit's own options, for the toolkit (which may take some).
  int& ToolkitArgc() { return m_toolkitArgc; }
  char** ToolkitArgv() { return m_toolkitArgv.data(); }

  // The window's surroundings, with the history's recorder and, for --pick, the hand-over of
  // the first capture.
  FormEnvironment Window(FormEnvironment environment);
  // The program's status once the window has closed with `status`.
  int WindowClosed(int status);

 private:
  int RunAt();
  int RunOverlayPick(os::OverlayReader& reader);
  // The status of a read made without the window.
  int Overlaid(const os::OverlayResult& result);
  // Prints the colour (and its contrast with --contrast's colour) and, for --copy, leaves it on
  // the clipboard; a pick's colour goes into the history too, `where` being the pixel it was
  // read from.
  int Deliver(ColorRef colour, std::optional<os::Point> where = std::nullopt);

  CommandLine m_commandLine;
  std::optional<int> m_status;
  std::unique_ptr<os::LastingClipboard> m_clipboard;
  std::optional<HistoryRecorder> m_recorder;
  std::optional<ColorRef> m_captured;
  os::Point m_capturedAt;
  std::vector<std::string> m_toolkitArguments;
  std::vector<char*> m_toolkitArgv;
  int m_toolkitArgc = 0;
};

}  // namespace vermandol

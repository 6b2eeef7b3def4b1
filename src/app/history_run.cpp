/*
 * Adds captures to the history file and answers the command-line runs that list, export or empty
 * it, or that compare two colours. The runs that read it go through ReadHistory, which has already
 * written the complaint when it returns nothing, so they only give status 1. Results go to
 * standard output and complaints to standard error, so that a pipe receives the results alone.
 */
#include "app/history_run.h"

#include <chrono>
#include <string>
#include <system_error>
#include <vector>

#include "app/console.h"
#include "colour/contrast.h"
#include "files/file_system.h"
#include "files/replace_file.h"
#include "history/history_file.h"
#include "palette/palette.h"

namespace vermandol {
namespace {

// The file named in a message, or why there is none.
std::string Shown(const std::filesystem::path& file) {
  if (file.empty()) return "(l'environnement ne nomme aucun dossier où le garder)";
  return "« " + files::PathToUtf8(file) + " »";
}

// The history, or nothing after saying on standard error that it cannot be read.
std::optional<std::vector<HistoryEntry>> ReadHistory() {
  const std::filesystem::path file = DefaultHistoryPath();
  HistoryRead read = ReadHistoryFile(file);
  // An empty path is refused here whatever ReadHistoryFile made of it, so that having no place for
  // the history counts as a failure and not as an empty history.
  if (file.empty() || !read.readable) {
    WriteError("Vermandol : l'historique " + Shown(file) + " n'a pas pu être lu.\n");
    return std::nullopt;
  }
  return std::move(read.entries);
}

// The palette in its file, replaced in one step: a write that fails leaves no cut file.
bool WriteFile(const std::filesystem::path& given, const std::string& bytes) {
  const std::filesystem::path target = FollowLinks(given);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(target, error);
  const bool exists = std::filesystem::exists(status);
  // A directory or a device is refused; a target that does not exist yet passes, and `exists`
  // tells ReplaceFileContent which case it has.
  if (exists && !std::filesystem::is_regular_file(status)) return false;
  return ReplaceFileContent(target, bytes, exists) == ReplaceResult::Replaced;
}

}  // namespace

void HistoryRecorder::Record(ColorRef colour, std::optional<Point> where) {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  // An empty path skips the write and counts as a failure. m_reported silences the later
  // complaints only: the next capture still tries the file again.
  if (!m_file.empty() && AddToHistoryFile(m_file, {colour, now, where})) return;
  if (m_reported) return;
  m_reported = true;
  WriteError("Vermandol : l'historique " + Shown(m_file) + " n'a pas pu être écrit.\n");
}

int RunHistory(const CommandLine& commandLine) {
  const std::optional<std::vector<HistoryEntry>> entries = ReadHistory();
  if (!entries) return 1;
  std::string text;
  std::size_t count = 0;
  for (const HistoryEntry& entry : *entries) {
    // A count of 0 or less sets no limit; with 2, the third entry finds `count` at 2 and ends the
    // loop before it is added.
    if (commandLine.historyCount > 0 && count == static_cast<std::size_t>(commandLine.historyCount))
      break;
    text += FormatColour(entry.colour, commandLine.format) + "\n";
    ++count;
  }
  WriteOutput(text);
  return 0;
}

int RunExport(const CommandLine& commandLine) {
  const std::optional<std::vector<HistoryEntry>> entries = ReadHistory();
  if (!entries) return 1;
  const std::string bytes = WritePalette(*entries, commandLine.exportFormat);
  if (commandLine.exportFile == "-") {
    WriteOutput(bytes);
    return 0;
  }
  const std::filesystem::path file = files::PathFromUtf8(commandLine.exportFile);
  if (WriteFile(file, bytes)) return 0;
  WriteError("Vermandol : le fichier " + Shown(file) + " n'a pas pu être écrit.\n");
  return 1;
}

int RunClearHistory() {
  const std::filesystem::path file = DefaultHistoryPath();
  if (!file.empty() && ClearHistoryFile(file)) return 0;
  WriteError("Vermandol : l'historique " + Shown(file) + " n'a pas pu être vidé.\n");
  return 1;
}

int RunContrast(const CommandLine& commandLine) {
  // Needs two colours: at() throws std::out_of_range when there are fewer.
  const std::vector<ColorRef>& colours = commandLine.contrast;
  WriteOutput(ContrastText(ContrastRatio(colours.at(0), colours.at(1))) + "\n");
  return 0;
}

}  // namespace vermandol

/*
 * Turns the program's arguments into one run. The constructor parses them and carries out the
 * actions that need no window, leaving an exit status in m_status. A plain window run returns
 * early, and a pick without an overlay reader sets no status there; Window then prepares the
 * form's environment and WindowClosed turns the outcome into the exit status. Colours from --at,
 * the overlay and the pick window meet in Deliver, which prints, copies and records them. The
 * form's callbacks hold a pointer to this object, so it has to outlive them.
 */
#include "app/command_line_run.h"

#include "app/console.h"
#include "app/executable_path.h"
#include "colour/contrast.h"
#include "colour/formats.h"
#include "history/history_file.h"
#include "loupe/loupe_place.h"
#include "loupe/rest.h"
#include "loupe/square_average.h"
#include "platform/overlay_reader.h"
#include "platform/platform.h"
#include "runtime/convert.h"
#include "runtime/cp1252.h"
#include "runtime/exceptions.h"
#include "settings/settings_entries.h"
#include "settings/settings_file.h"

namespace vermandol {
namespace {

// Long enough for a user to answer the desktop's screen-sharing dialog.
constexpr int kScreenTimeoutMs = 60000;

std::string OffScreen(int x, int y) {
  return "Vermandol : le point (" + std::to_string(x) + "," + std::to_string(y) +
         ") n'est sur aucun écran.\n";
}

// A pick session without the window, with the window's settings: its capture delay, its loupe
// and the loupe's zoom, read from its settings file as the window reads them; --loupe and
// --average as the window takes them.
os::OverlayPick OverlayPickFromSettings(const CommandLine& commandLine,
                                        std::filesystem::path& settings) {
  // Handed back through the parameter so that RunOverlayPick can write the zoom to the same file.
  settings = ResolveSettingsPath(RunningExecutablePath(), DefaultUserConfigDir());
  const auto stored = [&settings](SettingId id) {
    return AcceptedOrDefault(id, ReadSettingLine(settings, GetSettingEntry(id).line));
  };
  // Stays at 2 when the stored delay does not convert: the exception is swallowed and the pick
  // goes on.
  double seconds = 2;
  try {
    seconds = CaptureDelaySeconds(stored(SettingId::CaptureDelay), '.');
  } catch (const EConvertError&) {
  }
  os::OverlayPick pick;
  pick.captureTicks = CaptureTicks(seconds);
  pick.loupe = commandLine.loupe || stored(SettingId::Loupe) == kLoupeShown;
  pick.average = commandLine.average;
  pick.zoom = StrToInt(stored(SettingId::LoupeZoom));
  // The format is captured by value, so the callback does not depend on the commandLine reference
  // after this function returns.
  pick.colourText = [format = commandLine.format](ColorRef colour) {
    return FormatColour(colour, format);
  };
  return pick;
}

}  // namespace

CommandLineRun::CommandLineRun(int argc, char** argv) {
  const ParsedCommandLine parsed = ParseCommandLine(ProgramArguments(argc, argv));
  m_commandLine = parsed.commandLine;

  m_toolkitArguments.emplace_back(argc > 0 ? argv[0] : "vermandol");
  for (const std::string& argument : m_commandLine.toolkitArguments)
    m_toolkitArguments.push_back(argument);
  // Pointers are taken only once the vector is complete, since growing it could move the strings
  // and leave earlier pointers dangling. For the same reason m_toolkitArguments must not change
  // afterwards.
  for (std::string& argument : m_toolkitArguments) m_toolkitArgv.push_back(argument.data());
  // Counted before the closing null is added: a program name and two arguments give 3, with four
  // entries in m_toolkitArgv.
  m_toolkitArgc = static_cast<int>(m_toolkitArguments.size());
  m_toolkitArgv.push_back(nullptr);

  using Action = CommandLine::Action;
  const Action action = m_commandLine.action;
  // Only the two actions that capture colours get a recorder; elsewhere, and with noHistory, it
  // stays empty and its users test for that.
  if (!m_commandLine.noHistory && (action == Action::Window || action == Action::Pick))
    m_recorder.emplace(DefaultHistoryPath());
  // A valid window run leaves here with m_status untouched and no console attached.
  if (parsed.error.empty() && m_commandLine.action == Action::Window) return;
  AttachParentConsole();
  if (!parsed.error.empty()) {
    WriteError(parsed.error + "\n" + UsageHint() + "\n");
    // 2 marks a bad command line, apart from the 1 that failed or cancelled picks return.
    m_status = 2;
    return;
  }
  // Before the toolkit or the screen cast starts a thread: the clipboard's server is forked.
  if (m_commandLine.copy) m_clipboard = os::PrepareLastingClipboard();
  switch (m_commandLine.action) {
    case Action::Help:
      WriteOutput(UsageText());
      m_status = 0;
      break;
    case Action::Version:
      WriteOutput("vermandol " VERMANDOL_VERSION "\n");
      m_status = 0;
      break;
    case Action::At:
      m_status = RunAt();
      break;
    case Action::History:
      m_status = RunHistory(m_commandLine);
      break;
    case Action::Export:
      m_status = RunExport(m_commandLine);
      break;
    case Action::ClearHistory:
      m_status = RunClearHistory();
      break;
    case Action::Contrast:
      m_status = RunContrast(m_commandLine);
      break;
    case Action::Pick:
      // Where the window cannot follow the pointer, the pick runs without it.
      if (os::OverlayReader* reader = os::SessionOverlayReader())
        m_status = RunOverlayPick(*reader);
      break;
    case Action::Window:
      break;
  }
}

CommandLineRun::~CommandLineRun() = default;

// Used for a plain window and for a pick that found no overlay reader; only the latter gets the
// session settings below the early return.
FormEnvironment CommandLineRun::Window(FormEnvironment environment) {
  if (m_recorder)
    environment.recordCapture = [this](ColorRef colour, std::optional<os::Point> where) {
      m_recorder->Record(colour, where);
    };
  environment.loupe = m_commandLine.loupe;
  environment.average = m_commandLine.average;
  environment.format = m_commandLine.format;
  if (m_commandLine.action != CommandLine::Action::Pick) return environment;
  environment.sampleFromStart = true;
  environment.pickSession = true;
  // Only remembers the colour and its place; WindowClosed delivers them once the window is gone.
  environment.onFirstCapture = [this](ColorRef colour, os::Point where) {
    m_captured = colour;
    m_capturedAt = where;
  };
  return environment;
}

// A plain window's status passes through unchanged; a pick's is replaced by whether a colour was
// captured and delivered.
int CommandLineRun::WindowClosed(int status) {
  if (m_commandLine.action != CommandLine::Action::Pick) return status;
  // Closed before any capture: nothing was picked.
  if (!m_captured) return 1;
  return Deliver(*m_captured, m_capturedAt);
}

// Asks the overlay reader first when the session has one, and otherwise waits up to
// kScreenTimeoutMs for the native platform to have a screen.
int CommandLineRun::RunAt() {
  if (os::OverlayReader* reader = os::SessionOverlayReader())
    return Overlaid(reader->ReadAt(m_commandLine.x, m_commandLine.y, m_commandLine.average));
  auto platform = os::CreateNativePlatform();
  if (const std::string reason = platform->AwaitScreen(kScreenTimeoutMs); !reason.empty()) {
    WriteError(Cp1252ToUtf8(reason) + "\n");
    return 1;
  }
  // A side of 1 reads the pixel itself; a side of 5 reads the 5 by 5 square around the point and
  // averages its 25 pixels.
  const int side = m_commandLine.average;
  const ColorRef colour =
      side == 1
          ? platform->ReadScreenPixel(m_commandLine.x, m_commandLine.y)
          : AverageOfSquare(
                platform->ReadScreenRect(SquareAround({m_commandLine.x, m_commandLine.y}, side)),
                side, side);
  if (colour == CLR_INVALID) {
    WriteError(OffScreen(m_commandLine.x, m_commandLine.y));
    return 1;
  }
  // No position is passed, as it would serve only the history, which --at does not touch.
  return Deliver(colour);
}

int CommandLineRun::RunOverlayPick(os::OverlayReader& reader) {
  std::filesystem::path settings;
  const os::OverlayPick pick = OverlayPickFromSettings(m_commandLine, settings);
  // A zoom of 0 in the result, or one equal to the zoom passed in, leaves the settings file
  // unwritten.
  const os::OverlayResult result = reader.Pick(pick);
  // The last zoom is kept, as the window keeps it.
  if (result.zoom != 0 && result.zoom != pick.zoom)
    WriteSettingLine(std::to_string(result.zoom), settings,
                     GetSettingEntry(SettingId::LoupeZoom).line);
  return Overlaid(result);
}

// Maps an overlay result to an exit status, for both --at and a pick. A picked colour can still be
// CLR_INVALID, which is reported instead of being delivered.
int CommandLineRun::Overlaid(const os::OverlayResult& result) {
  using Outcome = os::OverlayResult::Outcome;
  switch (result.outcome) {
    case Outcome::Picked:
      if (result.colour != CLR_INVALID) return Deliver(result.colour, result.position);
      WriteError("Vermandol : l'image de l'écran ne contient pas le pixel choisi.\n");
      return 1;
    case Outcome::Cancelled:
      // Cancelling is the user's choice, so it fails without a message.
      return 1;
    case Outcome::NoPixel:
      WriteError(OffScreen(m_commandLine.x, m_commandLine.y));
      return 1;
    case Outcome::Failed:
      break;
  }
  WriteError("Vermandol : " + result.error + ".\n");
  return 1;
}

// Returns 0, or 1 when the copy failed; even then the colour has been printed and a pick is still
// recorded.
int CommandLineRun::Deliver(ColorRef colour, std::optional<os::Point> where) {
  const std::string text = FormatColour(colour, m_commandLine.format);
  // The contrast ratio is added to this copy alone, so the clipboard receives just the formatted
  // colour.
  std::string line = text;
  if (!m_commandLine.contrast.empty())
    line.append(" ").append(ContrastText(ContrastRatio(colour, m_commandLine.contrast.front())));
  WriteOutput(line + "\n");
  int status = 0;
  if (m_clipboard != nullptr)
    if (const std::string error = m_clipboard->Keep(text); !error.empty()) {
      WriteError("Vermandol : la couleur n'a pas pu être copiée : " + error + ".\n");
      status = 1;
    }
  // Every way of picking ends here; --at is a question and records nothing.
  if (m_commandLine.action == CommandLine::Action::Pick && m_recorder)
    m_recorder->Record(colour, where);
  return status;
}

}  // namespace vermandol

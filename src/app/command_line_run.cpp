#include "app/command_line_run.h"

#include "app/console.h"
#include "colour/formats.h"
#include "loupe/loupe_place.h"
#include "loupe/square_average.h"
#include "platform/platform.h"
#include "runtime/cp1252.h"

namespace vermandol {
namespace {

// Long enough for a user to answer the desktop's screen-sharing dialog.
constexpr int kScreenTimeoutMs = 60000;

}  // namespace

CommandLineRun::CommandLineRun(int argc, char** argv) {
  const ParsedCommandLine parsed =
      ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  m_commandLine = parsed.commandLine;

  m_toolkitArguments.emplace_back(argc > 0 ? argv[0] : "vermandol");
  for (const std::string& argument : m_commandLine.toolkitArguments)
    m_toolkitArguments.push_back(argument);
  for (std::string& argument : m_toolkitArguments) m_toolkitArgv.push_back(argument.data());
  m_toolkitArgc = static_cast<int>(m_toolkitArguments.size());
  m_toolkitArgv.push_back(nullptr);

  using Action = CommandLine::Action;
  if (parsed.error.empty() && m_commandLine.action == Action::Window) return;
  AttachParentConsole();
  if (!parsed.error.empty()) {
    WriteError(parsed.error + "\n" + UsageHint() + "\n");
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
    case Action::Pick:
    case Action::Window:
      break;
  }
}

CommandLineRun::~CommandLineRun() = default;

FormEnvironment CommandLineRun::Window(FormEnvironment environment) {
  environment.loupe = m_commandLine.loupe;
  environment.average = m_commandLine.average;
  environment.format = m_commandLine.format;
  if (m_commandLine.action != CommandLine::Action::Pick) return environment;
  environment.sampleFromStart = true;
  environment.pickSession = true;
  environment.onFirstCapture = [this](ColorRef colour) { m_captured = colour; };
  return environment;
}

int CommandLineRun::WindowClosed(int status) {
  if (m_commandLine.action != CommandLine::Action::Pick) return status;
  // Closed before any capture: nothing was picked.
  if (!m_captured) return 1;
  return Deliver(*m_captured);
}

int CommandLineRun::RunAt() {
  auto platform = os::CreateNativePlatform();
  if (const std::string reason = platform->AwaitScreen(kScreenTimeoutMs); !reason.empty()) {
    WriteError(Cp1252ToUtf8(reason) + "\n");
    return 1;
  }
  const int side = m_commandLine.average;
  const ColorRef colour =
      side == 1
          ? platform->ReadScreenPixel(m_commandLine.x, m_commandLine.y)
          : AverageOfSquare(
                platform->ReadScreenRect(SquareAround({m_commandLine.x, m_commandLine.y}, side)),
                side, side);
  if (colour == CLR_INVALID) {
    WriteError("Vermandol : le point (" + std::to_string(m_commandLine.x) + "," +
               std::to_string(m_commandLine.y) + ") n'est sur aucun écran.\n");
    return 1;
  }
  return Deliver(colour);
}

int CommandLineRun::Deliver(ColorRef colour) {
  const std::string text = FormatColour(colour, m_commandLine.format);
  WriteOutput(text + "\n");
  if (m_clipboard == nullptr) return 0;
  if (const std::string error = m_clipboard->Keep(text); !error.empty()) {
    WriteError("Vermandol : la couleur n'a pas pu être copiée : " + error + ".\n");
    return 1;
  }
  return 0;
}

}  // namespace vermandol

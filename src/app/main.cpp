#include <cstdio>

#include "app/command_line_run.h"
#include "app/executable_path.h"
#include "app/program.h"
#include "app/tform1.h"
#include "platform/platform.h"
#include "runtime/locale.h"
#include "settings/settings_file.h"
#include "toolkit/native.h"

int main(int argc, char** argv) {
  using namespace vermandol;
  CommandLineRun commandLine(argc, argv);
  if (commandLine.Finished()) return commandLine.Status();
  LoadDecimalSeparatorFromLocale();
  // The platform first: in a Wayland session it chooses XWayland for the window, which the
  // display check then looks for.
  os::PrepareWindowSystem();
  if (const std::string missing = os::MissingDisplayReason(); !missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return 1;
  }
  auto toolkit = tk::CreateNativeToolkit(commandLine.ToolkitArgc(), commandLine.ToolkitArgv());
  IntroduceProgram(*toolkit);

  auto platform = os::CreateNativePlatform();
  // Sampling a screen the program cannot read would show garbage: say so and stop.
  if (const std::string reason = platform->UnavailableReason(); !reason.empty()) {
    toolkit->ShowMessage({reason, toolkit->Title(), tk::MessageIcon::Error});
    return 1;
  }

  toolkit->SetCaretTimeout(platform->CaretBlinkTimeout());

  TForm1 form(*toolkit, *platform,
              commandLine.Window({RunningExecutablePath(), DefaultUserConfigDir()}));
  return commandLine.WindowClosed(toolkit->Run(form.Form()));
}

#include <cstdio>

#include "app/executable_path.h"
#include "app/program.h"
#include "app/tform1.h"
#include "platform/platform.h"
#include "runtime/locale.h"
#include "settings/settings_file.h"
#include "toolkit/native.h"

int main(int argc, char** argv) {
  using namespace vermandol;
  LoadDecimalSeparatorFromLocale();
  // The platform first: in a Wayland session it chooses XWayland for the window, which the
  // display check then looks for.
  os::PrepareWindowSystem();
  if (const std::string missing = os::MissingDisplayReason(); !missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return 1;
  }
  auto toolkit = tk::CreateNativeToolkit(argc, argv);
  IntroduceProgram(*toolkit);

  auto platform = os::CreateNativePlatform();
  // Sampling a screen the program cannot read would show garbage: say so and stop.
  if (const std::string reason = platform->UnavailableReason(); !reason.empty()) {
    toolkit->ShowMessage({reason, toolkit->Title(), tk::MessageIcon::Error});
    return 1;
  }

  TForm1 form(*toolkit, *platform, {RunningExecutablePath(), DefaultUserConfigDir()});
  return toolkit->Run(form.Form());
}

// Asks the compositor of $WAYLAND_DISPLAY for a pick and a read on overlays of the program's
// own, whatever the session would choose, and prints how each ended: "failed: MESSAGE" or
// "picked #RRGGBB", one line each. For the tests of a compositor that offers no overlay.
#include <cstdio>

#include "platform/wlroots/wlroots_reader.h"

int main() {
  using Outcome = vermandol::os::OverlayResult::Outcome;
  const auto reader = vermandol::os::CreateWlrootsReader();
  for (const auto& result : {reader->Pick({}), reader->ReadAt(0, 0, 1)}) {
    if (result.outcome == Outcome::Failed)
      std::printf("failed: %s\n", result.error.c_str());
    else
      std::printf("ended %d\n", static_cast<int>(result.outcome));
  }
  return 0;
}

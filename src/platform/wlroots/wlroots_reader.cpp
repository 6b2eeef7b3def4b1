/*
 * Reads screen colours on a Wayland compositor, either through an interactive overlay session or
 * from one captured frame at a given point. Each entry point opens a connection of its own and
 * drops it on return, so the reader keeps no state between calls. A connection that fails or lacks
 * a needed global ends the call with a French message, before any session or capture starts.
 */
#include "platform/wlroots/wlroots_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "loupe/loupe_layout.h"
#include "loupe/loupe_place.h"
#include "loupe/square_average.h"
#include "platform/wlroots/frame_capture.h"
#include "platform/wlroots/overlay_session.h"
#include "platform/wlroots/wayland_link.h"

namespace vermandol::os {
namespace {

// What the session lacks, in French; empty when it has all it needs.
std::string Missing(const WaylandLink& link) {
  // Tested before the single cases, so that a compositor lacking both protocols is told of both in
  // one message.
  if (link.layerShell == nullptr && link.screencopy == nullptr)
    return "ce compositeur Wayland n'offre ni zwlr_layer_shell_v1 ni zwlr_screencopy_manager_v1, "
           "qu'il faut pour choisir une couleur hors de la fenêtre";
  if (link.layerShell == nullptr)
    return "ce compositeur Wayland n'offre pas zwlr_layer_shell_v1, qu'il faut pour couvrir "
           "l'écran pendant le choix";
  if (link.screencopy == nullptr)
    return "ce compositeur Wayland n'offre pas zwlr_screencopy_manager_v1, qu'il faut pour "
           "lire l'écran";
  if (link.compositor == nullptr || link.shm == nullptr)
    return "ce compositeur Wayland n'offre pas wl_compositor et wl_shm";
  return {};
}

class WlrootsReader final : public OverlayReader {
 public:
  OverlayResult Pick(const OverlayPick& pick) override {
    std::string error;
    auto link = WaylandLink::Connect(error);
    if (link == nullptr) return OverlayResult::Failed(error);
    if (error = Missing(*link); !error.empty()) return OverlayResult::Failed(error);
    // Declared after the link, the session is destroyed before it, while the connection is still
    // open.
    OverlaySession session(*link, pick);
    return session.Run();
  }

  OverlayResult ReadAt(int x, int y, int average) override {
    std::string error;
    auto link = WaylandLink::Connect(error);
    if (link == nullptr) return OverlayResult::Failed(error);
    // No overlay is shown here, so a missing layer shell alone does not stop the read.
    if (link->screencopy == nullptr || link->shm == nullptr)
      return OverlayResult::Failed(Missing(*link));
    const std::optional<std::size_t> held = OutputHolding(link->Placements(), {x, y});
    if (!held) return OverlayResult::Ended(OverlayResult::Outcome::NoPixel);
    LinkOutput& output = *link->outputs[*held];
    FrameCapture frame(*link, output);
    frame.Request();
    // Each dispatch blocks until events arrive and runs their handlers; a negative result means
    // the connection broke, which would otherwise leave this loop waiting on a dead display.
    while (frame.Current() == FrameCapture::State::Pending)
      if (wl_display_dispatch(link->Display()) < 0) return OverlayResult::Failed(kLinkLost);
    if (frame.Current() == FrameCapture::State::Failed) return OverlayResult::Failed(frame.Error());
    // The frame's own size gives the scale, fractional or not.
    const OutputPixel pixel = LayoutToPixel({output.layout, frame.Pixels()}, {x, y});
    // Setting the low bit makes the side odd, so the square has a middle pixel: 0 is clamped to 1,
    // 4 becomes 5, and 5 stays 5.
    const int side = std::clamp(average, 1, kMaxAverage) | 1;
    return OverlayResult::Ended(
        OverlayResult::Outcome::Picked,
        AverageOfSquare(frame.PixelsIn(SquareAround({pixel.x, pixel.y}, side)), side, side));
  }
};

}  // namespace

bool CompositorOffersOverlayPick() {
  std::string error;
  const auto link = WaylandLink::Connect(error);
  return link != nullptr && link->layerShell != nullptr && link->screencopy != nullptr;
}

std::unique_ptr<OverlayReader> CreateWlrootsReader() { return std::make_unique<WlrootsReader>(); }

}  // namespace vermandol::os

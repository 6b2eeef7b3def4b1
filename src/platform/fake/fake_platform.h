#pragma once
#include <functional>
#include <vector>

#include "platform/platform.h"

namespace vermandol::os {

// A scriptable desktop for tests: the cursor, the pixels and the screen are what the test says,
// and every call the window makes is recorded.
class FakePlatform : public Platform {
 public:
  Point cursor{0, 0};
  // While true, CursorPos throws EWin32Error and GetCursorPos returns false.
  bool cursorFails = false;
  // The primary monitor; the pixels that can be read are those of the rectangle from 0,0 to its
  // far corner (another monitor left of or above it included).
  Size screen{1024, 768};
  Point monitorOrigin{0, 0};
  // Monitors beside the primary one, which MonitorOf chooses from as well.
  std::vector<Rect> otherMonitors;
  // Colour of the screen at a point; points outside the readable area read as CLR_INVALID.
  std::function<ColorRef(int x, int y)> pixelAt = [](int, int) { return ColorRef{0}; };
  std::string unavailableReason;

  std::vector<Point> cursorMoves;
  std::vector<Point> pixelReads;
  std::vector<std::uintptr_t> topmostWindows;
  // Each pause (false) and resume (true) of sampling that the window announced.
  std::vector<bool> samplingSwitches;

  Point CursorPos() override;
  bool GetCursorPos(Point& position) override;
  void SetCursorPos(int x, int y) override;
  ColorRef ReadScreenPixel(int x, int y) override;
  Rect PrimaryMonitor() override;
  Rect MonitorOf(const Rect& rect) override;
  void SetTopmost(std::uintptr_t nativeWindow) override;
  std::string UnavailableReason() override;
  void SetSamplingActive(bool active) override { samplingSwitches.push_back(active); }
};

}  // namespace vermandol::os

#pragma once
#include <functional>
#include <optional>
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

  // Whether SetCursorPos moves the pointer.
  bool movesCursor = true;
  // Whether the pointer's moves are told as they happen, and the keyboard can be taken.
  bool followsPointer = true;
  bool inputTakeable = true;

  std::vector<Point> cursorMoves;
  std::vector<Point> pixelReads;
  std::vector<Rect> rectReads;
  std::vector<std::uintptr_t> topmostWindows;
  // Each pause (false) and resume (true) of sampling that the window announced.
  std::vector<bool> samplingSwitches;
  // What the window asked to be told of: the pointer's moves and the session's input.
  std::function<void(Point)> pointerMoved;
  std::optional<SessionInput> input;

  // The pointer moves to p, as the user moves it: told at once when followed.
  void MovePointer(Point p);

  Point CursorPos() override;
  bool GetCursorPos(Point& position) override;
  void SetCursorPos(int x, int y) override;
  ColorRef ReadScreenPixel(int x, int y) override;
  std::vector<ColorRef> ReadScreenRect(const Rect& rect) override;
  bool MovesCursor() const override { return movesCursor; }
  bool FollowPointer(std::function<void(Point)> moved) override;
  bool TakeInput(const SessionInput& sessionInput) override;
  void ReleaseInput() override;
  Rect PrimaryMonitor() override;
  Rect MonitorOf(const Rect& rect) override;
  void SetTopmost(std::uintptr_t nativeWindow) override;
  std::string UnavailableReason() override;
  void SetSamplingActive(bool active) override { samplingSwitches.push_back(active); }
};

}  // namespace vermandol::os

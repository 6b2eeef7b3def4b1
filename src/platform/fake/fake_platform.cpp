/*
 * Stands in for a desktop with plain public fields: a test sets the cursor, monitors and pixels,
 * runs the code under test, then inspects the recorded calls. Callbacks handed over through
 * FollowPointer and TakeInput are stored, so the test can fire them itself, the pointer's through
 * MovePointer.
 */
#include "platform/fake/fake_platform.h"

#include <utility>

#include "platform/monitors.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"

namespace vermandol::os {

Point FakePlatform::CursorPos() {
  if (cursorFails) throw EWin32Error(Win32ErrorMessage(0, ""));
  return cursor;
}

bool FakePlatform::GetCursorPos(Point& position) {
  if (cursorFails) return false;
  position = cursor;
  return true;
}

void FakePlatform::SetCursorPos(int x, int y) {
  // Recorded and applied without calling pointerMoved, unlike MovePointer.
  cursorMoves.push_back({x, y});
  cursor = {x, y};
}

ColorRef FakePlatform::ReadScreenPixel(int x, int y) {
  // Recorded before the bounds check, so reads outside the screen show up as well.
  pixelReads.push_back({x, y});
  if (x < 0 || y < 0 || x >= monitorOrigin.x + screen.width || y >= monitorOrigin.y + screen.height)
    return CLR_INVALID;
  return pixelAt(x, y);
}

std::vector<ColorRef> FakePlatform::ReadScreenRect(const Rect& rect) {
  // One entry for the whole rectangle; its pixels are not added to pixelReads.
  rectReads.push_back(rect);
  std::vector<ColorRef> colours;
  for (int y = rect.top; y < rect.top + rect.height; ++y)
    for (int x = rect.left; x < rect.left + rect.width; ++x) {
      const bool readable = x >= 0 && y >= 0 && x < monitorOrigin.x + screen.width &&
                            y < monitorOrigin.y + screen.height;
      colours.push_back(readable ? pixelAt(x, y) : CLR_INVALID);
    }
  return colours;
}

bool FakePlatform::FollowPointer(std::function<void(Point)> moved) {
  if (!followsPointer) return false;
  pointerMoved = std::move(moved);
  return true;
}

bool FakePlatform::TakeInput(const SessionInput& sessionInput) {
  if (!inputTakeable) return false;
  input = sessionInput;
  return true;
}

void FakePlatform::ReleaseInput() { input.reset(); }

void FakePlatform::MovePointer(Point p) {
  cursor = p;
  // Empty until something follows the pointer, and again once it passes an empty function to stop.
  if (pointerMoved) pointerMoved(p);
}

Rect FakePlatform::PrimaryMonitor() {
  return {monitorOrigin.x, monitorOrigin.y, screen.width, screen.height};
}

Rect FakePlatform::MonitorOf(const Rect& rect) {
  // The primary monitor goes first, as MonitorHoldingMost settles ties for the first listed.
  std::vector<Rect> monitors{PrimaryMonitor()};
  monitors.insert(monitors.end(), otherMonitors.begin(), otherMonitors.end());
  return MonitorHoldingMost(monitors, rect);
}

void FakePlatform::SetTopmost(std::uintptr_t nativeWindow) {
  topmostWindows.push_back(nativeWindow);
}

std::string FakePlatform::UnavailableReason() { return unavailableReason; }

}  // namespace vermandol::os

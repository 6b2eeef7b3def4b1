#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "colour/colorref.h"
#include "runtime/spaces.h"

namespace vermandol::os {

using Point = DevicePoint;
using Size = DeviceSize;
using Rect = DeviceRect;

// What a pick session takes from the desktop between two ticks: every key, and the pointer's
// clicks and wheel. Called from the toolkit's event loop.
struct SessionInput {
  // A key went down: its virtual-key code (Windows' numbering, 0 for none), the character it
  // types with the user's layout (0 for none), and whether Shift is held.
  std::function<void(std::uint16_t key, char typed, bool shift)> keyDown;
  // The left button went down.
  std::function<void()> leftClick;
  // Wheel notches, away from the user positive.
  std::function<void(int notches)> wheel;
};

// The few operating-system calls the window makes: the cursor, one screen pixel, the monitors
// and the topmost state. Every coordinate is in device pixels of the screen.
class Platform {
 public:
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  virtual ~Platform() = default;

  // Cursor position in screen pixels; throws EWin32Error when it cannot be read.
  virtual Point CursorPos() = 0;
  // Cursor position; returns false (and raises nothing) when it cannot be read.
  virtual bool GetCursorPos(Point& position) = 0;
  // Moves the cursor; failure is not reported.
  virtual void SetCursorPos(int x, int y) = 0;
  // Colour of the screen pixel at (x, y); CLR_INVALID for a point that has no pixel.
  virtual ColorRef ReadScreenPixel(int x, int y) = 0;
  // The colours of a rectangle of screen pixels, row by row, in one read where the system
  // allows it; CLR_INVALID for a pixel that lies on no monitor.
  virtual std::vector<ColorRef> ReadScreenRect(const Rect& rect);
  // Whether SetCursorPos moves the pointer (Wayland lets no program do it).
  virtual bool MovesCursor() const { return true; }
  // Tells `moved` of the pointer's moves as they happen, at the display's pace, until it is
  // called with an empty function; false where the platform hears of the pointer only when
  // asked. Nothing is reported while the pointer rests.
  virtual bool FollowPointer(std::function<void(Point)> moved) {
    (void)moved;
    return false;
  }
  // For a pick session, while the pointer is outside the window: every key, click and wheel
  // notch goes to `input` and to no other program or window. False when the keyboard cannot be
  // had (another program holds it, or the system gives it to the window with the focus alone):
  // the window's own keys serve then.
  virtual bool TakeInput(const SessionInput& input) {
    (void)input;
    return false;
  }
  // Gives back what TakeInput took.
  virtual void ReleaseInput() {}
  // The primary monitor in screen pixels, its origin included (not 0,0 when another monitor
  // lies left of or above it); all zero when there is no display.
  virtual Rect PrimaryMonitor() = 0;
  // The monitor that holds most of the rectangle, the nearest when none holds any of it
  // (MonitorHoldingMost); the primary monitor's answer when there is no display.
  virtual Rect MonitorOf(const Rect& rect) = 0;
  // Puts the native window above every window that is not topmost; failure is not reported.
  virtual void SetTopmost(std::uintptr_t nativeWindow) = 0;
  // Why the screen cannot be sampled here, in the user's words; empty when it can.
  virtual std::string UnavailableReason() = 0;
  // For a read without a window: waits until the screen can be read (a screen cast's first
  // image), at most `timeoutMs`; why it cannot be, in the user's words, empty when it can.
  virtual std::string AwaitScreen(int timeoutMs) {
    (void)timeoutMs;
    return UnavailableReason();
  }
  // The window's rectangle as the toolkit gives it, in screen pixels; the toolkit's space is
  // the screen's except under a compositor that scales XWayland's windows.
  virtual Rect WindowToScreen(const Rect& window) { return window; }
  // A rectangle of screen pixels (a monitor) in the toolkit's space.
  virtual Rect ScreenToWindow(const Rect& screen) { return screen; }
  // Sampling pauses (false) or runs again (true). A platform that streams the screen stops the
  // stream meanwhile, and after a resume reads nothing older than the resume.
  virtual void SetSamplingActive(bool active) { (void)active; }
  // How long the desktop lets a text caret blink after the last key, when it says; asked once,
  // at start, without waiting on any other program.
  virtual std::optional<std::chrono::milliseconds> CaretBlinkTimeout() { return std::nullopt; }
};

// The implementation for the system the program was built for.
std::unique_ptr<Platform> CreateNativePlatform();

// Called before the toolkit starts: lets the platform choose how the window is shown (in a
// Wayland session, through XWayland).
void PrepareWindowSystem();

// What the window system that the GUI is going to start on lacks, in French and UTF-8, for
// standard error; empty when nothing is missing. Asked after PrepareWindowSystem, before the GUI
// starts: Qt ends the process on its own, without a word of ours, when its platform cannot start.
std::string MissingDisplayReason();

}  // namespace vermandol::os

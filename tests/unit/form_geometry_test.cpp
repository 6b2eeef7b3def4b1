#include "toolkit/form_geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace vermandol {

void PrintTo(const DeviceRect& r, std::ostream* os) {
  *os << r.left << "," << r.top << " " << r.width << " x " << r.height;
}

namespace tk {
namespace {

using Request = FormGeometry::Request;
using Event = std::function<Request(FormGeometry&)>;

// One step of a window's life: what happens, the request it gives (none for nothing to ask) and
// the outer rectangle that the form reads afterwards.
struct Step {
  const char* what;
  Event happens;
  Request asked;
  DeviceRect outer;
};

void Live(FormGeometry geometry, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(step.happens(geometry), step.asked);
    EXPECT_EQ(geometry.Outer(), step.outer);
  }
}

// The program's changes.
Event Left(int left) {
  return [left](FormGeometry& g) { return g.SetLeft(left); };
}
Event Top(int top) {
  return [top](FormGeometry& g) { return g.SetTop(top); };
}
Event Width(int width) {
  return [width](FormGeometry& g) { return g.SetWidth(width); };
}
Event Height(int height) {
  return [height](FormGeometry& g) { return g.SetHeight(height); };
}
Event Place(DevicePoint topLeft) {
  return [topLeft](FormGeometry& g) { return g.Place(topLeft); };
}
Event Size(DeviceSize size) {
  return [size](FormGeometry& g) { return g.Resize(size); };
}

// What the window system does.
Event Sent(std::uint32_t serial) {
  return [serial](FormGeometry& g) {
    g.Sent(serial);
    return std::nullopt;
  };
}
Event Configured(DeviceRect clientArea, std::uint32_t serial) {
  return [clientArea, serial](FormGeometry& g) {
    g.Configured(clientArea, serial);
    return std::nullopt;
  };
}
Event Mapped() {
  return [](FormGeometry& g) {
    g.Mapped();
    return std::nullopt;
  };
}
Event Framed(DeviceMargins frame) {
  return [frame](FormGeometry& g) { return g.Framed(frame); };
}
Event Held(bool held, bool putBack = false) {
  return [held, putBack](FormGeometry& g) { return g.Hold(held, putBack); };
}
Event Both(const Event& first, const Event& then) {
  return [first, then](FormGeometry& g) {
    first(g);
    return then(g);
  };
}

// openbox's frame at a factor of 1.5: a border of 2, a title bar of 29, a handle of 7.
constexpr DeviceMargins kFrame{2, 29, 2, 7};
constexpr DeviceRect kStart{1695, 799, 444, 495};

// A window framed and mapped at kStart, every request carried out.
FormGeometry Shown() {
  FormGeometry g(kStart);
  g.Framed(kFrame);
  g.Mapped();
  g.Framed(kFrame);
  return g;
}

// Each change names one side of the outer rectangle, in device pixels: a height cannot move
// the window, and a place of any residue is asked as it is. The frame comes off exactly.
TEST(FormGeometry, EachChangeMovesOneSideAndAsksForTheClientAreaInsideTheFrame) {
  Live(Shown(),
       {
           {"the compact height", Height(222), DeviceRect{1697, 828, 440, 186},
            DeviceRect{1695, 799, 444, 222}},
           {"the full height", Height(495), DeviceRect{1697, 828, 440, 459}, kStart},
           {"a top of each residue", Top(800), DeviceRect{1697, 829, 440, 459},
            DeviceRect{1695, 800, 444, 495}},
           {"a left", Left(-37), DeviceRect{-35, 829, 440, 459}, DeviceRect{-37, 800, 444, 495}},
           {"a width", Width(446), DeviceRect{-35, 829, 442, 459}, DeviceRect{-37, 800, 446, 495}},
           {"a place", Place({1001, 601}), DeviceRect{1003, 630, 442, 459},
            DeviceRect{1001, 601, 446, 495}},
           {"a size", Size({444, 222}), DeviceRect{1003, 630, 440, 186},
            DeviceRect{1001, 601, 444, 222}},
           {"what the window has already", Top(601), std::nullopt, DeviceRect{1001, 601, 444, 222}},
       });
}

// A report from before the last request (the window manager's own configure while it frames
// the window) leaves the request standing; the first one after it is the window system's
// word, be it the request carried out or not. Request numbers wrap around.
TEST(FormGeometry, AReportFromBeforeTheLastRequestIsOld) {
  const DeviceRect compact{1695, 799, 444, 222};
  const DeviceRect moved{1000, 799, 444, 222};
  Live(Shown(),
       {
           {"the compact height", Height(222), DeviceRect{1697, 828, 440, 186}, compact},
           {"sent", Sent(0xFFFFFFFE), std::nullopt, compact},
           {"a report of the full height, from before",
            Configured({1697, 829, 440, 459}, 0xFFFFFFFD), std::nullopt, compact},
           {"a move, asked again", Left(1000), DeviceRect{1002, 828, 440, 186}, moved},
           {"sent past the wrap", Sent(1), std::nullopt, moved},
           {"the first request's answer", Configured({1697, 828, 440, 186}, 0xFFFFFFFF),
            std::nullopt, moved},
           {"the window manager's answer, a pixel off", Configured({1002, 829, 440, 186}, 1),
            std::nullopt, DeviceRect{1000, 800, 444, 222}},
       });
}

// With no request under way every report is the user's (or the window manager's): it stays,
// and the program's next change keeps what it does not name.
TEST(FormGeometry, MovesAndResizesOfTheUserStay) {
  const DeviceRect compact{1001, 601, 445, 222};
  Live(Shown(), {
                    {"moved by the user", Configured({1003, 630, 440, 459}, 7), std::nullopt,
                     DeviceRect{1001, 601, 444, 495}},
                    {"resized by the user", Configured({1003, 630, 441, 300}, 9), std::nullopt,
                     DeviceRect{1001, 601, 445, 336}},
                    {"the program's height", Height(222), DeviceRect{1003, 630, 441, 186}, compact},
                    {"sent", Sent(10), std::nullopt, compact},
                    {"carried out", Configured({1003, 630, 441, 186}, 10), std::nullopt, compact},
                    {"moved again", Configured({1100, 700, 441, 186}, 10), std::nullopt,
                     DeviceRect{1098, 671, 445, 222}},
                });
}

// Before the window is mapped, and on its map, the frame takes its room from the client area:
// the outer rectangle is the program's. Later a frame is the window manager's own and the
// client area stays where it is, unless a request of the program's is under way.
TEST(FormGeometry, TheFrameGivesWayToTheProgramsOuterRectangleUntilTheWindowIsFramed) {
  const DeviceRect themed{1696, 820, 442, 472};
  const DeviceRect compact{1696, 820, 442, 222};
  Live(FormGeometry(kStart),
       {
           {"the frame to come", Framed(kFrame), DeviceRect{1697, 828, 440, 459}, kStart},
           {"sent", Sent(3), std::nullopt, kStart},
           {"carried out", Configured({1697, 828, 440, 459}, 3), std::nullopt, kStart},
           {"mapped", Mapped(), std::nullopt, kStart},
           {"mapped with a larger title bar", Framed({2, 41, 2, 7}),
            DeviceRect{1697, 840, 440, 447}, kStart},
           {"sent", Sent(4), std::nullopt, kStart},
           {"carried out", Configured({1697, 840, 440, 447}, 4), std::nullopt, kStart},
           {"another theme", Framed({1, 20, 1, 5}), std::nullopt, themed},
           {"the program's height", Height(222), DeviceRect{1697, 840, 440, 197}, compact},
           {"sent", Sent(5), std::nullopt, compact},
           {"a frame while it is under way", Framed(kFrame), DeviceRect{1698, 849, 438, 186},
            compact},
       });
}

// A window manager that maximizes the window is obeyed: the form reads what it became, and
// what the program asks meanwhile waits. openbox publishes the state first, then the frame,
// then the client area, and gives the window back in the same order: the program's changes
// are asked on top of where the hold found the window once the frame is the normal one again,
// and openbox's own restore, made before that request, is an old report.
TEST(FormGeometry, AMaximizedWindowIsTheWindowManagersUntilItIsGivenBack) {
  const DeviceRect maximized{0, 0, 3840, 2160};
  const DeviceRect restored{20, 799, 444, 222};
  Live(Shown(), {
                    {"held", Held(true), std::nullopt, kStart},
                    {"the maximized frame", Framed({0, 19, 0, 0}), std::nullopt,
                     DeviceRect{1697, 809, 440, 478}},
                    {"maximized", Configured({0, 19, 3840, 2141}, 2), std::nullopt, maximized},
                    {"the compact height, kept", Height(222), std::nullopt, maximized},
                    {"a left, kept", Left(20), std::nullopt, maximized},
                    {"given back, the maximized frame still published", Held(false), std::nullopt,
                     maximized},
                    {"the normal frame", Framed(kFrame), DeviceRect{22, 828, 440, 186}, restored},
                    {"sent", Sent(10), std::nullopt, restored},
                    {"openbox's own restore, from before", Configured({1697, 828, 440, 459}, 8),
                     std::nullopt, restored},
                    {"carried out", Configured({22, 828, 440, 186}, 10), std::nullopt, restored},
                    {"held and given back with nothing asked",
                     Both(Both(Held(true), Configured({0, 29, 3840, 2124}, 11)), Held(false)),
                     std::nullopt, DeviceRect{-2, 0, 3844, 2160}},
                });
}

// Without a window manager that puts the window back (Qt's offscreen platform) the form puts it
// back where the hold found it, with what the program asked meanwhile.
TEST(FormGeometry, AWindowGivenBackWhereItStaysMaximizedIsPutBackByTheForm) {
  const DeviceRect maximized{0, 0, 800, 800};
  const DeviceRect restored{1695, 799, 444, 222};
  const DeviceRect client{1697, 828, 440, 186};
  Live(Shown(), {
                    {"held", Held(true), std::nullopt, kStart},
                    {"maximized", Configured({2, 29, 796, 764}, 0), std::nullopt, maximized},
                    {"the compact height, kept", Height(222), std::nullopt, maximized},
                    {"given back, still maximized", Held(false, true), client, restored},
                    {"held and given back with nothing asked",
                     Both(Both(Held(true), Configured({2, 29, 796, 764}, 0)), Held(false, true)),
                     client, restored},
                });
}

}  // namespace
}  // namespace tk
}  // namespace vermandol

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "platform/wayland/image_watch.h"
#include "platform/wayland/monitor_spaces.h"

namespace vermandol::os {

void PrintTo(const Rect& r, std::ostream* out) {
  *out << "(" << r.left << "," << r.top << ") " << r.width << "x" << r.height;
}

namespace {

TEST(MonitorSpacesTest, TheWindowCoversEveryScreenPixelItTouches) {
  struct Case {
    const char* name;
    MonitorSpaces spaces;
    Rect window;
    Rect screen;
  };
  const Rect device{0, 0, 1920, 1080};
  const Case cases[] = {
      {"100 %", {device, device}, {812, 353, 296, 374}, {812, 353, 296, 374}},
      {"125 %", {{0, 0, 1536, 864}, device}, {620, 245, 296, 330}, {775, 306, 370, 413}},
      // Half pixels: the top edge down, the bottom edge up.
      {"150 %", {{0, 0, 1280, 720}, device}, {490, 173, 296, 330}, {735, 259, 444, 496}},
      {"200 %", {{0, 0, 960, 540}, device}, {332, 105, 296, 330}, {664, 210, 592, 660}},
      // Off the monitor's left and top edges.
      {"150 %, beyond the edges",
       {{0, 0, 1280, 720}, device},
       {-11, -3, 20, 10},
       {-17, -5, 31, 16}},
      // A monitor right of another one: its own origin in both spaces.
      {"150 %, second monitor",
       {{1280, 0, 1280, 720}, {1280, 0, 1920, 1080}},
       {1380, 100, 296, 330},
       {1430, 150, 444, 495}},
      {"nothing known", {{}, device}, {490, 173, 296, 330}, {490, 173, 296, 330}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowToScreen(c.spaces, c.window), c.screen);
  }
}

TEST(MonitorSpacesTest, TheMonitorComesBackToTheWindowsSpace) {
  const Rect device{0, 0, 1920, 1080};
  for (const Rect logical : {Rect{0, 0, 1536, 864}, Rect{0, 0, 1280, 720}, Rect{0, 0, 960, 540},
                             Rect{0, 0, 1104, 621}, device}) {
    SCOPED_TRACE(logical.width);
    EXPECT_EQ(ScreenToWindow({logical, device}, device), logical);
  }
  EXPECT_EQ(ScreenToWindow({{0, 0, 1280, 720}, device}, {0, 0, 1000, 1001}),
            (Rect{0, 0, 667, 667}));
}

TEST(ImageWatchTest, OnlyAStreamThatStaysWithoutImagesAfterAMoveSendsNone) {
  using std::chrono::milliseconds;
  const Clock::TimePoint t0{};
  struct Case {
    const char* name;
    int moveAt;  // ms after the start; negative for no move
    bool frame;
    int askedAt;
    bool sendsNone;
  };
  const Case cases[] = {
      {"still screen, no move", -1, false, 60000, false},
      {"moved at once, 5 s", 0, false, 4999, false},
      {"moved at once, after 5 s", 0, false, 5000, true},
      {"moved late, 3 s after the move", 4000, false, 7000, true},
      {"moved late, not yet 3 s after", 4000, false, 6999, false},
      {"an image came", 0, true, 60000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageWatch watch;
    watch.Streaming(t0);
    if (c.moveAt >= 0) watch.CursorMoved(t0 + milliseconds(c.moveAt));
    if (c.frame) watch.Frame();
    EXPECT_EQ(watch.SendsNoImages(t0 + milliseconds(c.askedAt)), c.sendsNone);
  }
  // A move before the stream ran proves nothing about its images.
  ImageWatch early;
  early.CursorMoved(t0);
  early.Streaming(t0 + milliseconds(1));
  EXPECT_FALSE(early.SendsNoImages(t0 + milliseconds(60000)));

  // A stream its reader stopped is silent by request; once it runs again the wait starts over.
  ImageWatch paused;
  paused.Streaming(t0);
  paused.CursorMoved(t0);
  paused.Paused();
  EXPECT_FALSE(paused.SendsNoImages(t0 + milliseconds(60000))) << "paused";
  paused.Resumed(t0 + milliseconds(60000));
  paused.CursorMoved(t0 + milliseconds(60000));
  EXPECT_FALSE(paused.SendsNoImages(t0 + milliseconds(64999))) << "resumed 5 s ago";
  EXPECT_TRUE(paused.SendsNoImages(t0 + milliseconds(65000))) << "resumed, then 5 s";
}

}  // namespace
}  // namespace vermandol::os

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "colour/notation.h"
#include "runtime/format.h"
#include "window_fixture.h"

namespace vermandol::test {
namespace {

// Every point of the fake screen has its own colour.
ColorRef ColourAt(int x, int y) { return MakeColorRef(x, y, x ^ y); }

class SamplingTest : public WindowFixture {
 protected:
  // The screen must be in place before the window is created, since the window is centred on it.
  void SetUp() override {
    platform.screen = {1920, 1080};
    platform.pixelAt = ColourAt;
    CreateAndActivate();
  }

  // Left and top belong to the window, right and bottom do not: at left 100 with width 296 the
  // last column over it is 395.
  bool OverWindow(os::Point p) {
    const tk::Form& w = form->Form();
    return w.Left() <= p.x && p.x < w.Left() + w.Width() && w.Top() <= p.y &&
           p.y < w.Top() + w.Height();
  }

  // One tick with the cursor at p; true when the tick captured (it wrote Edit1).
  bool TickAt(os::Point p) {
    platform.cursor = p;
    // A capture replaces this mark with a colour text. Because the mark is put back on each call,
    // a capture that repeats the same colour is still noticed.
    form->Edit1->SetText("?");
    Tick();
    return form->Edit1->Text() != "?";
  }
};

// Far from the centred window on the 1920 x 1080 fake screen.
constexpr os::Point kRest{640, 480};

// The delay is in seconds. The countdown map holds just the ticks worth checking, while captures
// must list every capture of the run.
struct TimelineCase {
  const char* name;
  double delay;
  int ticks;  // ticks t0 .. t0 + ticks - 1
  std::set<int> captures;
  std::map<int, std::string> countdown;
};

class CaptureTimelineTest : public SamplingTest,
                            public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(CaptureTimelineTest, CountsDownAndCaptures) {
  const TimelineCase& c = GetParam();
  ASSERT_FALSE(OverWindow(kRest));
  form->CaptureDelay = c.delay;
  std::set<int> captures;
  std::map<int, std::string> countdown;
  for (int t = 0; t < c.ticks; ++t) {
    if (TickAt(kRest)) captures.insert(t);
    if (c.countdown.count(t) != 0) countdown[t] = form->Label_temps->Caption();
  }
  EXPECT_EQ(captures, c.captures);
  EXPECT_EQ(countdown, c.countdown);
  // Captured again and again while the cursor rests, recorded once.
  const std::vector<Recorded> once{{ColourAt(kRest.x, kRest.y), kRest}};
  EXPECT_EQ(recorded, once);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, CaptureTimelineTest,
    ::testing::Values(
        // Captured at t0+22 at a new position, counted once more, then every tick.
        TimelineCase{"Default2000ms",
                     2.0,
                     47,
                     {22, 44, 45, 46},
                     {{0, "2.0 s"},
                      {1, "1.9 s"},
                      {10, "1.0 s"},
                      {19, "0.1 s"},
                      {20, "0.0 s"},
                      {21, "0.0 s"},
                      {22, "2.0 s"},
                      {23, "1.9 s"},
                      {44, "0.0 s"},
                      {46, "0.0 s"}}},
        TimelineCase{"Delay250ms",
                     0.25,
                     10,
                     {4, 8, 9},
                     {{0, "0.3 s"}, {1, "0.1 s"}, {2, "0.0 s"}, {3, "0.0 s"}, {4, "0.3 s"}}},
        // 0.05 s times ten lies just above a half in extended precision: one tick, not 40.
        TimelineCase{"Delay50ms", 0.05, 8, {3, 6, 7}, {{0, "0.1 s"}, {1, "0.0 s"}, {3, "0.1 s"}}},
        // No delay counts as 40 ticks, with nothing left to show.
        TimelineCase{"Delay0ms",
                     0.0,
                     86,
                     {42, 84, 85},
                     {{0, "0.0 s"}, {41, "0.0 s"}, {42, "0.0 s"}, {85, "0.0 s"}}},
        TimelineCase{
            "NegativeDelay", -2.0, 4, {1, 2, 3}, {{0, "0.0 s"}, {1, "0.0 s"}, {3, "0.0 s"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SamplingTest, AMoveShowsThePositionAndTheLiveColour) {
  const ColorRef colour = ColourAt(kRest.x, kRest.y);
  TickAt(kRest);
  EXPECT_EQ(form->Label1->Caption(), "X,Y :   640,  480");
  EXPECT_EQ(form->Panel_s1->Caption(), RgbText(colour));
  EXPECT_EQ(form->Panel_s2->Caption(), HexText(colour));
  EXPECT_EQ(form->Panel4->Color(), colour);
}

TEST_F(SamplingTest, CaptureCopiesWhatWasSeenOnArrivalNotTheScreenOfNow) {
  const ColorRef seen = ColourAt(kRest.x, kRest.y);
  TickAt(kRest);
  // Swapped after the arrival tick: a later tick that read the screen again would bring 1,2,3 into
  // Panel4 or the capture.
  platform.pixelAt = [](int, int) { return MakeColorRef(1, 2, 3); };
  for (int t = 1; t < 22; ++t) ASSERT_FALSE(TickAt(kRest)) << "tick " << t;
  ASSERT_TRUE(TickAt(kRest));
  EXPECT_EQ(form->Edit1->Text(), RgbText(seen));
  EXPECT_EQ(form->Edit2->Text(), HexText(seen));
  EXPECT_EQ(form->Panel2->Color(), seen);
  EXPECT_EQ(form->Panel4->Color(), seen);
}

// A capture at a new place restarts the countdown and shows "2.0 s"; at the place of the last
// capture the label stays at "0.0 s" and the next tick captures too. The detour makes the cursor
// arrive anew, so the wait of 22 ticks is still needed, but nothing is captured there and the
// remembered place remains.
TEST_F(SamplingTest, RestingAgainWhereTheLastCaptureWasRepeatsWithoutASecondCountdown) {
  for (int t = 0; t <= 22; ++t) TickAt(kRest);  // captured at a new position
  TickAt({700, 500});
  for (int t = 0; t < 22; ++t) ASSERT_FALSE(TickAt(kRest)) << "tick " << t;
  EXPECT_TRUE(TickAt(kRest));
  EXPECT_EQ(form->Label_temps->Caption(), "0.0 s");
  EXPECT_TRUE(TickAt(kRest));
}

// Each rest is recorded once, at its first capture, with the pixel read; whether a repeat adds
// an entry is the history's rule, not the window's.
TEST_F(SamplingTest, EachRestIsRecordedOnceWithThePixelItWasReadFrom) {
  const os::Point other{700, 500};
  const auto rest = [this](os::Point p, int ticks) {
    for (int t = 0; t < ticks; ++t) TickAt(p);
  };
  rest(kRest, 60);
  rest(other, 30);
  // Over the window and back: still the same rest.
  TickAt(ScreenPointOfClient(20, 20));
  rest(other, 5);
  rest(kRest, 30);
  // At 150 % the pixel read, not the cursor, is where the colour was taken.
  form->ZoomPercent = 150;
  rest({100, 100}, 30);
  EXPECT_EQ(recorded, (std::vector<Recorded>{{ColourAt(kRest.x, kRest.y), kRest},
                                             {ColourAt(other.x, other.y), other},
                                             {ColourAt(kRest.x, kRest.y), kRest},
                                             {ColourAt(150, 150), os::Point{150, 150}}}));
}

TEST_F(SamplingTest, ATypedColourBetweenTheRestsCapturesRecordsTheNextOneAgain) {
  // Into the repeats: a capture at every tick.
  for (int t = 0; t < 50; ++t) TickAt(kRest);
  form->Edit2->SetText("#0C05C8");
  char enter = 13;
  form->Edit2KeyPress(enter);
  TickAt(kRest);
  TickAt(kRest);
  const ColorRef rested = ColourAt(kRest.x, kRest.y);
  EXPECT_EQ(recorded,
            (std::vector<Recorded>{{rested, kRest}, {0x00C8050C, std::nullopt}, {rested, kRest}}));
}

TEST_F(SamplingTest, TicksOverTheWindowShowThePositionAndChangeNoState) {
  for (int t = 0; t < 10; ++t) TickAt(kRest);
  const std::string live = form->Panel_s1->Caption();
  const os::Point over = ScreenPointOfClient(20, 20);
  ASSERT_TRUE(OverWindow(over));
  platform.pixelReads.clear();

  TickAt(over);
  EXPECT_EQ(form->Label1->Caption(),
            "X,Y : " + FormatIntWidth(over.x, 5) + "," + FormatIntWidth(over.y, 5));
  EXPECT_EQ(form->Label_temps->Caption(), "--- s");
  EXPECT_TRUE(platform.pixelReads.empty());
  EXPECT_EQ(form->Panel_s1->Caption(), live);
  EXPECT_EQ(form->StillTicks, 9);

  // Back at the same place outside: counting goes on where it stopped.
  TickAt(kRest);
  // The tick over the window did not replace the last place outside; otherwise this one would be a
  // move and give 0.
  EXPECT_EQ(form->StillTicks, 10);
}

// The platform hears of each pause and each resume once, in the order they come, however many
// events repeat a state: a screen cast stops while no tick reads it.
TEST_F(SamplingTest, EachPauseAndResumeReachesThePlatformOnce) {
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<bool> switches;
  };
  const Step steps[] = {
      {"activation puts the focus into Edit1", [] {}, {false}},
      {"moves over the free surface",
       [&] {
         driver->MouseMoveInForm(form->Form(), 200, 152);
         driver->MouseMoveInForm(form->Form(), 201, 152);
       },
       {true}},
      {"a click into the field that has the focus", [&] { driver->Click(*form->Edit1); }, {false}},
      {"a button released over the free surface",
       [&] { driver->MouseUpInForm(form->Form(), 200, 152); },
       {true}},
      {"Tab into Edit2", [&] { driver->PressKey(Driver::Key::Tab); }, {false}},
      {"a click on the preview", [&] { driver->Click(*form->Panel3); }, {true}},
      {"Tab into the delay field", [&] { driver->PressKey(Driver::Key::Tab); }, {}},
      {"the colour dialog, cancelled",
       [&] {
         driver->AnswerNextColorDialog({});
         driver->Click(*form->SpeedButton_couleur);
       },
       {false, true}},
  };
  std::vector<bool> expected;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    driver->ProcessEvents();
    expected.insert(expected.end(), step.switches.begin(), step.switches.end());
    EXPECT_EQ(platform.samplingSwitches, expected);
    EXPECT_EQ(form->Timer1->Enabled(), expected.back());
  }
}

TEST_F(SamplingTest, AnIconifiedWindowCoversNoPixel) {
  const os::Point over = ScreenPointOfClient(20, 20);
  TickAt(kRest);
  driver->Iconify(form->Form());
  platform.pixelReads.clear();
  // Where the window stood (a toolkit may keep its rectangle there): sampled as any other point.
  TickAt(over);
  EXPECT_FALSE(platform.pixelReads.empty());
  EXPECT_NE(form->Label_temps->Caption(), "--- s");

  driver->Restore(form->Form());
  ASSERT_TRUE(OverWindow(over));
  platform.pixelReads.clear();
  TickAt(over);
  EXPECT_TRUE(platform.pixelReads.empty());
  EXPECT_EQ(form->Label_temps->Caption(), "--- s");
}

TEST_F(SamplingTest, OverTheWindowIsExactlyItsOuterRectangle) {
  // Moved off the middle, so that no edge coincides with the client origin by chance.
  form->Form().SetLeft(333);
  form->Form().SetTop(211);
  driver->ProcessEvents();
  const int l = form->Form().Left();
  const int t = form->Form().Top();
  const int r = l + form->Form().Width();
  const int b = t + form->Form().Height();
  struct Edge {
    const char* name;
    int x, y;
    bool over;
  };
  const Edge edges[] = {
      {"left inside", l, t + 40, true},       {"left outside", l - 1, t + 40, false},
      {"right inside", r - 1, t + 40, true},  {"right outside", r, t + 40, false},
      {"top inside", l + 40, t, true},        {"top outside", l + 40, t - 1, false},
      {"bottom inside", l + 40, b - 1, true}, {"bottom outside", l + 40, b, false},
      {"top-left corner", l, t, true},        {"beyond the corner", r, b, false},
  };
  for (const auto& e : edges) {
    SCOPED_TRACE(e.name);
    platform.pixelReads.clear();
    // Removes the "--- s" of the edge before, which would otherwise pass for this tick's.
    form->Label_temps->SetCaption("");
    TickAt({e.x, e.y});
    EXPECT_EQ(form->Label_temps->Caption() == "--- s", e.over);
    // Successive points differ, so a tick outside is a move and must read a pixel.
    EXPECT_EQ(platform.pixelReads.empty(), e.over);
  }
}

// Rows follow the factors and columns the cursor coordinate. At 125 % a cursor at 2 gives 2.5 and
// reads at 2, while 6 gives 7.5 and reads at 8.
TEST_F(SamplingTest, SamplingPositionIsScaledWithHalvesToEven) {
  const int factors[] = {100, 125, 150, 175, 200};
  const int expected[5][11] = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},      {0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12},
      {0, 2, 3, 4, 6, 8, 9, 10, 12, 14, 15},   {0, 2, 4, 5, 7, 9, 10, 12, 14, 16, 18},
      {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20},
  };
  for (int f = 0; f < 5; ++f) {
    form->ZoomPercent = factors[f];
    for (int x = 0; x <= 10; ++x) {
      SCOPED_TRACE(std::to_string(factors[f]) + "% at x = " + std::to_string(x));
      TickAt({x, x});
      ASSERT_FALSE(platform.pixelReads.empty());
      EXPECT_EQ(platform.pixelReads.back(), (os::Point{expected[f][x], expected[f][x]}));
    }
  }
}

TEST_F(SamplingTest, ScalingKeepsTheShownPositionAndHandlesFarAndNegativePoints) {
  struct Case {
    int percent;
    os::Point cursor, read;
    const char* shown;
  };
  // 20000000 * 200 is 4000000000, above the 32-bit limit of 2147483647, so a 32-bit product would
  // overflow. The label shows the unscaled cursor, and its five places are a minimum width: longer
  // numbers are not cut.
  const Case cases[] = {
      {125, {640, 480}, {800, 600}, "X,Y :   640,  480"},
      {125, {-2, -1280}, {-2, -1600}, "X,Y :    -2,-1280"},
      {100, {-1280, 5}, {-1280, 5}, "X,Y : -1280,    5"},
      // The product leaves the 32-bit range; the scaled point does not.
      {200, {20000000, -20000001}, {40000000, -40000002}, "X,Y : 20000000,-20000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    form->ZoomPercent = c.percent;
    TickAt(c.cursor);
    EXPECT_EQ(platform.pixelReads.back(), c.read);
    EXPECT_EQ(form->Label1->Caption(), c.shown);
  }
}

// 1500 doubled is 3000, past the 1920 columns of the screen. Having no colour to read there is not
// an error, so no message box appears.
TEST_F(SamplingTest, APointWithoutAPixelShowsWhite) {
  form->ZoomPercent = 200;
  TickAt({1500, 20});  // read at 3000: beyond the screen
  EXPECT_EQ(platform.pixelReads.back(), (os::Point{3000, 40}));
  EXPECT_EQ(form->Panel_s1->Caption(), "255,255,255");
  EXPECT_EQ(form->Panel_s2->Caption(), "#FFFFFF");
  EXPECT_EQ(form->Panel4->Color(), 0x00FFFFFFu);
  EXPECT_TRUE(TakeMessageBoxes().empty());
}

// The separator changes after activation, so the tick has to format with the one in force at that
// moment.
TEST_F(SamplingTest, CountdownUsesTheLocalesSeparator) {
  SetDecimalSeparator(',');
  form->CaptureDelay = 2.0;
  TickAt(kRest);
  EXPECT_EQ(form->Label_temps->Caption(), "2,0 s");
  TickAt(kRest);
  EXPECT_EQ(form->Label_temps->Caption(), "1,9 s");
}

// At rest the countdown shows the same text at every tick: it still comes back after the window
// showed "--- s", and follows a separator changed meanwhile.
TEST_F(SamplingTest, TheCountdownAtRestComesBackAfterTheWindowAndFollowsTheSeparator) {
  form->CaptureDelay = 0;
  TickAt(kRest);
  EXPECT_EQ(form->Label_temps->Caption(), "0.0 s");
  TickAt(ScreenPointOfClient(20, 20));
  EXPECT_EQ(form->Label_temps->Caption(), "--- s");
  TickAt(kRest);
  EXPECT_EQ(form->Label_temps->Caption(), "0.0 s");
  SetDecimalSeparator(',');
  TickAt(kRest);
  EXPECT_EQ(form->Label_temps->Caption(), "0,0 s");
}

TEST_F(SamplingTest, AFailingCursorReadShowsOneBoxAndTheNextTickTriesAgain) {
  TickAt(kRest);
  const std::string countdown = form->Label_temps->Caption();
  platform.cursorFails = true;
  Tick();
  const auto boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, ErrorDisplayText(Win32ErrorMessage(0, "")));
  EXPECT_EQ(boxes[0].caption, "Vermandol");
  EXPECT_EQ(boxes[0].icon, tk::MessageIcon::Error);
  // A failed read leaves the label as it was, and the count too: the tick after it gives 1, not 2.
  EXPECT_EQ(form->Label_temps->Caption(), countdown);

  platform.cursorFails = false;
  TickAt(kRest);
  EXPECT_EQ(form->StillTicks, 1);
  EXPECT_TRUE(TakeMessageBoxes().empty());
}

TEST_F(SamplingTest, RepeatedFailuresWhileTheBoxIsOpenDoNotPileUp) {
  platform.cursorFails = true;
  int boxes = 0;
  // The box's own message loop keeps delivering ticks while it is open.
  driver->Toolkit().SetMessageBoxHook([&](const tk::MessageBoxRequest&) {
    ++boxes;
    // The limit to the first box keeps the nesting finite even if these ticks did open boxes.
    if (boxes == 1) Tick(5);
  });
  Tick();
  EXPECT_EQ(boxes, 1);
  Tick();  // that box was closed: the next failure is shown again
  EXPECT_EQ(boxes, 2);
}

TEST_F(SamplingTest, DelaysBeyondTheCountsRangeNeitherWrapNorCrash) {
  struct Case {
    const char* name;
    double delay;
    bool captures;
  };
  const Case cases[] = {
      {"too long to count: never captured", 1e12, false},
      {"far negative: captured at once", -1e12, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->CaptureDelay = c.delay;
    // The two cases use different places, so this tick is a move that restarts the count before it
    // is set to its limit.
    TickAt({c.captures ? 100 : 200, 100});
    // One more increment would overflow the 32-bit count, so it has to stay at its maximum. The
    // capturing case is left out of that check, because a capture at a new place restarts the
    // count.
    form->StillTicks = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(TickAt({c.captures ? 100 : 200, 100}), c.captures);
    if (!c.captures) {
      EXPECT_EQ(form->StillTicks, std::numeric_limits<std::int32_t>::max());
    }
    EXPECT_EQ(form->Label_temps->Caption(), "0.0 s");
  }
}

// The window of a single pick differs in two points only: sampling runs from the start, the
// cursor stays where it is; and the first capture is handed over and closes the window.
class PickTest : public WindowFixture {
 protected:
  void SetUp() override {
    platform.screen = {1920, 1080};
    platform.pixelAt = ColourAt;
    platform.cursor = kRest;
  }
};

TEST_F(PickTest, SamplesFromTheStartAndLeavesTheCursorAlone) {
  for (const bool pick : {false, true}) {
    SCOPED_TRACE(pick ? "pick" : "window");
    sampleFromStart = pick;
    platform.cursorMoves.clear();
    CreateAndActivate();
    EXPECT_EQ(form->Timer1->Enabled(), pick);
    EXPECT_EQ(platform.cursorMoves.size(), pick ? 0u : 1u);
    EXPECT_TRUE(form->Edit1->Focused());
    form.reset();
  }
}

TEST_F(PickTest, TheFirstCaptureIsHandedOverOnceAndClosesTheWindow) {
  std::vector<Recorded> handed;
  sampleFromStart = true;
  onFirstCapture = [&handed](ColorRef colour, os::Point where) {
    handed.push_back({colour, where});
  };
  CreateAndActivate();
  for (int t = 0; t < 22; ++t) Tick();
  EXPECT_TRUE(handed.empty());
  EXPECT_TRUE(form->Form().Visible());
  Tick(3);
  EXPECT_EQ(handed, (std::vector<Recorded>{{ColourAt(kRest.x, kRest.y), kRest}}));
  // The pick's colour goes into the history where every pick ends, not from the window.
  EXPECT_TRUE(recorded.empty());
  EXPECT_FALSE(form->Form().Visible());
  // Closed as the user closes it: the settings are written.
  EXPECT_EQ(SettingsLine(1), "2000");
}

}  // namespace
}  // namespace vermandol::test

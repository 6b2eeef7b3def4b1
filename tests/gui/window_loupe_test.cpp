/*
 * Checks the window's loupe against a fake desktop: which square it shows, where it stands, and
 * that it keeps out of its own readings. The fake screen encodes each position in its colour and
 * paints the loupe's area in a colour of its own, so a read taken under the loupe shows up as a
 * wrong value. Settings such as loupe, average and pickSession go in before Start creates the
 * window; afterwards TickAt drives the sampling and MovePointer the moves between ticks. The later
 * tests add a pick session, whose keys arrive from the desktop or through the window.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "colour/notation.h"
#include "fake_overlay.h"
#include "forwarding_toolkit.h"
#include "loupe/loupe_layout.h"
#include "loupe/loupe_place.h"
#include "loupe/session_keys.h"
#include "window_fixture.h"

namespace vermandol::test {
namespace {

// Every pixel of the 1920 x 1080 fake screen tells where it lies; the blue of a pixel under the
// loupe never does.
ColorRef Pattern(int x, int y) {
  // Red and green hold the low bytes of x and y, blue the next four bits of each: 500, 400 gives
  // F4, 90 and 11. On this screen blue peaks at 0x74 (1919 >> 8 is 7, 1079 >> 8 is 4), so it
  // cannot reach the 0xFF of kLoupePixel.
  return MakeColorRef(x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) << 4 | ((y >> 8) & 0x0F));
}
constexpr ColorRef kLoupePixel = MakeColorRef(0, 0, 0xFF);

// Far from the centred window.
constexpr os::Point kRest{500, 400};

class LoupeTest : public WindowFixture {
 protected:
  LoupeTest() : kit(driver->Toolkit()) {
    platform.screen = {1920, 1080};
    // The screen as it is read: the loupe's own pixels where it stands.
    platform.pixelAt = [this](int x, int y) {
      // Asked anew at each read, because the loupe moves. Until an overlay exists, the empty
      // rectangle covers no pixel.
      const Rect covered = overlay != nullptr ? overlay->Covered() : Rect{};
      const bool under = x >= covered.left && x < covered.left + covered.width &&
                         y >= covered.top && y < covered.top + covered.height;
      return under ? kLoupePixel : Pattern(x, y);
    };
    // The caller owns the fake; the fixture only borrows a pointer to it. A test that resets the
    // form therefore clears that pointer too, or pixelAt could reach an overlay that is gone.
    kit.overlays = [this](std::unique_ptr<tk::Overlay>) {
      auto fake = std::make_unique<FakeOverlay>();
      overlay = fake.get();
      return fake;
    };
    // Without this, activation puts the focus into Edit1 and sampling waits.
    sampleFromStart = true;
  }

  void Start() {
    Create(&kit);
    Activate();
  }

  // Setting the cursor field tells the window nothing: it learns of the new place at the tick,
  // unlike with MovePointer.
  void TickAt(os::Point p, int n = 1) {
    platform.cursor = p;
    Tick(n);
  }

  // The loupe shows the square around `at`, and is not over it.
  void ExpectShowsAround(os::Point at) {
    const LoupeView* view = form->ShownLoupe();
    // A fatal failure ends this helper only; the test that called it goes on.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->position, at);
    // The side is odd, so the same number of cells lies on each side of the centre: 15 gives 7,
    // and cells[7 * 15 + 7] is the pixel at the centre.
    const int half = view->side / 2;
    for (int row = 0; row < view->side; ++row)
      for (int column = 0; column < view->side; ++column)
        ASSERT_EQ(view->cells[row * view->side + column],
                  Pattern(at.x - half + column, at.y - half + row))
            << column << "," << row;
    EXPECT_FALSE(Overlaps(overlay->Covered(), SquareAround(at, view->side)));
  }

  ForwardingToolkit kit;
  FakeOverlay* overlay = nullptr;
};

TEST_F(LoupeTest, ShowsTheSquareAroundThePixelBesideItOnItsMonitor) {
  loupe = true;
  Start();
  TickAt(kRest);
  ExpectShowsAround(kRest);
  const LoupeView& view = *form->ShownLoupe();
  EXPECT_EQ(view.side, 15);
  EXPECT_EQ(view.zoom, 8);
  EXPECT_EQ(view.colour, Pattern(kRest.x, kRest.y));
  EXPECT_EQ(view.colourText, "#F49011");
  // Bottom-right, more than half the square's side away from it.
  const Rect covered = overlay->Covered();
  // The square reaches 7 pixels past the centre, the next pixel is free, and a gap of 9 follows:
  // the loupe starts at 517, 417.
  EXPECT_EQ(covered.left, kRest.x + 7 + 1 + 9);
  EXPECT_EQ(covered.top, kRest.y + 7 + 1 + 9);
  EXPECT_EQ(covered.width, overlay->last.width);
  // The window's own readout is what it always was.
  EXPECT_EQ(form->Panel_s2->Caption(), HexText(Pattern(kRest.x, kRest.y)));
}

TEST_F(LoupeTest, FollowsTheMovesBetweenTicksAndNeverReadsItself) {
  loupe = true;
  Start();
  TickAt(kRest);
  platform.MovePointer({1500, 200});
  // Between two ticks the loupe follows, and the window's readout is left alone.
  ExpectShowsAround({1500, 200});
  EXPECT_EQ(form->Label1->Caption(), "X,Y :   500,  400");
  // Onto where the loupe stands (its middle, its corners): it steps aside before anything is
  // read there, and shows the square from the next read on, once what it covered has been
  // drawn again.
  for (int jump = 0; jump < 3; ++jump) {
    // Copied and taken again at each pass, since the loupe has moved aside by the next one. The
    // last corner needs the - 1 because right and bottom edges lie outside the rectangle.
    const Rect at = overlay->Covered();
    const os::Point to = jump == 0   ? os::Point{at.left + at.width / 2, at.top + at.height / 2}
                         : jump == 1 ? os::Point{at.left, at.top}
                                     : os::Point{at.left + at.width - 1, at.top + at.height - 1};
    SCOPED_TRACE(std::to_string(to.x) + "," + std::to_string(to.y));
    const std::size_t reads = platform.rectReads.size();
    platform.MovePointer(to);
    EXPECT_FALSE(Overlaps(overlay->Covered(), SquareAround(to, 15)));
    // The move itself must cause no read: the screen may still hold the loupe's pixels at that
    // place.
    EXPECT_EQ(platform.rectReads.size(), reads);
    TickAt(to);
    ExpectShowsAround(to);
    EXPECT_EQ(form->Panel4->Color(), Pattern(to.x, to.y));
  }
  // Where the moves are not told, the tick steps it aside and samples nothing.
  platform.followsPointer = false;
  form.reset();
  overlay = nullptr;
  Start();
  TickAt(kRest);
  const Rect now = overlay->Covered();
  const os::Point onto{now.left + 3, now.top + 3};
  // Settles and colour are noted before the jump, so that the first tick can be seen to move the
  // loupe and leave Panel4 alone, and the second to sample.
  const int settles = overlay->settles;
  const ColorRef shown = form->Panel4->Color();
  TickAt(onto);
  EXPECT_GT(overlay->settles, settles);
  EXPECT_FALSE(Overlaps(overlay->Covered(), SquareAround(onto, 15)));
  EXPECT_EQ(form->Panel4->Color(), shown);
  TickAt(onto);
  ExpectShowsAround(onto);
  EXPECT_EQ(form->Panel4->Color(), Pattern(onto.x, onto.y));
}

TEST_F(LoupeTest, HiddenOverTheWindowAndCountsForNothingThere) {
  loupe = true;
  Start();
  TickAt(kRest);
  const tk::Form& w = form->Form();
  // Five pixels inside the window's outer corner, which already counts as over the window.
  TickAt({w.Left() + 5, w.Top() + 5});
  EXPECT_EQ(form->ShownLoupe(), nullptr);
  EXPECT_TRUE(overlay->Covered() == Rect{});
  EXPECT_EQ(form->Label_temps->Caption(), "--- s");
  platform.MovePointer({w.Left() + 8, w.Top() + 9});
  EXPECT_EQ(form->ShownLoupe(), nullptr);
  TickAt(kRest);
  ExpectShowsAround(kRest);
}

TEST_F(LoupeTest, TheBarFillsOverTheRestAndNothingIsDrawnAgainAtRest) {
  loupe = true;
  Start();
  std::vector<double> rests;
  for (int t = 0; t <= 20; ++t) {
    TickAt(kRest);
    // The default delay counts 20 ticks, so the bar stands at t / 20. Quarters are exact in
    // binary, which is why the doubles can be compared for equality.
    if (t % 5 == 0) rests.push_back(form->ShownLoupe()->rest);
  }
  EXPECT_EQ(rests, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  // Past the captures, which count the rest once more at a new place, as the countdown does.
  TickAt(kRest, 30);
  // By now 51 ticks have passed, beyond the captures at ticks 22 and 44. From here each tick
  // captures again, yet no new picture may be drawn.
  const int pictures = overlay->pictures;
  const std::size_t places = overlay->places.size();
  TickAt(kRest, 10);
  EXPECT_EQ(overlay->pictures, pictures);
  EXPECT_EQ(overlay->places.size(), places);
  EXPECT_EQ(overlay->places.size(), 1u);
}

TEST_F(LoupeTest, F2TogglesItFromEveryControlAndLine5KeepsTheChoice) {
  Start();
  TickAt(kRest);
  EXPECT_EQ(form->ShownLoupe(), nullptr);
  tk::Control* controls[] = {form->Edit1.get(), form->Edit2.get(), form->Edit3.get(),
                             form->ComboBox1.get()};
  bool shown = false;
  for (tk::Control* control : controls) {
    if (auto* edit = dynamic_cast<tk::Edit*>(control)) edit->SetFocus();
    if (auto* list = dynamic_cast<tk::ComboBox*>(control)) list->SetFocus();
    // Compared after the key, to show that F2 leaves the delay field's text as it was.
    const std::string text = form->Edit3->Text();
    driver->PressKey(Driver::Key::F2);
    shown = !shown;
    EXPECT_EQ(form->LoupeShown(), shown);
    EXPECT_EQ(SettingsLine(5), shown ? "loupe" : "");
    EXPECT_EQ(form->Edit3->Text(), text);
  }
}

TEST_F(LoupeTest, Line5AndLine6AsStoredKeptAsFoundUnlessChanged) {
  const struct {
    std::string line5, line6;
    bool commandLine;
    bool shown;
    int zoom;
  } cases[] = {
      {"", "", false, false, 8},       {"loupe", "12", false, true, 12},
      {"LOUPE", "1", false, false, 8}, {" loupe", "17", false, false, 8},
      {"oui", "08", true, true, 8},    {"", "x", true, true, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line5 + "/" + c.line6);
    WriteSettings({"2000", "maxi", "clair", "0", c.line5, c.line6});
    loupe = c.commandLine;
    Start();
    TickAt(kRest);
    EXPECT_EQ(form->LoupeShown(), c.shown);
    // A hidden loupe has no view to ask for its zoom.
    if (c.shown) {
      EXPECT_EQ(form->ShownLoupe()->zoom, c.zoom);
    }
    driver->CloseByUser(form->Form());
    EXPECT_EQ(SettingsLine(5), c.line5);
    EXPECT_EQ(SettingsLine(6), c.line6);
    form.reset();
    overlay = nullptr;
  }
}

TEST_F(LoupeTest, TheAverageIsSampledEverywhereAndOutlined) {
  average = 3;
  std::optional<ColorRef> handed;
  onFirstCapture = [&handed](ColorRef colour, os::Point) { handed = colour; };
  Start();
  platform.pixelAt = [](int x, int y) { return MakeColorRef(x % 3 == 0 ? 10 : 11, y, 0); };
  TickAt({30, 40});
  // Red: 10, 11, 11 in each row; green: 39, 40, 41.
  const ColorRef mean = MakeColorRef(11, 40, 0);
  // The mean of red is 32 / 3 = 10.67 and is rounded to 11; cutting it off would give 10.
  EXPECT_EQ(form->Panel4->Color(), mean);
  EXPECT_EQ(platform.rectReads.back(), (Rect{29, 39, 3, 3}));
  // These 25 ticks lead past the first capture, which comes at the 23rd tick of a rest, and it
  // must hand over the mean instead of the middle pixel.
  TickAt({30, 40}, 25);
  EXPECT_EQ(handed, mean);
}

TEST_F(LoupeTest, TheLoupeOutlinesTheAverageSquare) {
  loupe = true;
  average = 5;
  Start();
  TickAt(kRest);
  EXPECT_EQ(form->ShownLoupe()->average, 5);
  EXPECT_EQ(form->ShownLoupe()->side, 15);
  // With the loupe shown, the last read is its whole 15 x 15 square, not a separate 5 x 5 one for
  // the average.
  EXPECT_EQ(platform.rectReads.back(), SquareAround(kRest, 15));
}

// A pick session's keys, as the desktop hands them to it or as the window gets them.
class SessionTest : public LoupeTest {
 protected:
  SessionTest() {
    pickSession = true;
    loupe = true;
    onFirstCapture = [this](ColorRef colour, os::Point where) {
      captured = colour;
      capturedAt = where;
    };
  }

  // Takes the path that is open at the moment: the desktop's handler while the session holds the
  // input, else the window's key preview. Tests can thus press a key without knowing who listens.
  void Press(std::uint16_t key, char typed = 0, bool shift = false) {
    if (platform.input) {
      platform.input->keyDown(key, typed, shift);
    } else {
      std::uint16_t k = key;
      form->FormKeyPreview(k, typed, {shift, false, false});
    }
    driver->ProcessEvents();
  }

  std::optional<ColorRef> captured;
  std::optional<os::Point> capturedAt;
};

struct KeysCase {
  const char* name;
  bool pointerMoves;  // X11, Windows: the desktop hands the session its keys
  std::vector<std::pair<std::uint16_t, bool>> keys;  // with Shift
  std::optional<os::Point> picked;                   // none: nothing was picked
  std::optional<os::Point> pointer;                  // where the pointer ends
};

TEST_F(SessionTest, KeysNudgeCaptureAndCancel) {
  // An arrow moves by one pixel, with Shift by ten: left and then Shift + up turn 500, 400 into
  // 499, 390. Where the pointer cannot be moved, only the picked place shifts and the pointer
  // stays. Escape picks nothing but leaves a moved pointer where it is.
  const KeysCase cases[] = {
      {"one right, Enter",
       true,
       {{kKeyRight, false}, {kKeyReturn, false}},
       {{501, 400}},
       {{501, 400}}},
      {"ten down, Space", true, {{kKeyDown, true}, {kKeySpace, false}}, {{500, 410}}, {{500, 410}}},
      {"left, up, Enter",
       true,
       {{kKeyLeft, false}, {kKeyUp, true}, {kKeyReturn, false}},
       {{499, 390}},
       {{499, 390}}},
      {"Escape", true, {{kKeyRight, false}, {kKeyEscape, false}}, std::nullopt, {{501, 400}}},
      {"window keys: the pointer stays",
       false,
       {{kKeyRight, true}, {kKeyUp, false}, {kKeyReturn, false}},
       {{510, 399}},
       {{500, 400}}},
      {"window keys, Escape", false, {{kKeyEscape, false}}, std::nullopt, {{500, 400}}},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    captured.reset();
    capturedAt.reset();
    // Both switches are set before Start, and the results of the previous case are cleared,
    // because all cases share one fixture.
    platform.movesCursor = c.pointerMoves;
    platform.inputTakeable = c.pointerMoves;
    Start();
    TickAt(kRest);
    EXPECT_EQ(platform.input.has_value(), c.pointerMoves);
    for (const auto& [key, shift] : c.keys) Press(key, key == kKeySpace ? ' ' : 0, shift);
    // A capture and a cancel both close the window.
    EXPECT_FALSE(form->Form().Visible());
    if (c.picked) {
      EXPECT_EQ(captured, Pattern(c.picked->x, c.picked->y));
      // Where it was read, for the history.
      EXPECT_EQ(capturedAt, c.picked);
    } else {
      EXPECT_FALSE(captured);
    }
    EXPECT_EQ(platform.cursor, *c.pointer);
    // What the session took is given back as it ends.
    EXPECT_FALSE(platform.input);
    form.reset();
    overlay = nullptr;
  }
}

TEST_F(SessionTest, ANudgeStartsTheRestAgainAndThePointerMoveDropsItsOffset) {
  platform.movesCursor = false;
  platform.inputTakeable = false;
  Start();
  TickAt(kRest, 15);
  Press(kKeyRight);
  EXPECT_EQ(form->ShownLoupe()->position, (os::Point{501, 400}));
  // The nudge came after 15 ticks. Had the count gone on, the capture would come at the 8th of
  // these; counting anew, it takes 23.
  TickAt(kRest, 22);
  EXPECT_FALSE(captured);
  TickAt(kRest, 1);
  EXPECT_EQ(captured, Pattern(501, 400));

  captured.reset();
  form.reset();
  overlay = nullptr;
  Start();
  TickAt(kRest);
  Press(kKeyDown, 0, true);
  platform.MovePointer({600, 300});
  // The ten pixels of the nudge are gone: with them the position would be 600, 310.
  EXPECT_EQ(form->ShownLoupe()->position, (os::Point{600, 300}));
}

TEST_F(SessionTest, AClickCapturesAndTheWheelZoomsOutsideTheWindowOnly) {
  Start();
  TickAt(kRest);
  EXPECT_TRUE(platform.input.has_value());
  platform.input->wheel(-3);
  // Three steps down from 8. The square grows as the zoom shrinks: 15 cells at 8 make 120, 23
  // cells at 5 make 115.
  EXPECT_EQ(form->ShownLoupe()->zoom, 5);
  EXPECT_EQ(form->ShownLoupe()->side, 23);
  Press(kKeyOemPlus, '+');
  Press(kKeyAdd, '+');
  EXPECT_EQ(form->ShownLoupe()->zoom, 7);
  // Over the window its keys and clicks are its own, and its Enter captures nothing.
  const tk::Form& w = form->Form();
  platform.MovePointer({w.Left() + 20, w.Top() + 40});
  // The input is given back over the window and taken again outside it, so the Enter below goes
  // through the window's key preview.
  EXPECT_FALSE(platform.input.has_value());
  Press(kKeyReturn);
  EXPECT_TRUE(form->Form().Visible());
  platform.MovePointer({700, 600});
  EXPECT_TRUE(platform.input.has_value());
  platform.input->leftClick();
  EXPECT_EQ(captured, Pattern(700, 600));
  // The zoom the user chose is kept.
  EXPECT_EQ(SettingsLine(6), "7");
}

TEST_F(SessionTest, EnterWhereTheLoupeStoodCapturesAtTheNextTickWithoutIt) {
  platform.followsPointer = false;
  Start();
  TickAt(kRest);
  const Rect at = overlay->Covered();
  // Put under the loupe without a word to the window. Reading at once would capture kLoupePixel,
  // so Enter only moves the loupe aside and the tick takes the colour.
  platform.cursor = {at.left + 5, at.top + 5};
  Press(kKeyReturn);
  EXPECT_FALSE(captured);
  EXPECT_FALSE(Overlaps(overlay->Covered(), SquareAround(platform.cursor, 15)));
  Tick();
  EXPECT_EQ(captured, Pattern(at.left + 5, at.top + 5));
}

TEST_F(SessionTest, AKeyboardHeldElsewhereIsAskedForAgainAtEachTick) {
  // Taking the input fails at the start; the session goes on without it and must succeed at the
  // first tick after it becomes free.
  platform.inputTakeable = false;
  Start();
  TickAt(kRest, 3);
  EXPECT_FALSE(platform.input);
  platform.inputTakeable = true;
  TickAt(kRest);
  EXPECT_TRUE(platform.input);
}

}  // namespace
}  // namespace vermandol::test

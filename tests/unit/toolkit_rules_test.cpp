/*
 * Checks the toolkit's rules that need no window: inherited looks, tab order, focus events, key
 * presses, timers, the resting caret, sizes and the colour dialog. Small subclasses take the place
 * of a backend: they override the virtual hooks that the shared code calls and write down the
 * calls or values, which the tests compare with tables. The timer and caret tables are sequences,
 * where a row depends on the state left by the rows before it, so rows cannot be reordered alone.
 * Time in the caret tests moves through Clock::Advance, so nothing waits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "toolkit/caret_rest.h"
#include "toolkit/control_rules.h"
#include "toolkit/toolkit.h"
#include "toolkit/win32/color_dialog_flags.h"

namespace vermandol::test {
namespace {

// A toolkit that makes nothing and only records the boxes it is asked for.
class BoxRecordingToolkit final : public tk::Toolkit {
 public:
  // The hook captures this, so the toolkit has to stay where it was built. It delivers the box
  // text to the list, which leaves ShowMessageBox below with nothing to do.
  BoxRecordingToolkit() {
    SetMessageBoxHook([this](const tk::MessageBoxRequest& box) { boxes.push_back(box.text); });
  }
  std::vector<std::string> boxes;

  void SetTitle(const std::string&) override {}
  std::string Title() const override { return "Vermandol"; }
  std::unique_ptr<tk::Form> CreateForm() override { return nullptr; }
  std::unique_ptr<tk::Label> CreateLabel(tk::Form&) override { return nullptr; }
  std::unique_ptr<tk::Edit> CreateEdit(tk::Form&) override { return nullptr; }
  std::unique_ptr<tk::Panel> CreatePanel(tk::Form&) override { return nullptr; }
  std::unique_ptr<tk::SpeedButton> CreateSpeedButton(tk::Form&) override { return nullptr; }
  std::unique_ptr<tk::Image> CreateImage(tk::Form&) override { return nullptr; }
  std::unique_ptr<tk::ComboBox> CreateComboBox(tk::Form&) override { return nullptr; }
  std::unique_ptr<tk::Timer> CreateTimer() override { return nullptr; }
  std::unique_ptr<tk::ColorDialog> CreateColorDialog(tk::Form&) override { return nullptr; }
  std::unique_ptr<tk::Overlay> CreateOverlay() override { return nullptr; }
  // A reference cannot be null as the pointers above are, so a call here ends in an exception.
  tk::Clipboard& GetClipboard() override { throw std::logic_error("no clipboard"); }
  int Run(tk::Form&) override { return 0; }

 protected:
  void ShowMessageBox(const tk::MessageBoxRequest&) override {}
};

const tk::Font kParentFont{"MS Sans Serif", -11, clWindowText};

TEST(ControlLook, ASetValueEqualToTheShownOneKeepsTheControlFollowingItsParent) {
  struct Case {
    const char* name;
    std::optional<TColor> ownColor;
    TColor set;
    bool changed;
    bool ownAfter;
  };
  const Case cases[] = {
      {"parent's colour on a follower", std::nullopt, clBtnFace, false, false},
      {"other colour on a follower", std::nullopt, clWindow, true, true},
      {"own colour again", clWindow, clWindow, false, true},
      {"parent's colour on an owner", clWindow, clBtnFace, true, true},
  };
  // Setting clBtnFace on a follower whose parent shows clBtnFace changes nothing, and it later
  // turns black with the parent. Setting the same colour on a control that owns clWindow makes
  // clBtnFace its own, so it stays when the parent turns black.
  for (const Case& c : cases) {
    tk::ControlLook look(c.ownColor, std::nullopt);
    EXPECT_EQ(look.SetColor(c.set, clBtnFace), c.changed) << c.name;
    EXPECT_EQ(look.OwnColor().has_value(), c.ownAfter) << c.name;
    EXPECT_EQ(look.Color(clBtnFace), c.set) << c.name;
    // The parent changes afterwards: only a follower changes with it.
    EXPECT_EQ(look.Color(clBlack), c.ownAfter ? c.set : clBlack) << c.name;
  }
}

TEST(ControlLook, FontAndFontColourFollowTheSameRule) {
  tk::ControlLook look(std::nullopt, std::nullopt);
  EXPECT_FALSE(look.SetFont(kParentFont, kParentFont));
  EXPECT_FALSE(look.SetFontColor(clWindowText, kParentFont));
  EXPECT_FALSE(look.OwnFont().has_value());

  tk::Font larger = kParentFont;
  larger.height = -13;
  // Still a follower after two sets that changed nothing: it shows whatever parent font it is
  // handed.
  EXPECT_EQ(look.GetFont({"Arial", -20, clMaroon}).name, "Arial");
  EXPECT_TRUE(look.SetFontColor(clMaroon, kParentFont));
  ASSERT_TRUE(look.OwnFont().has_value());
  // The colour alone takes the rest of the parent's font as it is now.
  EXPECT_EQ(look.GetFont(larger), (tk::Font{"MS Sans Serif", -11, clMaroon}));
  // The comparison is now with the control's own colour. Against the parent's clWindowText this
  // call would have been a change.
  EXPECT_FALSE(look.SetFontColor(clMaroon, larger));
  EXPECT_TRUE(look.SetFont(larger, kParentFont));
  EXPECT_EQ(look.GetFont(kParentFont), larger);
}

TEST(TabOrder, ByOrderThenCreationWithUnnumberedControlsLast) {
  // The second number is the order of creation. It settles equal tab numbers, 2 before 4 for tab
  // number 0. std::sort does not keep equal elements in order, so TabsBefore itself has to compare
  // it.
  std::vector<tk::TabPlace> places = {
      {std::nullopt, 0}, {2, 1}, {0, 2}, {std::nullopt, 3}, {0, 4}, {1, 5},
  };
  std::sort(places.begin(), places.end(), tk::TabsBefore);
  std::vector<int> created;
  created.reserve(places.size());
  for (const auto& place : places) created.push_back(place.creation);
  EXPECT_EQ(created, (std::vector<int>{2, 4, 5, 1, 0, 3}));
}

TEST(TabOrder, TabAndShiftTabGoRoundTheForm) {
  struct Case {
    std::optional<std::size_t> current;
    bool forward;
    std::size_t next;
  };
  // With three stops the indexes are 0 to 2, so forward from 2 wraps to 0 and back from 0 wraps to
  // 2. The index 7 is past the end and is treated like no stop at all.
  const Case cases[] = {
      {0, true, 1},
      {2, true, 0},
      {0, false, 2},
      {1, false, 0},
      // From outside the stops: the first, or the last.
      {std::nullopt, true, 0},
      {std::nullopt, false, 2},
      {7, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tk::NextTabStop(3, c.current, c.forward), c.next)
        << (c.current ? int(*c.current) : -1) << (c.forward ? " forward" : " back");
  }
  EXPECT_EQ(tk::NextTabStop(1, 0, true), 0u);
}

TEST(FocusMove, ExitOfTheControlLeftRunsBeforeEnterOfTheOneEntered) {
  int a = 0;
  int b = 0;
  std::vector<std::string> events;
  auto run = [&](int* from, int* to) {
    tk::RunFocusMove(
        from, to, [&](int& left) { events.emplace_back(&left == &a ? "exit a" : "exit b"); },
        [&](int& entered) { events.emplace_back(&entered == &a ? "enter a" : "enter b"); });
  };
  run(nullptr, &a);
  run(&a, &b);
  // A move from a control to itself runs neither event, and a null pointer on one side leaves out
  // that side's event.
  run(&b, &b);
  run(&b, nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b"}));
}

TEST(KeyPress, TheFieldReceivesWhatTheHandlerLeavesAndNothingWhenItRaises) {
  struct Case {
    const char* name;
    tk::KeyPressEvent handler;
    char received;
    bool box;
  };
  // The handler changes the key through its reference, and 0 means discarded. In the last case the
  // key is already 'b' when the exception comes, yet the field gets 0 and the text is shown in a
  // box with a full stop added.
  const Case cases[] = {
      {"no handler", nullptr, 'a', false},
      {"kept", [](char&) {}, 'a', false},
      {"replaced", [](char& key) { key = ','; }, ',', false},
      {"discarded", [](char& key) { key = 0; }, 0, false},
      {"raised after replacing",
       [](char& key) {
         key = 'b';
         throw Exception("Pas de touche");
       },
       0, true},
  };
  for (const Case& c : cases) {
    BoxRecordingToolkit kit;
    EXPECT_EQ(tk::RunKeyPress(kit, c.handler, 'a'), c.received) << c.name;
    EXPECT_EQ(kit.boxes,
              c.box ? std::vector<std::string>{"Pas de touche."} : std::vector<std::string>{})
        << c.name;
  }
}

TEST(Sizes, NegativeOnesCountAsZero) {
  EXPECT_EQ(tk::ClampedSize(-5), 0);
  EXPECT_EQ(tk::ClampedSize(0), 0);
  EXPECT_EQ(tk::ClampedSize(7), 7);
}

// A timer that counts how often its backend would have to arm or disarm the system timer.
class CountingTimer final : public tk::TimerState {
 public:
  int rearms = 0;

 protected:
  void Rearm() override { ++rearms; }
};

// Only a change reaches the system timer: a running timer switched on again, or given its own
// interval, keeps its running interval.
TEST(TimerState, OffWithOneSecondAndOnlyAChangeRearms) {
  CountingTimer timer;
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000);
  struct Step {
    const char* name;
    void (*apply)(tk::Timer&);
    // The total since the start, not the calls of this step.
    int rearms;
  };
  // A new interval reaches Rearm even while the timer is off, which takes the total from 3 to 4
  // without switching it on.
  const Step steps[] = {
      {"off again", [](tk::Timer& t) { t.SetEnabled(false); }, 0},
      {"the same interval", [](tk::Timer& t) { t.SetInterval(1000); }, 0},
      {"on", [](tk::Timer& t) { t.SetEnabled(true); }, 1},
      {"on again", [](tk::Timer& t) { t.SetEnabled(true); }, 1},
      {"another interval", [](tk::Timer& t) { t.SetInterval(100); }, 2},
      {"that interval again", [](tk::Timer& t) { t.SetInterval(100); }, 2},
      {"off", [](tk::Timer& t) { t.SetEnabled(false); }, 3},
      {"an interval while off", [](tk::Timer& t) { t.SetInterval(50); }, 4},
  };
  for (const Step& step : steps) {
    step.apply(timer);
    EXPECT_EQ(timer.rearms, step.rearms) << step.name;
  }
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 50);
}

// Writes down what the rule asks of the backend.
class RecordingCaret final : public tk::CaretRest {
 public:
  std::vector<std::string> calls;

 private:
  void SetBlinking(bool blinking) override { calls.emplace_back(blinking ? "blink" : "rest"); }
  void SetChecking(bool checking) override { calls.emplace_back(checking ? "check" : "no check"); }
};

// The timeout counts from the focus or the last key or click, to the millisecond of the clock,
// and the backend hears of each change only.
TEST(CaretRest, RestsOnceTheTimeoutHasPassedSinceTheLastKeyOrClick) {
  using std::chrono::milliseconds;
  const StoppedClock clock;
  RecordingCaret caret;
  caret.SetTimeout(milliseconds(5000));
  using Caret = tk::CaretRest;
  struct Step {
    const char* name;
    int advance;
    void (Caret::*event)();
    bool blinking;
    std::vector<std::string> calls;
  };
  // The focus comes at 9000 and the key at 13999, so the timeout of 5000 ends at 18999: the check
  // at 18998 still finds a blinking caret, the one at 18999 makes it rest. Resting also stops the
  // checks, so losing the focus then asks just for "blink", while a blinking caret asks just for
  // "no check".
  const Step steps[] = {
      {"a check without the focus", 9000, &Caret::Check, true, {}},
      {"a key without the focus", 0, &Caret::Input, true, {}},
      {"the focus", 0, &Caret::FocusIn, true, {"check"}},
      {"just before the timeout", 4999, &Caret::Check, true, {}},
      {"a key", 0, &Caret::Input, true, {}},
      {"the first timeout, counted from the key", 4999, &Caret::Check, true, {}},
      {"the timeout", 1, &Caret::Check, false, {"rest", "no check"}},
      {"later checks", 60000, &Caret::Check, false, {}},
      {"a click", 0, &Caret::Input, true, {"blink", "check"}},
      {"the timeout again", 5000, &Caret::Check, false, {"rest", "no check"}},
      {"the focus leaves a resting caret", 0, &Caret::FocusOut, true, {"blink"}},
      {"the focus comes back", 0, &Caret::FocusIn, true, {"check"}},
      {"the focus leaves a blinking caret", 0, &Caret::FocusOut, true, {"no check"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Leaves just this step's calls to compare; the caret itself keeps its state from step to
    // step.
    caret.calls.clear();
    Clock::Advance(milliseconds(step.advance));
    (caret.*step.event)();
    EXPECT_EQ(caret.Blinking(), step.blinking);
    EXPECT_EQ(caret.calls, step.calls);
  }
}

TEST(CaretRest, TheDesktopsTimeoutUnlessItIsNegative) {
  using std::chrono::milliseconds;
  // No value and a negative one both give 10 seconds. Zero is kept as zero and does not fall back.
  const std::pair<std::optional<milliseconds>, milliseconds> cases[] = {
      {std::nullopt, milliseconds(10000)},
      {milliseconds(0), milliseconds(0)},
      {milliseconds(-1), milliseconds(10000)},
      {milliseconds(5000), milliseconds(5000)},
      {milliseconds(2147483647000), milliseconds(2147483647000)},
  };
  for (const auto& [given, used] : cases) {
    RecordingCaret caret;
    caret.SetTimeout(given);
    EXPECT_EQ(caret.Timeout(), used) << (given ? given->count() : -2);
  }
  // The longest a desktop can say (its seconds in 32 bits) is counted without overflow.
  const StoppedClock clock;
  RecordingCaret caret;
  caret.SetTimeout(cases[4].first);
  caret.FocusIn();
  // A year is 31536000000 ms, too much for 32 bits but short of the timeout of 2147483647000 ms,
  // so the caret must still blink.
  Clock::Advance(std::chrono::hours(24 * 365));
  caret.Check();
  EXPECT_TRUE(caret.Blinking());
}

// Both backends size the window by the layout's outer size, whatever its frame: the full and the
// compact view at the five factors of the desktops, and odd lengths at a fractional one.
TEST(Sizes, TheOuterSizeIsTheLayoutsStretched) {
  struct Case {
    double factor;
    int width;
    int height;
    DeviceSize outer;
  };
  // Halves go up: 330 * 1.25 = 412.5 gives 413 and 330 * 1.75 = 577.5 gives 578. The odd pair at
  // 1.75 comes to 519.75 and 260.75, so 520 and 261.
  const Case cases[] = {
      {1, 296, 330, {296, 330}},    {1.25, 296, 330, {370, 413}}, {1.5, 296, 330, {444, 495}},
      {1.75, 296, 330, {518, 578}}, {2, 296, 330, {592, 660}},    {1.25, 296, 148, {370, 185}},
      {1.5, 296, 148, {444, 222}},  {1.75, 297, 149, {520, 261}}, {2, 296, 148, {592, 296}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                 std::to_string(c.factor));
    const DeviceSize outer = tk::OuterDeviceSize({c.width, c.height}, c.factor);
    EXPECT_EQ(outer.width, c.outer.width);
    EXPECT_EQ(outer.height, c.outer.height);
  }
}

TEST(ColorDialogFlags, OneSystemFlagPerOptionOnTopOfTheInitialColourAndTheHook) {
  struct Case {
    std::uint8_t options;
    std::uint32_t flags;
  };
  // With no option the flags are 0x11. Full open, help and any colour add 0x10A, preventing full
  // open adds 0x4 and solid colour 0x80, so the five together give 0x11 + 0x18E = 0x19F.
  const Case cases[] = {
      {0, 0x11},
      {tk::cdFullOpen | tk::cdShowHelp | tk::cdAnyColor, 0x11B},
      {tk::cdPreventFullOpen, 0x15},
      {tk::cdSolidColor, 0x91},
      {0x1F, 0x19F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tk::win32::ColorDialogFlags(c.options), c.flags) << int(c.options);
  }
}

// The neutral part of Execute: the custom colour lines, the options and the write-back.
class RecordingColorDialog final : public tk::ColorDialog {
 public:
  // These three are set by a test and handed back by Run; the three after them hold what Run was
  // given.
  bool answer = true;
  ColorRef chosen = 0;
  std::array<std::uint32_t, 16> returned{};
  ColorRef initial = 0;
  std::array<std::uint32_t, 16> received{};
  std::uint8_t options = 0;

 protected:
  bool Run(ColorRef& color, std::array<std::uint32_t, 16>& custom, std::uint8_t o) override {
    initial = color;
    received = custom;
    options = o;
    if (!answer) return false;
    color = chosen;
    custom = returned;
    return true;
  }
  // A fixed value for system colours shows that Execute resolves Color before it passes it to Run.
  ColorRef Resolve(TColor color) const override {
    return IsSystemColor(color) ? 0x00C0FFEE : color;
  }
};

TEST(ColorDialogExecute, ReadsTheCustomColourLines) {
  RecordingColorDialog dialog;
  dialog.Color = clBtnFace;
  dialog.Options = tk::cdFullOpen | tk::cdAnyColor;
  // The letters A to P name the slots 0 to 15, and a slot without a usable line gets FFFFFFFF.
  // ColorZ is past the last slot and is passed over.
  dialog.CustomColors = {"colora=8000000F", "ColorB=dafee7", "ColorC",        "ColorD=",
                         "ColorF=FFFFFFFF", "ColorB=111111", "ColorZ=123456", " ColorG=123456"};
  // Cancelling still records what Run received, because the lines are read before the dialog runs.
  dialog.answer = false;
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.initial, 0x00C0FFEEu);
  EXPECT_EQ(dialog.options, tk::cdFullOpen | tk::cdAnyColor);
  EXPECT_EQ(dialog.received[0], 0x8000000Fu);  // name ignoring case
  EXPECT_EQ(dialog.received[1], 0x00DAFEE7u);  // first line of a name wins
  EXPECT_EQ(dialog.received[2], 0xFFFFFFFFu);  // no "=": no value
  EXPECT_EQ(dialog.received[3], 0xFFFFFFFFu);  // empty value
  EXPECT_EQ(dialog.received[5], 0xFFFFFFFFu);
  EXPECT_EQ(dialog.received[6], 0xFFFFFFFFu);  // " ColorG" is another name
  EXPECT_EQ(dialog.received[15], 0xFFFFFFFFu);
  // Cancel changes nothing.
  EXPECT_EQ(dialog.Color, clBtnFace);
  EXPECT_EQ(dialog.CustomColors.size(), 8u);

  // The value is what follows the first "=", here "1=2". That is no hexadecimal number, so Execute
  // throws instead of using a part of it.
  dialog.CustomColors = {"ColorE=1=2"};
  EXPECT_THROW(dialog.Execute(), EConvertError);
}

TEST(ColorDialogExecute, OkWritesTheColoursBackInPlaceOrAppended) {
  RecordingColorDialog dialog;
  dialog.Color = 0x00123456;
  dialog.CustomColors = {"x=1", "colorb=DAFEE7", "ColorA=8000000F"};
  dialog.chosen = 0x000000FF;
  // Slot i gets the grey with i in its three low bytes, so slot 1 is 010101 and slot 15 is 0F0F0F.
  for (int i = 0; i < 16; ++i) dialog.returned[i] = 0x00010101u * static_cast<unsigned>(i);
  dialog.returned[0] = 0x8000000F;
  dialog.returned[3] = 0xFFFFFFFF;
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.initial, 0x00123456u);
  EXPECT_EQ(dialog.Color, 0x000000FFu);
  // The line "x=1" stays, ColorB is replaced where it stood and takes the standard spelling, and
  // ColorC to ColorP are appended in order. Values have at least six digits, as in 010101, and
  // eight where they need them, as in 8000000F.
  std::vector<std::string> expected = {"x=1", "ColorB=010101", "ColorA=8000000F", "ColorC=020202",
                                       "ColorD=FFFFFFFF"};
  for (char letter = 'E'; letter <= 'P'; ++letter) {
    const int i = letter - 'A';
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", i, i, i);
    expected.push_back(std::string("Color") + letter + "=" + hex);
  }
  EXPECT_EQ(dialog.CustomColors, expected);
}

}  // namespace
}  // namespace vermandol::test

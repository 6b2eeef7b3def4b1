/*
 * Tests the colour dialog of the window: the custom colours it starts with, the colour it opens
 * on, and what confirming, cancelling or failing leaves behind. Most tests queue an answer in the
 * driver, click the speed button and compare a snapshot of the controls with the expected one. The
 * last group replaces the dialog with a scripted one, so that code can run while it is open and
 * look at the timer from inside. Across these tests the sampling timer must be running again once
 * the dialog has closed, whatever the outcome.
 */
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "forwarding_toolkit.h"
#include "runtime/exceptions.h"
#include "window_fixture.h"

namespace vermandol::test {
namespace {

// The presets B to P as the dialog receives them; A is the window's system colour reference.
const std::vector<ColorRef> kPresetsBToP = {
    0x00DAFEE7, 0x00D9FAFF, 0x00FFE0B3, 0x00E1EAFD, 0x00FDE1EC, 0x00FDE1FB, 0x00DDF5FF, 0x00FFFF00,
    0x008AF0FF, 0x00FFC164, 0x00FFC46A, 0x00ADC6FA, 0x00FBC8DC, 0x00F9FBB7, 0x00B0D8F5};

// Drops entry A, whose resolved value depends on the system. The size check keeps begin() + 1 from
// stepping past the end of an empty list.
std::vector<ColorRef> BToP(const std::vector<ColorRef>& custom) {
  return custom.size() < 2 ? std::vector<ColorRef>{}
                           : std::vector<ColorRef>(custom.begin() + 1, custom.end());
}

// The window's controls that a confirmed colour writes.
struct Shown {
  std::string rgb, hex, liveRgb, liveHex;
  TColor swatch = 0;
  TColor liveSwatch = 0;
  // Compares the members one by one, so a single EXPECT_EQ covers the six values and a failure
  // prints them through the operator below.
  friend bool operator==(const Shown&, const Shown&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
    // The hex flag stays set on a stream, hence the return to decimal at the end.
    return out << "{Edit1 \"" << s.rgb << "\", Edit2 \"" << s.hex << "\", Panel_s1 \"" << s.liveRgb
               << "\", Panel_s2 \"" << s.liveHex << "\", Panel2 " << std::hex << s.swatch
               << ", Panel4 " << s.liveSwatch << std::dec << "}";
  }
};

class DialogTest : public WindowFixture {
 protected:
  void SetUp() override { CreateAndActivate(); }

  Shown Snapshot() {
    // The order must follow the members of Shown, because four of the values are strings and a
    // swap would still build.
    return {form->Edit1->Text(),       form->Edit2->Text(),   form->Panel_s1->Caption(),
            form->Panel_s2->Caption(), form->Panel2->Color(), form->Panel4->Color()};
  }

  // Opens the dialog with the speed button; the driver answers it.
  Driver::ColorDialogSeen Open(Driver::ColorDialogAnswer answer) {
    // The answer must be waiting before the click, because the click opens the dialog. An empty
    // answer cancels it.
    driver->AnswerNextColorDialog(std::move(answer));
    driver->Click(*form->SpeedButton_couleur);
    driver->ProcessEvents();
    const auto seen = driver->LastColorDialog();
    EXPECT_TRUE(seen.has_value());
    // A missing record has already failed the test above; the empty value lets the test carry on
    // without reading an empty optional.
    return seen.value_or(Driver::ColorDialogSeen{});
  }
};

// Has no SetUp of its own, so the test sees the window as creation leaves it, before activation.
class DialogPresetsTest : public WindowFixture {};

TEST_F(DialogPresetsTest, CreationStoresTheSixteenCustomColours) {
  Create();
  // ColorA is stored as a system colour reference. The others carry the same hexadecimal digits as
  // kPresetsBToP, so the pairs are in blue, green, red order.
  EXPECT_EQ(form->ColorDialog1->CustomColors,
            (std::vector<std::string>{
                "ColorA=8000000F", "ColorB=DAFEE7", "ColorC=D9FAFF", "ColorD=FFE0B3",
                "ColorE=E1EAFD", "ColorF=FDE1EC", "ColorG=FDE1FB", "ColorH=DDF5FF", "ColorI=FFFF00",
                "ColorJ=8AF0FF", "ColorK=FFC164", "ColorL=FFC46A", "ColorM=ADC6FA", "ColorN=FBC8DC",
                "ColorO=F9FBB7", "ColorP=B0D8F5"}));
}

TEST_F(DialogTest, OpensExpandedOnTheSwatchColour) {
  // Before any capture the swatch shows the system's button face.
  const ColorRef buttonFace = driver->PaintedColor(*form->Panel2);
  Driver::ColorDialogSeen seen = Open({});
  // The dialog receives a resolved colour, so the comparison uses the painted colour of the swatch
  // and not its Color property, which may name a system colour.
  EXPECT_EQ(seen.initial, buttonFace);
  EXPECT_TRUE(seen.helpButton);
  EXPECT_TRUE(seen.customPartShown);
  EXPECT_EQ(BToP(seen.custom), kPresetsBToP);
  EXPECT_EQ(form->ColorDialog1->Options, 21);

  // A typed colour.
  form->Edit1->SetFocus();
  for (char ch : std::string("300,0,0")) driver->TypeChar(ch);
  driver->PressKey(Driver::Key::Return);
  driver->ProcessEvents();
  // 300 is 0x12C and its low byte 0x2C ends up as red, so the dialog opens on 0x0000002C. This
  // opening is cancelled and leaves the swatch alone.
  EXPECT_EQ(Open({}).initial, 0x0000002Cu);

  // The colour chosen last.
  Open({0x00123456, std::nullopt});
  EXPECT_EQ(Open({}).initial, 0x00123456u);
}

struct OkCase {
  const char* name;
  friend void PrintTo(const OkCase& c, std::ostream* out) { *out << c.name; }
  ColorRef chosen;
  std::string rgb;
  std::string hex;
};

class DialogOkTest : public DialogTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(DialogOkTest, WritesTheLiveAndCapturedControls) {
  const OkCase& c = GetParam();
  // The timer has to be off beforehand, or finding it on afterwards would prove nothing about the
  // dialog.
  ASSERT_FALSE(form->Timer1->Enabled());
  Open({c.chosen, std::nullopt});
  // The text pair appears twice, for the fields and for the live panels, and the colour twice, for
  // the two swatches.
  EXPECT_EQ(Snapshot(), (Shown{c.rgb, c.hex, c.rgb, c.hex, c.chosen, c.chosen}));
  EXPECT_EQ(recorded, (std::vector<Recorded>{{c.chosen, std::nullopt}}));
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_TRUE(TakeMessageBoxes().empty());
}

// A ColorRef holds blue, green and red from high to low. Mixed is 0x00C8050C: red 0x0C is 12,
// green 5 and blue 0xC8 is 200, giving \" 12,  5,200\" with three places per channel and
// \"#0C05C8\".
INSTANTIATE_TEST_SUITE_P(Colours, DialogOkTest,
                         ::testing::Values(OkCase{"Red", 0x000000FF, "255,  0,  0", "#FF0000"},
                                           OkCase{"Mixed", 0x00C8050C, " 12,  5,200", "#0C05C8"},
                                           OkCase{"Black", 0x00000000, "  0,  0,  0", "#000000"},
                                           OkCase{"White", 0x00FFFFFF, "255,255,255", "#FFFFFF"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The parameter is the state of the timer before the dialog opens; it must be on afterwards in
// both cases.
class DialogCancelTest : public DialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DialogCancelTest, ChangesNothingAndResumesSampling) {
  // The fields and swatches get values that do not agree with one another, so copying one control
  // into another would show up in the snapshot.
  for (char ch : std::string("1,2,3")) driver->TypeChar(ch);
  form->Edit2->SetText("#0C05C8");
  form->Panel_s1->SetCaption(" 12,  5,200");
  form->Panel_s2->SetCaption("#0C05C8");
  form->Panel4->SetColor(0x00C8050C);
  form->Panel2->SetColor(0x00112233);
  form->Timer1->SetEnabled(GetParam());
  const Shown before = Snapshot();

  Open({});

  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(recorded.empty());
  EXPECT_TRUE(form->Timer1->Enabled());
  // The dialog took the focus and gave it back: no focus handler of the field ran.
  EXPECT_EQ(driver->FocusedControl(form->Form()), form->Edit1.get());
  // Entering Edit1 clears it, so the surviving text shows that the field was not entered again.
  EXPECT_EQ(form->Edit1->Text(), "1,2,3");
}

INSTANTIATE_TEST_SUITE_P(TimerBefore, DialogCancelTest, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "On" : "Off"); });

TEST_F(DialogTest, CustomColoursAreKeptAfterOkAndLostAfterCancel) {
  std::vector<ColorRef> edited(16);
  // Gives sixteen different colours, so a lost or reordered entry is noticed. Entry 3, for
  // example, is red 3, green 6, blue 252.
  for (int i = 0; i < 16; ++i) edited[i] = MakeColorRef(i, 2 * i, 255 - i);
  Open({0x000000FF, edited});
  // Reads the kept list through a dialog that is itself cancelled, which must not lose the list
  // either.
  EXPECT_EQ(Open({}).custom, edited);

  std::vector<ColorRef> dropped = edited;
  // Changes one entry before cancelling; the next opening must still show the list from the
  // confirmed run.
  dropped[3] = 0x00ABCDEF;
  Open({std::nullopt, dropped});
  EXPECT_EQ(Open({}).custom, edited);
}

// The dialog's own run, seen from inside: what the window holds while it is open.
class ScriptedColorDialog : public tk::ColorDialog {
 public:
  // Must be set before the dialog opens, since calling an empty std::function throws. Returning
  // true confirms the colour written through the reference.
  std::function<bool(ColorRef&, std::array<std::uint32_t, 16>&, std::uint8_t)> run;

 protected:
  bool Run(ColorRef& color, std::array<std::uint32_t, 16>& custom, std::uint8_t options) override {
    return run(color, custom, options);
  }
  ColorRef Resolve(TColor color) const override {
    return IsSystemColor(color) ? 0x00F0F0F0 : color;
  }
};

enum class Outcome { Ok, Cancel, Failure };

class DialogRunTest : public WindowFixture, public ::testing::WithParamInterface<Outcome> {
 protected:
  DialogRunTest() : toolkit(driver->Toolkit()) {
    // Installed in the constructor because the window asks for its dialog during Create, which the
    // test calls later.
    toolkit.colorDialogs = [this] {
      auto dialog = std::make_unique<ScriptedColorDialog>();
      // The raw pointer is kept before ownership passes to the caller; it is valid as long as the
      // window keeps the dialog.
      scripted = dialog.get();
      return dialog;
    };
  }

  ForwardingToolkit toolkit;
  ScriptedColorDialog* scripted = nullptr;
};

TEST_P(DialogRunTest, SamplingIsOffWhileTheDialogIsOpen) {
  Create(&toolkit);
  Activate();
  ASSERT_NE(scripted, nullptr);
  form->Timer1->SetEnabled(true);
  // Stays empty if the dialog never runs, which the check below tells apart from a timer that was
  // off.
  std::optional<bool> timerWhileOpen;
  std::uint8_t options = 0;
  scripted->run = [&](ColorRef& color, std::array<std::uint32_t, 16>&, std::uint8_t o) {
    timerWhileOpen = form->Timer1->Enabled();
    options = o;
    if (GetParam() == Outcome::Failure) throw Exception("Pas de dialogue");
    // Written for Cancel as well, so that case proves that a colour changed in a cancelled dialog
    // is ignored.
    color = 0x000000FF;
    return GetParam() == Outcome::Ok;
  };
  const std::string rgb = form->Edit1->Text();

  driver->Click(*form->SpeedButton_couleur);
  driver->ProcessEvents();

  EXPECT_EQ(timerWhileOpen, std::optional<bool>(false));
  EXPECT_EQ(options, tk::cdFullOpen | tk::cdShowHelp | tk::cdAnyColor);
  // Holds for Failure too: an exception out of the dialog must not leave sampling off.
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_EQ(form->Edit1->Text(), GetParam() == Outcome::Ok ? "255,  0,  0" : rgb);
  const auto boxes = TakeMessageBoxes();
  if (GetParam() == Outcome::Failure) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Pas de dialogue.");
  } else {
    EXPECT_TRUE(boxes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, DialogRunTest,
                         ::testing::Values(Outcome::Ok, Outcome::Cancel, Outcome::Failure),
                         [](const auto& p) {
                           // Turns the outcome into a test name; the return after the switch
                           // serves values outside the three enumerators.
                           switch (p.param) {
                             case Outcome::Ok:
                               return std::string("Ok");
                             case Outcome::Cancel:
                               return std::string("Cancel");
                             case Outcome::Failure:
                               return std::string("Failure");
                           }
                           return std::string();
                         });

}  // namespace
}  // namespace vermandol::test

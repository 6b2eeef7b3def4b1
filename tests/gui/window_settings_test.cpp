#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/control_rules.h"
#include "window_fixture.h"

namespace vermandol::test {
namespace {

using SettingsTest = WindowFixture;

// The fourth settings line is an index into this list.
const int kZoomOfIndex[] = {100, 125, 150, 175, 200};

struct ActivationCase {
  const char* name;
  std::optional<std::vector<std::string>> file;  // none: no settings file
  std::string delayText;
  double delay;
  int zoomIndex;
  bool compact;
  bool dark;
};

class ActivationTest : public WindowFixture,
                       public ::testing::WithParamInterface<ActivationCase> {};

// The entries are judged one by one: a bad one takes its default and leaves the others in force.
// The delay "1 500" gives 2000, while the "mini" and index 2 beside it are kept.
TEST_P(ActivationTest, AppliesTheValidEntriesAndDefaultsTheOthers) {
  const ActivationCase& c = GetParam();
  if (c.file) WriteSettings(*c.file);
  CreateAndActivate();

  EXPECT_EQ(form->Edit3->Text(), c.delayText);
  EXPECT_DOUBLE_EQ(form->CaptureDelay, c.delay);
  EXPECT_EQ(form->ComboBox1->ItemIndex(), c.zoomIndex);
  EXPECT_EQ(form->ZoomPercent, kZoomOfIndex[c.zoomIndex]);
  EXPECT_EQ(form->Form().Caption(),
            "Zatovik v3.3 1024 x 768 f=" + std::to_string(kZoomOfIndex[c.zoomIndex]) + "%");

  EXPECT_EQ(form->CompactMode, c.compact);
  EXPECT_EQ(form->Form().Height(), c.compact ? 148 : 330);
  EXPECT_EQ(form->CompactHeight, c.compact ? form->Form().Height() : 148);
  EXPECT_EQ(form->Panel_mini->Caption(), c.compact ? "maxi" : "mini");
  EXPECT_EQ(form->Label7->Visible(), !c.compact);
  EXPECT_EQ(form->ComboBox1->Visible(), !c.compact);

  EXPECT_EQ(form->DarkMode, c.dark);
  EXPECT_EQ(form->Panel_sombre->Caption(), c.dark ? "clair" : "sombre");
  EXPECT_EQ(form->Form().Color(), c.dark ? clBlack : TColor{0x00F0F0F0});

  // Left set, this flag would make Panel_mini and Panel_sombre apply the current state without
  // flipping it.
  EXPECT_FALSE(form->ApplyingSettings);
  EXPECT_EQ(form->StillTicks, 0);
  EXPECT_EQ(form->CaptureX, -1);
  EXPECT_EQ(form->CaptureY, -1);
  EXPECT_EQ(driver->FocusedControl(form->Form()), form->Edit1.get());
  EXPECT_TRUE(TakeMessageBoxes().empty());
}

std::vector<std::string> Lines(std::string delay, std::string view, std::string scheme,
                               std::string zoom) {
  return {std::move(delay), std::move(view), std::move(scheme), std::move(zoom)};
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ActivationTest,
    ::testing::Values(
        ActivationCase{"NoFile", std::nullopt, "2000", 2.0, 0, false, false},
        ActivationCase{"EmptyLines", Lines("", "", "", ""), "2000", 2.0, 0, false, false},
        ActivationCase{"AllStored", Lines("1500", "mini", "sombre", "3"), "1500", 1.5, 3, true,
                       true},
        ActivationCase{"LeadingZerosKept", Lines("0002000", "maxi", "clair", "4"), "0002000", 2.0,
                       4, false, false},
        ActivationCase{"ZeroDelay", Lines("0", "maxi", "clair", "1"), "0", 0.0, 1, false, false},
        ActivationCase{"SpaceInsideDelay", Lines("1 500", "mini", "clair", "2"), "2000", 2.0, 2,
                       true, false},
        ActivationCase{"FractionDelay", Lines("1.5", "maxi", "clair", "0"), "2000", 2.0, 0, false,
                       false},
        ActivationCase{"NegativeDelay", Lines("-2000", "maxi", "clair", "0"), "2000", 2.0, 0, false,
                       false},
        ActivationCase{"CapitalsAndSpaces", Lines("1500", "MINI", "Sombre", " 1"), "1500", 1.5, 0,
                       false, false},
        ActivationCase{"SpaceBeforeMini", Lines("1500", " mini", "clair", "5"), "1500", 1.5, 0,
                       false, false},
        ActivationCase{"IndexMinusOne", Lines("1500", "maxi", "sombre", "-1"), "1500", 1.5, 0,
                       false, true},
        ActivationCase{"IndexWithLeadingZero", Lines("1500", "maxi", "clair", "01"), "1500", 1.5, 0,
                       false, false},
        // Too long for the capture count but a number: accepted, the tick saturates.
        ActivationCase{"FourteenDigits", Lines("99999999999999", "maxi", "clair", "0"),
                       "99999999999999", 99999999999.999, 0, false, false},
        // Digits only, but no delay a double holds: the default, and start-up goes on.
        ActivationCase{"FourHundredDigits", Lines(std::string(400, '9'), "mini", "sombre", "2"),
                       "2000", 2.0, 2, true, true},
        ActivationCase{"ThousandsOfDigits", Lines(std::string(6000, '7'), "mini", "sombre", "2"),
                       "2000", 2.0, 2, true, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsTest, ActivationRunsOnceNotWhenComingBack) {
  CreateAndActivate();
  // A second activation would load the settings again and put "2000" back in place of this.
  form->Edit3->SetText("777");
  form->Panel_s1->SetCaption("kept");
  driver->SwitchAwayAndBack(form->Form());
  EXPECT_EQ(form->Edit3->Text(), "777");
  EXPECT_EQ(form->Panel_s1->Caption(), "kept");
}

// The seconds are the delay as Label3 shows it, with one decimal; plural tells whether the word
// after them takes its s.
struct DelayCase {
  const char* text;
  char separator;
  double delay;
  const char* seconds;
  bool plural;
};

TEST_F(SettingsTest, EnterStoresThenAppliesTheDelayThenFocusesEdit1) {
  CreateAndActivate();
  // The plural follows the delay itself, not the rounded text: 1999 shows "2,0" but stays
  // singular. 1250 is exactly 1.25, and the half goes up to "1,3". Enter also takes a minus sign,
  // which activation refuses in the file.
  const DelayCase cases[] = {
      {"2000", ',', 2.0, "2,0", true},    {"1500", ',', 1.5, "1,5", false},
      {"1999", ',', 1.999, "2,0", false}, {"1250", ',', 1.25, "1,3", false},
      {"500", ',', 0.5, "0,5", false},    {"0", ',', 0.0, "0,0", false},
      {"12000", ',', 12.0, "12,0", true}, {"-5000", ',', -5.0, "-5,0", false},
      {" 1500 ", ',', 1.5, "1,5", false}, {"2000", '.', 2.0, "2.0", true},
      {"1250", '.', 1.25, "1.3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' with '" + c.separator + "'");
    SetDecimalSeparator(c.separator);
    // A confirmed delay moves the focus to Edit1, so Edit3 needs it back before the next Enter.
    form->Edit3->SetFocus();
    form->Edit3->SetText(c.text);
    driver->PressKey(Driver::Key::Return);

    // The text is stored as typed, the blanks of " 1500 " included.
    EXPECT_EQ(SettingsLine(1), c.text);
    EXPECT_DOUBLE_EQ(form->CaptureDelay, c.delay);
    EXPECT_EQ(form->Label3->Caption(), Cp(std::string("toute valeur STABLE durant ") + c.seconds +
                                          " seconde" + (c.plural ? "s" : "") + " est récupérée"));
    EXPECT_EQ(form->Label4->Caption(),
              Cp("à vous de décider de la copier  ( RVB ou hexadécimale )"));
    EXPECT_EQ(driver->FocusedControl(form->Form()), form->Edit1.get());
  }
  EXPECT_TRUE(TakeMessageBoxes().empty());
}

TEST_F(SettingsTest, EnterOfEitherKeyboardInAnyShiftStateConfirms) {
  CreateAndActivate();
  struct Variant {
    const char* name;
    Driver::Key key;
    tk::ShiftState shift;
    const char* text;
  };
  // The delays all differ, so a value left over from the variant before cannot pass for success.
  const Variant variants[] = {
      {"Enter", Driver::Key::Return, {}, "1100"},
      {"keypad Enter", Driver::Key::KeypadEnter, {}, "1200"},
      {"Shift+Enter", Driver::Key::Return, {true, false, false}, "1300"},
      {"Ctrl+keypad Enter", Driver::Key::KeypadEnter, {false, true, false}, "1400"},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    form->Edit3->SetFocus();
    form->Edit3->SetText(v.text);
    driver->PressKey(v.key, v.shift);
    EXPECT_EQ(SettingsLine(1), v.text);
    EXPECT_DOUBLE_EQ(form->CaptureDelay, std::stod(v.text) / 1000);
    EXPECT_EQ(driver->FocusedControl(form->Form()), form->Edit1.get());
  }
}

TEST_F(SettingsTest, OtherKeysNeitherStoreNorApply) {
  CreateAndActivate();
  form->Edit3->SetText("1500");
  std::uint16_t key = 'A';
  form->Edit3KeyDown(key, {});
  // The handler gets the key by reference and could change it; an unchanged value shows that it
  // leaves other keys alone.
  EXPECT_EQ(key, 'A');
  EXPECT_TRUE(SettingsBytes().empty());
  EXPECT_DOUBLE_EQ(form->CaptureDelay, 2.0);
}

TEST_F(SettingsTest, OnlyControlCharactersAndDigitsGetIntoTheDelayField) {
  Create();
  struct KeyCase {
    char typed;
    char passed;
  };
  // Codes below 0x20 and the digits pass; the others become 0, which drops the key. '/' and ':'
  // are the direct neighbours of '0' and '9'. '\x16' is what Ctrl+V sends. '\xe9' is negative
  // where char is signed, and a plain "less than 0x20" would let it through.
  const KeyCase cases[] = {
      {'\x01', '\x01'}, {'\b', '\b'}, {'\r', '\r'}, {'\x16', '\x16'}, {'\x1f', '\x1f'}, {'0', '0'},
      {'9', '9'},       {' ', 0},     {'/', 0},     {':', 0},         {'a', 0},         {'-', 0},
      {'.', 0},         {',', 0},     {'\x7f', 0},  {'\xe9', 0},
  };
  for (const auto& c : cases) {
    // By way of unsigned char, '\xe9' is traced as 233 instead of a negative number.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.typed)));
    char key = c.typed;
    form->Edit3KeyPress(key);
    EXPECT_EQ(key, c.passed);
  }
}

TEST_F(SettingsTest, TypingIntoTheDelayFieldKeepsDigitsAndBackspaceWorks) {
  CreateAndActivate();
  form->Edit3->SetFocus();
  form->Edit3->SetText("");
  for (char ch : std::string("1a.2-b3 ")) driver->TypeChar(ch);
  EXPECT_EQ(form->Edit3->Text(), "123");
  driver->TypeChar('\b');
  EXPECT_EQ(form->Edit3->Text(), "12");
}

TEST_F(SettingsTest, AConfirmedTextThatIsNoNumberIsStoredReportedAndNotApplied) {
  CreateAndActivate();
  const std::string label3 = form->Label3->Caption();
  std::string huge(401, '0');  // a number no double holds
  huge.front() = '1';
  // An empty text, letters, an exponent out of range and 10^400 written out are refused alike.
  for (const std::string& text :
       {std::string(), std::string("abc"), std::string("1e99999"), huge}) {
    SCOPED_TRACE("'" + text + "'");
    form->Edit3->SetFocus();
    form->Edit3->SetText("");
    if (!text.empty()) {
      // Pasted, because the key filter would drop the letters if they were typed.
      driver->Toolkit().GetClipboard().SetText(text);
      driver->PressPasteShortcut();
    }
    ASSERT_EQ(form->Edit3->Text(), text);
    driver->PressKey(Driver::Key::Return);

    const auto boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "'" + text + "' n'est pas une valeur en virgule flottante correcte.");
    EXPECT_EQ(boxes[0].caption, "Vermandol");
    EXPECT_EQ(boxes[0].icon, tk::MessageIcon::Error);
    // Storing comes before the conversion, so the refused text reaches the file while CaptureDelay
    // and Label3 keep their values. The focus stays in Edit3 for another try.
    EXPECT_EQ(SettingsLine(1), text);
    EXPECT_DOUBLE_EQ(form->CaptureDelay, 2.0);
    EXPECT_EQ(form->Label3->Caption(), label3);
    EXPECT_EQ(driver->FocusedControl(form->Form()), form->Edit3.get());
  }
}

// The action runs on the activated window just ahead of the close; lines are the four entries then
// expected in the file.
struct CloseCase {
  const char* name;
  std::function<void(TForm1&, Driver&)> before;
  std::vector<std::string> lines;
};

// Closing saves the text of Edit3 as it stands, whether or not Enter was pressed or the text is a
// number.
TEST_F(SettingsTest, ClosingWritesTheFourEntries) {
  const CloseCase cases[] = {
      {"untouched", [](TForm1&, Driver&) {}, {"2000", "maxi", "clair", "0"}},
      {"compact",
       [](TForm1& f, Driver& d) { d.Click(*f.Panel_mini); },
       {"2000", "mini", "clair", "0"}},
      {"compact and back",
       [](TForm1& f, Driver& d) {
         d.Click(*f.Panel_mini);
         d.Click(*f.Panel_mini);
       },
       {"2000", "maxi", "clair", "0"}},
      // The view is saved from the height: a compact window dragged taller counts as full.
      {"compact dragged taller",
       [](TForm1& f, Driver& d) {
         d.Click(*f.Panel_mini);
         f.Form().SetHeight(250);
       },
       {"2000", "maxi", "clair", "0"}},
      {"dark",
       [](TForm1& f, Driver& d) { d.Click(*f.Panel_sombre); },
       {"2000", "maxi", "sombre", "0"}},
      {"factor picked",
       [](TForm1& f, Driver& d) { d.PickItem(*f.ComboBox1, 3); },
       {"2000", "maxi", "clair", "3"}},
      {"delay typed without Enter",
       [](TForm1& f, Driver&) { f.Edit3->SetText("1234"); },
       {"1234", "maxi", "clair", "0"}},
      {"pasted letters",
       [](TForm1& f, Driver&) { f.Edit3->SetText("12ab"); },
       {"12ab", "maxi", "clair", "0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The entries written by the case before would otherwise be loaded at activation and change
    // the outcome of this one.
    std::filesystem::remove(SettingsFile());
    CreateAndActivate();
    c.before(*form, *driver);
    driver->CloseByUser(form->Form());

    std::string expected;
    for (const auto& line : c.lines) expected += line + "\r\n";
    // The file has 20 lines: the four entries and then 16 empty ones, for i = 4 to 19.
    for (int i = 4; i < 20; ++i) expected += "\r\n";
    EXPECT_EQ(SettingsBytes(), expected);
  }
}

TEST_F(SettingsTest, WhatAClosedWindowStoredIsWhatTheNextStartShows) {
  CreateAndActivate();
  driver->Click(*form->Panel_sombre);
  driver->PickItem(*form->ComboBox1, 2);
  // The view is switched last: picking a factor restores the full height, and ComboBox1 is hidden
  // in the compact view.
  driver->Click(*form->Panel_mini);
  form->Edit3->SetText("1500");
  driver->CloseByUser(form->Form());
  // The first window is gone before the second is created, so its state has to come back through
  // the file.
  form.reset();

  CreateAndActivate();
  EXPECT_TRUE(form->CompactMode);
  EXPECT_TRUE(form->DarkMode);
  EXPECT_EQ(form->ZoomPercent, 150);
  EXPECT_EQ(form->Edit3->Text(), "1500");
  // The delay was set without Enter, so 1.5 comes from the text saved at closing.
  EXPECT_DOUBLE_EQ(form->CaptureDelay, 1.5);
}

using ScaledViewTest = WindowFixture;

// Every height the handlers keep is in the layout's pixels: a compact window read back in
// device pixels and set again as a layout height would grow by the factor at each start.
TEST_F(ScaledViewTest, TheCompactViewComesBackAfterEachRestart) {
  auto expectView = [&](bool compact, const char* when) {
    SCOPED_TRACE(when);
    const double factor = driver->Factor(form->Form());
    EXPECT_EQ(form->CompactMode, compact);
    EXPECT_EQ(form->Form().LayoutHeight(), compact ? 148 : 330);
    EXPECT_EQ(form->Form().Height(), DeviceLength(compact ? 148 : 330, factor));
    EXPECT_EQ(form->Form().Width(), DeviceLength(296, factor));
  };
  auto restart = [&] {
    driver->CloseByUser(form->Form());
    form.reset();
    CreateAndActivate();
  };
  WriteSettings({"2000", "mini"});
  CreateAndActivate();
  expectView(true, "started compact");
  driver->Click(*form->Panel_mini);
  expectView(false, "switched to the full view");
  restart();
  expectView(false, "started again");
  driver->Click(*form->Panel_mini);
  expectView(true, "switched to the compact view");
  restart();
  expectView(true, "started compact again");
}

}  // namespace
}  // namespace vermandol::test

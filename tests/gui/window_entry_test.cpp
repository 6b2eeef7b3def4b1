/*
 * Tests keyboard, paste, focus and mouse input around the window's two colour fields. Input goes
 * through the driver as typed characters, keys, clicks and pastes, and the tests then compare
 * field texts, panels, message boxes and the sampling timer. The fixture starts with the focus in
 * Edit1, and the helpers rely on that to reach the other field with Tab. Two rules run through the
 * cases: entering a colour field clears it and stops the timer, while moving to another control or
 * over the free surface starts the timer again.
 */
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "colour/colorref.h"
#include "runtime/format.h"
#include "window_fixture.h"

namespace vermandol::test {
namespace {

using Key = Driver::Key;

// What keyboard entry may change, compared in one go so that a failure shows all of it.
struct Shown {
  TColor preview = 0;
  TColor previewFont = 0;
  TColor swatch = 0;
  std::string caption;
  std::string rgb;
  std::string hex;
  // Lets a test compare the whole state before and after an action with one EXPECT_EQ.
  friend bool operator==(const Shown&, const Shown&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
    // Colours are printed with six hexadecimal digits, the form in which the case tables write
    // their low three bytes.
    return out << "{Panel3 " << FormatHex(s.preview, 6) << " font " << FormatHex(s.previewFont, 6)
               << ", Panel2 " << FormatHex(s.swatch, 6) << ", caption \"" << s.caption
               << "\", Edit1 \"" << s.rgb << "\", Edit2 \"" << s.hex << "\"}";
  }
};

// A typed character sequence, or one key that types no character (or Backspace, Enter).
struct Input {
  // Both constructors are implicit on purpose, so a case can mix texts and keys in one list, such
  // as {\"123\", Key::Home, \"9\"}.
  Input(const char* typed) : chars(typed) {}
  Input(Key pressed) : key(pressed) {}
  std::string chars;
  // When set, Play presses this key and ignores chars, which is then empty.
  std::optional<Key> key;
};

enum class Field { Rgb, Hex };

std::ostream& operator<<(std::ostream& out, Field field) {
  return out << (field == Field::Rgb ? "Edit1" : "Edit2");
}

class EntryTest : public WindowFixture {
 protected:
  void SetUp() override {
    CreateAndActivate();
    // EnterField and several tests type without setting the focus first, so they depend on this
    // starting point.
    ASSERT_EQ(driver->FocusedControl(form->Form()), form->Edit1.get());
  }

  tk::Edit& EditOf(Field field) { return field == Field::Rgb ? *form->Edit1 : *form->Edit2; }

  // Puts the focus into the field as a user does: Edit1 has it after activation, Tab leads on.
  void EnterField(Field field) {
    // Expects the focus in Edit1, as SetUp leaves it; from another control one Tab would land
    // elsewhere.
    if (field == Field::Hex) driver->PressKey(Key::Tab);
    driver->ProcessEvents();
    // A fatal assertion in a helper leaves just the helper. The test goes on, but is marked as
    // failed.
    ASSERT_EQ(driver->FocusedControl(form->Form()), &EditOf(field));
  }

  // Sends the inputs in order and processes events once after the last. An empty list types
  // nothing, as in the case of Enter in an empty field.
  void Play(const std::vector<Input>& inputs) {
    for (const Input& input : inputs) {
      if (input.key) {
        driver->PressKey(*input.key);
      } else {
        for (char ch : input.chars) driver->TypeChar(ch);
      }
    }
    driver->ProcessEvents();
  }

  Shown Snapshot() {
    // Positional, so it must keep the member order of Shown: three colours, then the caption and
    // the two field texts.
    return {form->Panel3->Color(),   form->Panel3->FontColor(), form->Panel2->Color(),
            form->Panel3->Caption(), form->Edit1->Text(),       form->Edit2->Text()};
  }
};

TEST_F(EntryTest, EnteringAFieldPausesSamplingAndClearsIt) {
  // After activation the focus is in Edit1: paused and empty.
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_EQ(form->Edit1->Text(), "");

  // Turns the timer back on and gives Edit2 a text, so that both effects of entering the field
  // become visible changes.
  form->Timer1->SetEnabled(true);
  form->Edit2->SetText("#123456");
  driver->PressKey(Key::Tab);
  driver->ProcessEvents();
  EXPECT_EQ(driver->FocusedControl(form->Form()), form->Edit2.get());
  EXPECT_FALSE(form->Timer1->Enabled());
  // Edit2 is reset to a lone hash and not to an empty text, so the user types just the digits.
  EXPECT_EQ(form->Edit2->Text(), "#");
}

struct TypingCase {
  const char* name;
  friend void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.name; }
  Field field;
  std::vector<Input> inputs;
  // The text after the last input, with the refused characters missing.
  std::string expected;
};

class EntryTypingTest : public EntryTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(EntryTypingTest, FieldReceivesOnlyItsNotation) {
  const TypingCase& c = GetParam();
  EnterField(c.field);
  Play(c.inputs);
  EXPECT_EQ(EditOf(c.field).Text(), c.expected);
  EXPECT_TRUE(TakeMessageBoxes().empty());
}

// RgbDeleteHomeEndAndArrows runs 123, then 23 after Home and Delete, 293 after Right and 9, 2930
// after End and 0, and 29530 after two Lefts and 5. The hexadecimal limit is seven characters of
// whole text, hash included. In HexGuardCountsTheWholeText, deleting the hash makes room for the
// 1, and the 2 is refused. HexTakesOneMoreAfterBackspace drops the 1, deletes a zero, takes the 9
// and refuses the 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, EntryTypingTest,
    ::testing::Values(
        TypingCase{"RgbDotsBecomeCommas", Field::Rgb, {"255.128.0"}, "255,128,0"},
        TypingCase{"RgbQuestionMarkAndSemicolonBecomeCommas", Field::Rgb, {"1?2;3,4"}, "1,2,3,4"},
        TypingCase{"RgbRefusesLettersSpacesSignsAndHash", Field::Rgb, {"aZ -+#x$\xE9"}, ""},
        TypingCase{"RgbRefusesBetweenDigits", Field::Rgb, {"1a2 3"}, "123"},
        TypingCase{"RgbBackspace", Field::Rgb, {"123", Key::Backspace}, "12"},
        TypingCase{"RgbDeleteHomeEndAndArrows",
                   Field::Rgb,
                   {"123", Key::Home, Key::Delete, Key::Right, "9", Key::End, "0", Key::Left,
                    Key::Left, "5"},
                   "29530"},
        TypingCase{"HexStartsWithHashAndUpperCases", Field::Hex, {"ff8000"}, "#FF8000"},
        TypingCase{"HexRefusesAnEighthCharacter", Field::Hex, {"ff80001a"}, "#FF8000"},
        TypingCase{"HexTakesOneMoreAfterBackspace",
                   Field::Hex,
                   {"ff80001", Key::Backspace, "9", "2"},
                   "#FF8009"},
        TypingCase{"HexRefusesNonHexLetters", Field::Hex, {"gz x,.;-"}, "#"},
        TypingCase{"HexTakesUpperCaseAndHashAnywhere", Field::Hex, {"AbC#1"}, "#ABC#1"},
        TypingCase{"HexGuardCountsTheWholeText",
                   Field::Hex,
                   {"ff8000", Key::Home, Key::Delete, "1", "2"},
                   "1FF8000"},
        TypingCase{"HexDeleteAndArrows",
                   Field::Hex,
                   {"12345", Key::Left, Key::Left, Key::Delete, Key::Home, Key::Right, "a"},
                   "#A1235"}),
    [](const auto& p) { return std::string(p.param.name); });

struct EnterCase {
  const char* name;
  friend void PrintTo(const EnterCase& c, std::ostream* out) { *out << c.name; }
  Field field;
  std::vector<Input> inputs;
  Key enter;
  ColorRef colour;
  // The font colour of the preview. In these cases it is the colour with its 24 bits inverted:
  // 0x00C8050C gives 0x0037FAF3.
  ColorRef captionColour;
  std::string rgb;  // Edit1 afterwards
  std::string hex;  // Edit2 afterwards
  std::string caption;
};

class EntryEnterTest : public EntryTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EntryEnterTest, AppliesTheTypedColour) {
  const EnterCase& c = GetParam();
  EnterField(c.field);
  Play(c.inputs);
  // Enter is played apart from the typing, so the typed characters have been processed before the
  // colour is applied.
  Play({c.enter});

  // The colour appears as both preview and swatch, and the caption joins the two field texts with
  // \" ou \".
  EXPECT_EQ(Snapshot(), (Shown{c.colour, c.captionColour, c.colour, c.caption, c.rgb, c.hex}));
  // One Enter must record the colour exactly once.
  EXPECT_EQ(recorded, (std::vector<Recorded>{{c.colour, std::nullopt}}));
  EXPECT_TRUE(TakeMessageBoxes().empty());
  // Enter neither moves the focus nor resumes sampling.
  EXPECT_EQ(driver->FocusedControl(form->Form()), &EditOf(c.field));
  EXPECT_FALSE(form->Timer1->Enabled());
}

// Enter in Edit1 keeps the text as typed and rewrites Edit2, while Enter in Edit2 fills Edit1 with
// three places per channel. So 255.128.0 yields \"255,128,0\", but ff8000 yields \"255,128,  0\".
// A channel of 300 is 0x12C and keeps 0x2C, hence \"#2C0000\". A fourth value is ignored, and an
// empty Edit1 counts as black.
INSTANTIATE_TEST_SUITE_P(Colours, EntryEnterTest,
                         ::testing::Values(EnterCase{"RgbChannelAbove255KeepsLowBits",
                                                     Field::Rgb,
                                                     {"300,0,0"},
                                                     Key::Return,
                                                     0x0000002C,
                                                     0x00FFFFD3,
                                                     "300,0,0",
                                                     "#2C0000",
                                                     "300,0,0 ou #2C0000"},
                                           EnterCase{"RgbTypedWithDots",
                                                     Field::Rgb,
                                                     {"255.128.0"},
                                                     Key::Return,
                                                     0x000080FF,
                                                     0x00FF7F00,
                                                     "255,128,0",
                                                     "#FF8000",
                                                     "255,128,0 ou #FF8000"},
                                           EnterCase{"RgbExtraFieldsIgnored",
                                                     Field::Rgb,
                                                     {"12,5,200,7"},
                                                     Key::KeypadEnter,
                                                     0x00C8050C,
                                                     0x0037FAF3,
                                                     "12,5,200,7",
                                                     "#0C05C8",
                                                     "12,5,200,7 ou #0C05C8"},
                                           EnterCase{"RgbEmptyIsBlack",
                                                     Field::Rgb,
                                                     {},
                                                     Key::Return,
                                                     0x00000000,
                                                     0x00FFFFFF,
                                                     "",
                                                     "#000000",
                                                     " ou #000000"},
                                           EnterCase{"HexTypedLowerCase",
                                                     Field::Hex,
                                                     {"ff8000"},
                                                     Key::Return,
                                                     0x000080FF,
                                                     0x00FF7F00,
                                                     "255,128,  0",
                                                     "#FF8000",
                                                     "255,128,  0 ou #FF8000"},
                                           EnterCase{"HexKeypadEnter",
                                                     Field::Hex,
                                                     {"0c05c8"},
                                                     Key::KeypadEnter,
                                                     0x00C8050C,
                                                     0x0037FAF3,
                                                     " 12,  5,200",
                                                     "#0C05C8",
                                                     " 12,  5,200 ou #0C05C8"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct ErrorCase {
  const char* name;
  friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }
  Field field;
  std::vector<Input> inputs;
  std::string typed;    // the field's text before and after Enter
  const char* message;  // as the error display shows it, UTF-8
};

class EntryErrorTest : public EntryTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(EntryErrorTest, ShowsTheErrorAndChangesNothing) {
  const ErrorCase& c = GetParam();
  EnterField(c.field);
  Play(c.inputs);
  // Checks the starting text first: if a keystroke had been filtered differently, the error below
  // would be about another input.
  ASSERT_EQ(EditOf(c.field).Text(), c.typed);
  const Shown before = Snapshot();

  Play({Key::Return});

  // Conversion must fail before anything is written, so even the preview keeps its old colour and
  // caption.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(recorded.empty());
  const auto boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The expected text is written in UTF-8 in the table and goes through Cp to be comparable with
  // the box text.
  EXPECT_EQ(boxes[0].text, Cp(c.message));
  EXPECT_EQ(boxes[0].caption, "Vermandol");
  EXPECT_EQ(boxes[0].icon, tk::MessageIcon::Error);
  // The field keeps the focus and its text: no focus handler ran around the box.
  EXPECT_EQ(driver->FocusedControl(form->Form()), &EditOf(c.field));
  EXPECT_FALSE(form->Timer1->Enabled());
}

// An empty channel is an error even though a wholly empty field is black; \"12,34\" fails on its
// missing third channel. HexMisplacedHash has the right length and a leading hash, so it passes
// the format check. It splits into 12, #4 and 56, and the second pair fails to convert, which is
// why the message quotes '$#4'.
INSTANTIATE_TEST_SUITE_P(
    Errors, EntryErrorTest,
    ::testing::Values(ErrorCase{"RgbEmptyField",
                                Field::Rgb,
                                {"12,,34"},
                                "12,,34",
                                "'' n'est pas une valeur entière correcte."},
                      ErrorCase{"RgbMissingField",
                                Field::Rgb,
                                {"12,34"},
                                "12,34",
                                "'' n'est pas une valeur entière correcte."},
                      ErrorCase{"RgbBeyond32Bits",
                                Field::Rgb,
                                {"99999999999,0,0"},
                                "99999999999,0,0",
                                "'99999999999' n'est pas une valeur entière correcte."},
                      // The format error ends with a full stop already: the display adds none.
                      ErrorCase{"HexTooShort",
                                Field::Hex,
                                {"ff80"},
                                "#FF80",
                                "Format de couleur invalide. Format: \"#RRGGBB\"."},
                      ErrorCase{"HexWithoutHash",
                                Field::Hex,
                                {"ff8000", Key::Home, Key::Delete},
                                "FF8000",
                                "Format de couleur invalide. Format: \"#RRGGBB\"."},
                      ErrorCase{"HexMisplacedHash",
                                Field::Hex,
                                {"12#456"},
                                "#12#456",
                                "'$#4' n'est pas une valeur entière correcte."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EntryTest, ShortcutPasteIsRefusedInBothFields) {
  // The text would be valid in Edit1 if it arrived, so an empty field means that the shortcut was
  // refused and not that characters were filtered.
  driver->Toolkit().GetClipboard().SetText("1,2,3");
  driver->PressPasteShortcut();
  driver->ProcessEvents();
  EXPECT_EQ(form->Edit1->Text(), "");

  EnterField(Field::Hex);
  // Without the refusal the field would read \"#123456\".
  driver->Toolkit().GetClipboard().SetText("123456");
  driver->PressPasteShortcut();
  driver->ProcessEvents();
  EXPECT_EQ(form->Edit2->Text(), "#");
}

struct PasteCase {
  const char* name;
  friend void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.name; }
  Field field;
  std::string pasted;
  std::string text;  // the field's text after the paste: not filtered, not limited
  // Absent when Enter must fail; message is then compared, and otherwise it is not read.
  std::optional<ColorRef> colour;
  const char* message;  // when Enter fails
};

class EntryPasteTest : public EntryTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(EntryPasteTest, ContextMenuPasteIsJudgedAtEnter) {
  const PasteCase& c = GetParam();
  EnterField(c.field);
  // Pasting from the menu bypasses the filter for typed characters, so letters, spaces and
  // overlong texts do reach the field.
  driver->PasteFromContextMenu(EditOf(c.field), c.pasted);
  driver->ProcessEvents();
  EXPECT_EQ(EditOf(c.field).Text(), c.text);
  // Opening the context menu is no focus move.
  EXPECT_FALSE(form->Timer1->Enabled());
  // Taken after the paste, so the failing cases compare the effect of Enter alone.
  const Shown before = Snapshot();

  Play({Key::Return});

  const auto boxes = TakeMessageBoxes();
  if (c.colour) {
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->Panel3->Color(), *c.colour);
    EXPECT_EQ(form->Panel2->Color(), *c.colour);
  } else {
    EXPECT_EQ(Snapshot(), before);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Cp(c.message));
  }
  // Holds for accepted texts too: Enter leaves the pasted spelling in place, such as lower-case
  // digits or padding spaces.
  EXPECT_EQ(EditOf(c.field).Text(), c.text);
}

// A paste into Edit2 lands after the hash already there, so 00ff00 becomes \"#00ff00\" and is
// accepted in lower case. With 00ff0011 the text has nine characters and fails the format check.
// In Edit1 a text that starts with a hash gives black instead of an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, EntryPasteTest,
    ::testing::Values(
        PasteCase{"RgbWithSpaces", Field::Rgb, " 12,  5,200", " 12,  5,200", 0x00C8050C, ""},
        PasteCase{"RgbLeadingHashIsBlack", Field::Rgb, "#FF0000", "#FF0000", 0x00000000, ""},
        PasteCase{"RgbLetters", Field::Rgb, "abc", "abc", std::nullopt,
                  "'abc' n'est pas une valeur entière correcte."},
        PasteCase{"HexLowerCaseAfterTheHash", Field::Hex, "00ff00", "#00ff00", 0x0000FF00, ""},
        PasteCase{"HexBeyondSevenCharacters", Field::Hex, "00ff0011", "#00ff0011", std::nullopt,
                  "Format de couleur invalide. Format: \"#RRGGBB\"."}),
    [](const auto& p) { return std::string(p.param.name); });

// Focus moves inside the window: the timer ends as the field entered or left says, and a
// field that receives the focus shows its entry text.
enum class Ctl { Edit1, Edit2, Edit3, List };

struct FocusCase {
  const char* name;
  friend void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }
  Ctl from;
  std::optional<Key> key;  // the move: a key, or else a click on `to`
  Ctl to;
  // The state expected after the move: off when it ends in Edit1 or Edit2, on when it ends in
  // Edit3 or the list.
  bool timerOn;
};

class FocusMoveTest : public EntryTest, public ::testing::WithParamInterface<FocusCase> {
 protected:
  tk::Control& ControlOf(Ctl c) {
    switch (c) {
      case Ctl::Edit1:
        return *form->Edit1;
      case Ctl::Edit2:
        return *form->Edit2;
      case Ctl::Edit3:
        return *form->Edit3;
      case Ctl::List:
        return *form->ComboBox1;
    }
    // Reached just for a value outside the four enumerators.
    return *form->Edit1;
  }
  void Focus(Ctl c) {
    // The list is a ComboBox1 and not an edit control, so it must not reach the cast below, which
    // is valid for the three Edit fields.
    if (c == Ctl::List) {
      form->ComboBox1->SetFocus();
    } else {
      static_cast<tk::Edit&>(ControlOf(c)).SetFocus();
    }
    driver->ProcessEvents();
  }
};

TEST_P(FocusMoveTest, SwitchesTheTimer) {
  const FocusCase& c = GetParam();
  Focus(c.from);
  ASSERT_EQ(driver->FocusedControl(form->Form()), &ControlOf(c.from));
  // Set after the focus has settled, because entering a field would clear the text again.
  form->Edit1->SetText("1,2,3");
  form->Edit2->SetText("#010203");
  // From the other state, so that the move itself must switch it.
  form->Timer1->SetEnabled(!c.timerOn);

  if (c.key) {
    driver->PressKey(*c.key);
  } else {
    driver->Click(ControlOf(c.to));
  }
  driver->ProcessEvents();

  EXPECT_EQ(driver->FocusedControl(form->Form()), &ControlOf(c.to));
  EXPECT_EQ(form->Timer1->Enabled(), c.timerOn);
  // The field that is entered loses its text, and the one that is left keeps it. TabEdit1ToEdit2
  // thus ends with \"1,2,3\" in Edit1 and \"#\" in Edit2.
  EXPECT_EQ(form->Edit1->Text(), c.to == Ctl::Edit1 ? "" : "1,2,3");
  EXPECT_EQ(form->Edit2->Text(), c.to == Ctl::Edit2 ? "#" : "#010203");
}

INSTANTIATE_TEST_SUITE_P(
    Moves, FocusMoveTest,
    ::testing::Values(FocusCase{"TabEdit1ToEdit2", Ctl::Edit1, Key::Tab, Ctl::Edit2, false},
                      FocusCase{"BacktabEdit2ToEdit1", Ctl::Edit2, Key::Backtab, Ctl::Edit1, false},
                      FocusCase{"ClickEdit1ToEdit2", Ctl::Edit1, std::nullopt, Ctl::Edit2, false},
                      FocusCase{"TabEdit2ToEdit3", Ctl::Edit2, Key::Tab, Ctl::Edit3, true},
                      FocusCase{"ClickEdit1ToEdit3", Ctl::Edit1, std::nullopt, Ctl::Edit3, true},
                      FocusCase{"BacktabEdit1ToList", Ctl::Edit1, Key::Backtab, Ctl::List, true},
                      FocusCase{"ClickEdit3ToEdit1", Ctl::Edit3, std::nullopt, Ctl::Edit1, false},
                      FocusCase{"BacktabEdit3ToEdit2", Ctl::Edit3, Key::Backtab, Ctl::Edit2, false},
                      FocusCase{"TabListToEdit1", Ctl::List, Key::Tab, Ctl::Edit1, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct MouseDownCase {
  const char* name;
  friend void PrintTo(const MouseDownCase& c, std::ostream* out) { *out << c.name; }
  Field field;
  tk::MouseButton button;
};

class FieldMouseDownTest : public EntryTest, public ::testing::WithParamInterface<MouseDownCase> {};

// A press into the field that already has the focus raises no enter event, yet pauses.
TEST_P(FieldMouseDownTest, PausesWithoutClearing) {
  const MouseDownCase& c = GetParam();
  EnterField(c.field);
  Play({"12"});
  // Read back instead of assumed, since Edit2 holds \"#12\" after the same two keys.
  const std::string typed = EditOf(c.field).Text();
  // Entering the field stopped the timer, so it is started again to let the press show its own
  // effect.
  form->Timer1->SetEnabled(true);

  driver->MouseDown(EditOf(c.field), c.button);
  driver->ProcessEvents();

  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_EQ(EditOf(c.field).Text(), typed);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FieldMouseDownTest,
    ::testing::Values(MouseDownCase{"Edit1Left", Field::Rgb, tk::MouseButton::Left},
                      MouseDownCase{"Edit1Middle", Field::Rgb, tk::MouseButton::Middle},
                      MouseDownCase{"Edit2Left", Field::Hex, tk::MouseButton::Left},
                      MouseDownCase{"Edit2Right", Field::Hex, tk::MouseButton::Right}),
    [](const auto& p) { return std::string(p.param.name); });

// Points of the client area: a control's middle, or a free point of the full view.
struct SurfaceCase {
  const char* name;
  friend void PrintTo(const SurfaceCase& c, std::ostream* out) { *out << c.name; }
  // A function and not a pointer to a control, because the table is built before a window exists.
  // The lambdas capture nothing, so they convert to this plain function pointer.
  tk::Control& (*control)(TForm1&);  // null for a free point
  int x = 0;
  int y = 0;
};

class SurfaceTest : public EntryTest, public ::testing::WithParamInterface<SurfaceCase> {
 protected:
  // Tells whether a visible control lies over the point. Left and top edges belong to a control,
  // right and bottom edges do not: Left 10 and Width 5 cover 10 to 14. A control added to the
  // window must be added here too, or a free point could lie on it unnoticed.
  bool Covered(int x, int y) {
    TForm1& f = *form;
    const tk::Control* controls[] = {f.Label_temps.get(),
                                     f.Edit1.get(),
                                     f.Edit2.get(),
                                     f.Label3.get(),
                                     f.Label4.get(),
                                     f.Panel2.get(),
                                     f.Label1.get(),
                                     f.Edit3.get(),
                                     f.Label5.get(),
                                     f.Panel3.get(),
                                     f.SpeedButton_couleur.get(),
                                     f.Panel4.get(),
                                     f.Panel_mini.get(),
                                     f.Panel_sombre.get(),
                                     f.Panel_rvb.get(),
                                     f.Panel_hexa.get(),
                                     f.Panel_s1.get(),
                                     f.Panel_s2.get(),
                                     f.Label7.get(),
                                     f.Image1.get(),
                                     f.ComboBox1.get(),
                                     f.Panel_hexa_pv.get(),
                                     f.Panel_hexa_n.get()};
    for (const tk::Control* c : controls) {
      // Hidden controls are skipped, since the point beneath them still belongs to the form.
      if (c->Visible() && c->Left() <= x && x < c->Left() + c->Width() && c->Top() <= y &&
          y < c->Top() + c->Height()) {
        return true;
      }
    }
    return false;
  }
};

TEST_P(SurfaceTest, OnlyTheFreeSurfaceResumesSampling) {
  const SurfaceCase& c = GetParam();
  int x = c.x;
  int y = c.y;
  if (c.control != nullptr) {
    const tk::Control& control = c.control(*form);
    // The middle is computed from the live position, so these cases survive a layout change,
    // whereas the free points are fixed coordinates.
    x = control.Left() + control.Width() / 2;
    y = control.Top() + control.Height() / 2;
  } else {
    // Both points must be free because the cursor first goes to x + 1 and then to x.
    ASSERT_FALSE(Covered(x, y) || Covered(x + 1, y)) << x << "," << y;
  }
  const bool free = c.control == nullptr;
  // The window system reports no move to where the cursor already is, as after the test before.
  driver->MouseMoveInForm(form->Form(), x + 1, y);
  // Comes after the preparatory move, which may itself have started the timer.
  form->Timer1->SetEnabled(false);

  driver->MouseMoveInForm(form->Form(), x, y);
  driver->ProcessEvents();
  EXPECT_EQ(form->Timer1->Enabled(), free) << "mouse move";

  // Switched off again so that the button release is judged apart from the move before it.
  form->Timer1->SetEnabled(false);
  driver->MouseUpInForm(form->Form(), x, y);
  driver->ProcessEvents();
  EXPECT_EQ(form->Timer1->Enabled(), free) << "button release";

  // Neither leaves the field that has the focus.
  EXPECT_EQ(driver->FocusedControl(form->Form()), form->Edit1.get());
}

// The three free points are checked by Covered before use. The controls include a label, a
// picture, panels and a field, over which neither a move nor a release may start the timer.
INSTANTIATE_TEST_SUITE_P(
    Points, SurfaceTest,
    ::testing::Values(
        SurfaceCase{"FreeBesidePosition", nullptr, 200, 152},
        SurfaceCase{"FreeLeftOfExplanations", nullptr, 4, 232},
        SurfaceCase{"FreeBetweenPanels", nullptr, 138, 180},
        SurfaceCase{"Label", [](TForm1& f) -> tk::Control& { return *f.Label3; }},
        SurfaceCase{"Countdown", [](TForm1& f) -> tk::Control& { return *f.Label_temps; }},
        SurfaceCase{"Picture", [](TForm1& f) -> tk::Control& { return *f.Image1; }},
        SurfaceCase{"Panel", [](TForm1& f) -> tk::Control& { return *f.Panel_s1; }},
        SurfaceCase{"Swatch", [](TForm1& f) -> tk::Control& { return *f.Panel2; }},
        SurfaceCase{"DelayField", [](TForm1& f) -> tk::Control& { return *f.Edit3; }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EntryTest, PreviewClickResumesAndKeepsTheField) {
  // Typing leaves the timer off, so finding it on afterwards is due to the click on the preview.
  Play({"1,2"});
  driver->Click(*form->Panel3);
  driver->ProcessEvents();
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_EQ(driver->FocusedControl(form->Form()), form->Edit1.get());
  // A focus change away and back would have emptied the field.
  EXPECT_EQ(form->Edit1->Text(), "1,2");
}

class SwitchAwayTest : public EntryTest, public ::testing::WithParamInterface<Field> {};

// Switching to another program to paste the colour must not wipe the field.
TEST_P(SwitchAwayTest, KeepsTheFieldAndTheTimer) {
  EnterField(GetParam());
  Play({"12"});
  const std::string typed = EditOf(GetParam()).Text();
  // Two moves over the free surface, so that the second is a real change of position. They start
  // the timer while the focus stays in the field.
  driver->MouseMoveInForm(form->Form(), 201, 152);
  driver->MouseMoveInForm(form->Form(), 200, 152);
  driver->ProcessEvents();
  // The state that matters here: a running timer and a focused field with text. If the return
  // counted as entering the field, it would stop the timer and clear the text, and both checks
  // below would fail.
  ASSERT_TRUE(form->Timer1->Enabled());

  driver->SwitchAwayAndBack(form->Form());
  driver->ProcessEvents();

  EXPECT_EQ(driver->FocusedControl(form->Form()), &EditOf(GetParam()));
  // The text is \"12\" in Edit1 and \"#12\" in Edit2; a cleared field would show an empty text or
  // a lone hash.
  EXPECT_EQ(EditOf(GetParam()).Text(), typed);
  EXPECT_TRUE(form->Timer1->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Fields, SwitchAwayTest, ::testing::Values(Field::Rgb, Field::Hex),
                         [](const auto& p) {
                           // Names the cases after the controls, as the enumerators Rgb and Hex do
                           // not appear in the window.
                           return std::string(p.param == Field::Rgb ? "Edit1" : "Edit2");
                         });

}  // namespace
}  // namespace vermandol::test

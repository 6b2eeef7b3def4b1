/*
 * Checks the window as creation leaves it, before any tick: texts, hints, positions, fonts,
 * colours, title bar, tab order and placement on the monitor. Most tests call Create(), then walk
 * a table whose rows pair a control's name with a way to reach it and the expected values.
 * Create() has to come first because the fixture's form pointer is empty until then; only the
 * focus test also activates the window. The placement test scripts the fake platform before each
 * creation and reads back what the window asked of it. The last test builds the window on a
 * toolkit whose timers throw, to see which creation steps still happened.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forwarding_toolkit.h"
#include "runtime/exceptions.h"
#include "window_fixture.h"

namespace vermandol::test {
namespace {

using LayoutTest = WindowFixture;

// The accessor is a function, not a control pointer, because the text is read in different ways:
// Caption() for the window, labels and panels, Text() for the edits. The name serves only to
// identify the row in a failure message.
struct TextCase {
  const char* control;
  std::function<std::string(TForm1&)> text;
  std::string expected;
};

TEST_F(LayoutTest, TextsAreTheLayoutsExactly) {
  Create();
  // Strings are compared byte for byte in Windows-1252, so accented literals go through Cp(): an
  // "é" is two bytes in UTF-8 but one there. Plain ASCII is the same in both and is written
  // directly. Spaces inside and at the end are part of the expected text.
  const std::vector<TextCase> cases = {
      {"Form1", [](TForm1& f) { return f.Form().Caption(); }, "Form1"},
      {"Label_temps", [](TForm1& f) { return f.Label_temps->Caption(); }, "temps"},
      {"Label3", [](TForm1& f) { return f.Label3->Caption(); },
       Cp("toute valeur STABLE durant 2 secondes est récupérée")},
      {"Label4", [](TForm1& f) { return f.Label4->Caption(); },
       Cp("à vous de décider de la copier  ( RVB ou héxadécimale )")},
      {"Label1", [](TForm1& f) { return f.Label1->Caption(); }, "X Y"},
      {"Label5", [](TForm1& f) { return f.Label5->Caption(); },
       Cp("Paramètrage du délai  en ms  puis Entrée")},
      {"Label7", [](TForm1& f) { return f.Label7->Caption(); }, Cp("Mise à l'échelle en % ")},
      {"Edit1", [](TForm1& f) { return f.Edit1->Text(); }, "RVB"},
      {"Edit2", [](TForm1& f) { return f.Edit2->Text(); }, "#hexa"},
      {"Panel2", [](TForm1& f) { return f.Panel2->Caption(); }, ""},
      {"Edit3", [](TForm1& f) { return f.Edit3->Text(); }, "2000"},
      {"Panel3", [](TForm1& f) { return f.Panel3->Caption(); },
       "c o u l e u r   s a i s i e  a u  c l a v i e r  RVB ou # "},
      {"Panel_mini", [](TForm1& f) { return f.Panel_mini->Caption(); }, "mini"},
      {"Panel_sombre", [](TForm1& f) { return f.Panel_sombre->Caption(); }, "sombre"},
      {"Panel_rvb", [](TForm1& f) { return f.Panel_rvb->Caption(); }, "copy RVB <="},
      {"Panel_hexa", [](TForm1& f) { return f.Panel_hexa->Caption(); }, "copy #abcdef"},
      {"Panel_s1", [](TForm1& f) { return f.Panel_s1->Caption(); }, "RVB"},
      {"Panel_s2", [](TForm1& f) { return f.Panel_s2->Caption(); }, "#hexa"},
      {"Panel4", [](TForm1& f) { return f.Panel4->Caption(); }, ""},
      {"Panel_hexa_pv", [](TForm1& f) { return f.Panel_hexa_pv->Caption(); }, "#abcdef ;"},
      {"Panel_hexa_n", [](TForm1& f) { return f.Panel_hexa_n->Caption(); }, "abcdef"},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each wrong
  // text, with the trace giving the control's name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(c.text(*form), c.expected);
  }
}

TEST_F(LayoutTest, OnlyTheControlsWithAHintShowOneAndEachItsOwn) {
  Create();
  // These two hints are shared: the first by the four copy panels, the second by Edit1 and Edit2.
  // Edit3 is an edit too, but is expected to have no hint. The leading and trailing spaces count
  // in the comparison.
  const std::string copy = " copie dans le presse-papier ";
  const std::string entry = "    zone de saisie possible   ENTREE pour valider  ";
  // Holds a plain pointer into the current form, so the table can only be filled after Create()
  // and is valid only as long as that form lives.
  struct HintCase {
    const char* control;
    tk::Control* widget;
    std::string hint;
  };
  const std::vector<HintCase> cases = {
      {"Image1", form->Image1.get(), ""},
      {"Label_temps", form->Label_temps.get(),
       Cp("temps au bout duquel la couleur est 'sauvegardée' ")},
      {"Label3", form->Label3.get(), ""},
      {"Label4", form->Label4.get(), ""},
      {"Label1", form->Label1.get(), ""},
      {"Label5", form->Label5.get(), ""},
      {"SpeedButton_couleur", form->SpeedButton_couleur.get(), Cp(" palette complète ....  ")},
      {"Label7", form->Label7.get(), ""},
      {"Edit1", form->Edit1.get(), entry},
      {"Edit2", form->Edit2.get(), entry},
      {"Panel2", form->Panel2.get(), Cp("couleur récupérée après 2 secondes d'immobilité   ")},
      {"Edit3", form->Edit3.get(), ""},
      {"Panel3", form->Panel3.get(), ""},
      {"Panel_mini", form->Panel_mini.get(), "affichage mini/maxi "},
      {"Panel_sombre", form->Panel_sombre.get(), " mode "},
      {"Panel_rvb", form->Panel_rvb.get(), copy},
      {"Panel_hexa", form->Panel_hexa.get(), copy},
      {"Panel_s1", form->Panel_s1.get(), ""},
      {"Panel_s2", form->Panel_s2.get(), ""},
      {"ComboBox1", form->ComboBox1.get(), ""},
      {"Panel4", form->Panel4.get(), Cp(" couleur scrutée ")},
      {"Panel_hexa_pv", form->Panel_hexa_pv.get(), copy},
      {"Panel_hexa_n", form->Panel_hexa_n.get(), copy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(c.widget->Hint(), c.hint);
  }
}

// The getter is a plain function pointer, which a lambda converts to only if it captures nothing
// and returns exactly tk::Control*. That is why each row spells out the return type instead of
// letting it be deduced from the control's own class.
struct BoundsCase {
  const char* control;
  tk::Control* (*get)(TForm1&);
  int left, top, width, height;  // width -1: a label, sized by its text
};

TEST_F(LayoutTest, ControlsStandAtTheirClientPositions) {
  Create();
  const BoundsCase cases[] = {
      {"Image1", [](TForm1& f) -> tk::Control* { return f.Image1.get(); }, 123, 19, 33, 32},
      {"Label_temps", [](TForm1& f) -> tk::Control* { return f.Label_temps.get(); }, 228, 5, -1,
       -1},
      {"Label3", [](TForm1& f) -> tk::Control* { return f.Label3.get(); }, 9, 198, -1, -1},
      {"Label4", [](TForm1& f) -> tk::Control* { return f.Label4.get(); }, 9, 215, -1, -1},
      {"Label1", [](TForm1& f) -> tk::Control* { return f.Label1.get(); }, 35, 147, -1, -1},
      {"Label5", [](TForm1& f) -> tk::Control* { return f.Label5.get(); }, 9, 240, -1, -1},
      {"SpeedButton_couleur", [](TForm1& f) -> tk::Control* { return f.SpeedButton_couleur.get(); },
       243, 145, 35, 22},
      {"Label7", [](TForm1& f) -> tk::Control* { return f.Label7.get(); }, 98, 270, -1, -1},
      {"Edit1", [](TForm1& f) -> tk::Control* { return f.Edit1.get(); }, 3, 51, 110, 26},
      {"Edit2", [](TForm1& f) -> tk::Control* { return f.Edit2.get(); }, 167, 34, 110, 26},
      {"Panel2", [](TForm1& f) -> tk::Control* { return f.Panel2.get(); }, 116, 52, 47, 57},
      {"Edit3", [](TForm1& f) -> tk::Control* { return f.Edit3.get(); }, 226, 236, 49, 24},
      {"Panel3", [](TForm1& f) -> tk::Control* { return f.Panel3.get(); }, 2, 114, 276, 30},
      {"Panel_mini", [](TForm1& f) -> tk::Control* { return f.Panel_mini.get(); }, 4, 2, 49, 25},
      {"Panel_sombre", [](TForm1& f) -> tk::Control* { return f.Panel_sombre.get(); }, 56, 2, 49,
       25},
      {"Panel_rvb", [](TForm1& f) -> tk::Control* { return f.Panel_rvb.get(); }, 2, 80, 110, 29},
      {"Panel_hexa", [](TForm1& f) -> tk::Control* { return f.Panel_hexa.get(); }, 167, 62, 110,
       23},
      {"Panel_s1", [](TForm1& f) -> tk::Control* { return f.Panel_s1.get(); }, 2, 168, 134, 25},
      {"Panel_s2", [](TForm1& f) -> tk::Control* { return f.Panel_s2.get(); }, 140, 168, 138, 25},
      {"ComboBox1", [](TForm1& f) -> tk::Control* { return f.ComboBox1.get(); }, 208, 264, 65, 22},
      {"Panel4", [](TForm1& f) -> tk::Control* { return f.Panel4.get(); }, 111, 2, 87, 26},
      {"Panel_hexa_pv", [](TForm1& f) -> tk::Control* { return f.Panel_hexa_pv.get(); }, 167, 86,
       60, 23},
      {"Panel_hexa_n", [](TForm1& f) -> tk::Control* { return f.Panel_hexa_n.get(); }, 228, 86, 49,
       23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    tk::Control& control = *c.get(*form);
    EXPECT_EQ(control.Left(), c.left);
    EXPECT_EQ(control.Top(), c.top);
    // The width alone decides whether the size is checked; a label's height of -1 is never
    // compared. Its left and top have already been checked above.
    if (c.width >= 0) {
      EXPECT_EQ(control.Width(), c.width);
      EXPECT_EQ(control.Height(), c.height);
    }
  }
}

// Reaches its target as a tk::Element, not a tk::Control, so that the window itself can be a row
// next to its controls.
struct LookCase {
  const char* control;
  tk::Element* (*get)(TForm1&);
  tk::Font font;
  std::optional<TColor> color;  // none: a label that shows the window's colour
};

TEST_F(LayoutTest, OwnFontsAndColoursAreTheLayouts) {
  Create();
  // A selection of elements, not the full set: Label4 or Panel_hexa, for example, have no row, so
  // a change to their font would pass here.
  const LookCase cases[] = {
      {"Form1",
       [](TForm1& f) -> tk::Element* { return &f.Form(); },
       {"MS Sans Serif", -11, clWindowText},
       clBtnFace},
      {"Label_temps",
       [](TForm1& f) -> tk::Element* { return f.Label_temps.get(); },
       {"Arial", -16, clMaroon},
       std::nullopt},
      {"Label3",
       [](TForm1& f) -> tk::Element* { return f.Label3.get(); },
       {"MS Sans Serif", -11, clMaroon},
       std::nullopt},
      {"Label1",
       [](TForm1& f) -> tk::Element* { return f.Label1.get(); },
       {"Arial", -16, clNavy},
       clBtnFace},
      {"Edit1",
       [](TForm1& f) -> tk::Element* { return f.Edit1.get(); },
       {"Arial", -16, clWindowText},
       clWindow},
      {"Edit3",
       [](TForm1& f) -> tk::Element* { return f.Edit3.get(); },
       {"MS Sans Serif", -13, clMaroon},
       clWindow},
      {"Panel_mini",
       [](TForm1& f) -> tk::Element* { return f.Panel_mini.get(); },
       {"Arial", -11, clWindowText},
       clActiveBorder},
      {"Panel_rvb",
       [](TForm1& f) -> tk::Element* { return f.Panel_rvb.get(); },
       {"Arial", -13, clWindowText},
       clActiveBorder},
      {"Panel_s2",
       [](TForm1& f) -> tk::Element* { return f.Panel_s2.get(); },
       {"Arial", -13, clWindowText},
       clSilver},
      {"ComboBox1",
       [](TForm1& f) -> tk::Element* { return f.ComboBox1.get(); },
       {"Arial", -11, clMaroon},
       clWindow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    tk::Element& control = *c.get(*form);
    const tk::Font font = control.GetFont();
    EXPECT_EQ(font.name, c.font.name);
    EXPECT_EQ(font.height, c.font.height);
    EXPECT_EQ(font.color, c.font.color);
    // Without an expected colour only the font is checked. Label1 is a label that does have one,
    // so its colour is compared like a panel's.
    if (c.color) {
      EXPECT_EQ(control.Color(), *c.color);
    }
  }
  // The swatches keep the panels' default face until a colour is shown.
  EXPECT_EQ(form->Panel2->Color(), clBtnFace);
  EXPECT_EQ(form->Panel4->Color(), clBtnFace);
}

TEST_F(LayoutTest, ScaleListIsHiddenWithItsFiveFactorsAndNoneSelected) {
  Create();
  EXPECT_FALSE(form->Label7->Visible());
  EXPECT_FALSE(form->ComboBox1->Visible());
  // ASSERT, because the loop below reads items 0 to 4 and must not index into a shorter list.
  ASSERT_EQ(form->ComboBox1->ItemCount(), 5);
  const char* items[] = {"100", "125", "150", "175", "200"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form->ComboBox1->ItemText(i), items[i]);
  // Index -1 means no selection; 0 would mean that "100" is selected.
  EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
}

// Four presses from Edit1 must lead through the other three stops and back to Edit1, so an
// additional tab stop anywhere in the cycle would shift the sequence and fail. The list is still
// hidden after Create() alone, whereas here it is expected to take the focus once the window has
// been activated.
TEST_F(LayoutTest, TabVisitsTheThreeEditsAndTheListOnly) {
  CreateAndActivate();
  tk::Control* const order[] = {form->Edit2.get(), form->Edit3.get(), form->ComboBox1.get(),
                                form->Edit1.get()};
  // The order below only makes sense from this starting point, so the test stops if the focus is
  // elsewhere.
  ASSERT_EQ(driver->FocusedControl(form->Form()), form->Edit1.get());
  for (tk::Control* next : order) {
    driver->PressKey(Driver::Key::Tab);
    EXPECT_EQ(driver->FocusedControl(form->Form()), next);
  }
}

TEST_F(LayoutTest, TitleBarHasNeitherMinimizeNorMaximize) {
  Create();
  EXPECT_FALSE(driver->HasMinimizeButton(form->Form()));
  EXPECT_FALSE(driver->HasMaximizeButton(form->Form()));
}

// Top comes before left here, while the points are x then y. All positions are desktop
// coordinates, so a case with an origin has it already added in.
struct CentringCase {
  os::Size screen;
  int top, left;
  os::Point cursor;
  os::Point origin{};  // of the primary monitor
};

// Centring uses the layout's 300 x 374, not the final width of 296. On 1920 x 1080, left is (1920
// - 300) / 2 = 810 and top is (1080 - 374) / 2 = 353; with the final width, left would be 812. The
// monitor's origin is added on top: 1280 + 810 for the one on the right.
TEST_F(LayoutTest, CreationCentresOnThePrimaryMonitorByTheLayoutSizeAndFixesTheWidth) {
  const CentringCase cases[] = {
      {{1024, 768}, 197, 362, {512, 384}},
      {{1920, 1080}, 353, 810, {960, 540}},
      {{1365, 768}, 197, 532, {682, 384}},  // odd difference: truncated
      {{1024, 299}, -37, 362, {512, 149}},  // negative: towards zero, not -38
      // The primary monitor right of another one, and below another one.
      {{1920, 1080}, 353, 1280 + 810, {1280 + 960, 540}, {1280, 0}},
      {{1024, 768}, 900 + 197, 362, {512, 900 + 384}, {0, 900}},
      {{1024, 768}, 50 + 197, 362 - 1024, {512 - 1024, 50 + 384}, {-1024, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.width) + " x " + std::to_string(c.screen.height) + " at " +
                 std::to_string(c.origin.x) + "," + std::to_string(c.origin.y));
    // The desktop must be set before Create(), which places the window. The platform object is the
    // same for all cases, so its two records are emptied each time; otherwise moves from earlier
    // cases would remain in them.
    platform.screen = c.screen;
    platform.monitorOrigin = c.origin;
    platform.cursorMoves.clear();
    platform.topmostWindows.clear();
    Create();
    EXPECT_EQ(form->Form().Top(), c.top);
    EXPECT_EQ(form->Form().Left(), c.left);
    EXPECT_EQ(form->Form().Width(), 296);
    EXPECT_EQ(form->Form().Height(), 374);
    // Comparing whole lists also fixes the number of calls: exactly one cursor move, to the
    // monitor's centre (1365 / 2 gives 682), and one topmost request, for the new window.
    EXPECT_EQ(platform.cursorMoves, std::vector<os::Point>{c.cursor});
    EXPECT_EQ(platform.topmostWindows, std::vector<std::uintptr_t>{form->Form().NativeHandle()});
  }
}

TEST_F(LayoutTest, CreationStartsTheTimerAndColoursThePreview) {
  Create();
  EXPECT_EQ(form->Timer1->Interval(), 100);
  // The switch is on even though the fixture has taken over the event; replacing OnTimer leaves
  // Enabled() untouched.
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_EQ(form->Panel3->Color(), MakeColorRef(208, 240, 217));
  EXPECT_FALSE(form->CompactMode);
  EXPECT_TRUE(TakeMessageBoxes().empty());
}

// A timer that the system cannot start at 100 ms.
class TimerWithoutResources : public tk::Timer {
 public:
  // Throws before storing, so a refused 100 leaves the previous interval in place. Any other value
  // is accepted, which confines the failure to the step that asks for 100 ms.
  void SetInterval(int milliseconds) override {
    if (milliseconds == 100) throw EOutOfResources("Pas assez de timers disponibles");
    m_interval = milliseconds;
  }
  int Interval() const override { return m_interval; }
  void SetEnabled(bool enabled) override { m_enabled = enabled; }
  bool Enabled() const override { return m_enabled; }

 private:
  int m_interval = 0;
  bool m_enabled = false;
};

// Replaces only the creation of timers; the rest goes to the wrapped toolkit, so the window is
// otherwise a real one and its message box still reaches the driver.
class NoTimersLeft : public ForwardingToolkit {
 public:
  using ForwardingToolkit::ForwardingToolkit;
  std::unique_ptr<tk::Timer> CreateTimer() override {
    return std::make_unique<TimerWithoutResources>();
  }
};

// An exception during creation must end up as one error box, not escape from Create(). The thrown
// text has no final full stop; the box is expected to show it with one added.
TEST_F(LayoutTest, AFailingCreationStepSkipsTheRestButTheWindowIsCreated) {
  // Local to this test, so it is destroyed when the body ends, whereas the form is a fixture
  // member that would otherwise live until the fixture's destructor.
  NoTimersLeft toolkit(driver->Toolkit());
  Create(&toolkit);

  const auto boxes = TakeMessageBoxes();
  // ASSERT, since boxes[0] is read next and does not exist in an empty list.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Pas assez de timers disponibles.");
  EXPECT_EQ(boxes[0].caption, "Vermandol");
  EXPECT_EQ(boxes[0].icon, tk::MessageIcon::Error);
  // Everything after the timer's interval was skipped.
  EXPECT_EQ(form->Form().Left(), 1104);
  // 300 is the layout's own width; a creation that runs to its end leaves 296, as the centring
  // test shows.
  EXPECT_EQ(form->Form().Width(), 300);
  EXPECT_TRUE(platform.cursorMoves.empty());
  EXPECT_TRUE(platform.topmostWindows.empty());
  EXPECT_EQ(form->Panel3->Color(), clBtnFace);
  // The layout's texts are there all the same, so they do not depend on the steps that were
  // skipped.
  EXPECT_EQ(form->Edit1->Text(), "RVB");
  form.reset();  // before the toolkit it was built with
}

}  // namespace
}  // namespace vermandol::test

/*
 * Checks the window's switches of appearance: the compact and the full view, the light and the
 * dark scheme, and the scale factor picked from the list. ExpectView and ExpectScheme compare the
 * whole window with one state, so a test clicks and then asks for the state it should be in. The
 * starting state comes from the settings, which must be written before the window is created. The
 * parameterised tests begin from either state, and KeepOnScreenTest also arranges the monitors
 * first, to see where a switch of view leaves the window.
 */
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "window_fixture.h"

namespace vermandol::test {
namespace {

using ModesTest = WindowFixture;
using Controls = std::initializer_list<tk::Control*>;

// These controls show in the full view only; ExpectView wants each of them hidden in the compact
// one.
std::vector<tk::Control*> FullViewControls(TForm1& f) {
  return {f.Label1.get(), f.Panel3.get(),    f.Label3.get(),   f.Label4.get(),
          f.Label5.get(), f.Panel_s1.get(),  f.Panel_s2.get(), f.SpeedButton_couleur.get(),
          f.Label7.get(), f.ComboBox1.get(), f.Edit3.get()};
}

// These stay visible in both views, so a switch must not touch them.
std::vector<tk::Control*> UpperAreaControls(TForm1& f) {
  return {f.Label_temps.get(), f.Edit1.get(),      f.Edit2.get(),         f.Panel2.get(),
          f.Panel4.get(),      f.Image1.get(),     f.Panel_mini.get(),    f.Panel_sombre.get(),
          f.Panel_rvb.get(),   f.Panel_hexa.get(), f.Panel_hexa_pv.get(), f.Panel_hexa_n.get()};
}

void ExpectView(TForm1& f, bool compact, double factor = 1) {
  EXPECT_EQ(f.CompactMode, compact);
  // The button names the view a click leads to, not the present one: "maxi" while compact.
  EXPECT_EQ(f.Panel_mini->Caption(), compact ? "maxi" : "mini");
  // The heights are those of the layout at factor 1, 148 and 330, converted to device pixels.
  EXPECT_EQ(f.Form().Height(), DeviceLength(compact ? 148 : 330, factor));
  for (tk::Control* control : FullViewControls(f)) EXPECT_EQ(control->Visible(), !compact);
  for (tk::Control* control : UpperAreaControls(f)) EXPECT_TRUE(control->Visible());
}

// Compares flag, caption and colours together, so a control left in the old scheme fails here. As
// with the view, the button names the other scheme: "clair" while dark.
void ExpectScheme(TForm1& f, bool dark) {
  const TColor window = dark ? clBlack : 0x00F0F0F0;
  EXPECT_EQ(f.DarkMode, dark);
  EXPECT_EQ(f.Panel_sombre->Caption(), dark ? "clair" : "sombre");
  EXPECT_EQ(f.Form().Color(), window);
  EXPECT_EQ(f.Label1->Color(), window);
  for (tk::Control* c : Controls{f.Label1.get(), f.Edit1.get(), f.Edit2.get()}) {
    EXPECT_EQ(c->FontColor(), dark ? clWhite : clWindowText);
  }
  for (tk::Control* c : Controls{f.Edit1.get(), f.Edit2.get(), f.Edit3.get(), f.ComboBox1.get()}) {
    EXPECT_EQ(c->Color(), dark ? 0x000A0A0Au : clWindow);
  }
  // Edit3 and ComboBox1 are in this list and the one above: they share the background of the other
  // fields but have the text colour of the labels.
  for (tk::Control* c : Controls{f.Edit3.get(), f.ComboBox1.get(), f.Label_temps.get(),
                                 f.Label3.get(), f.Label4.get(), f.Label5.get(), f.Label7.get()}) {
    EXPECT_EQ(c->FontColor(), dark ? clYellow : clMaroon);
  }
  for (tk::Panel* p :
       {f.Panel_mini.get(), f.Panel_sombre.get(), f.Panel_s1.get(), f.Panel_s2.get(),
        f.Panel_rvb.get(), f.Panel_hexa.get(), f.Panel_hexa_pv.get(), f.Panel_hexa_n.get()}) {
    EXPECT_EQ(p->FontColor(), dark ? clWhite : clWindowText);
    EXPECT_EQ(p->Color(), dark ? 0x00505050u : 0x00D2D2D2u);
  }
}

// The stored words name the present state, the opposite of the captions: a compact window is
// stored as "mini" while its button reads "maxi".
std::vector<std::string> Settings(bool compact, bool dark) {
  return {"2000", compact ? "mini" : "maxi", dark ? "sombre" : "clair", "0"};
}

class ViewToggleTest : public WindowFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ViewToggleTest, EachClickSwitchesTheViewAndTwoComeBack) {
  const bool compact = GetParam();
  WriteSettings(Settings(compact, false));
  CreateAndActivate();
  // Taken once from the real form, since the desktop the tests run on may be scaled.
  const double factor = driver->Factor(form->Form());
  ExpectView(*form, compact, factor);
  driver->Click(*form->Panel_mini);
  ExpectView(*form, !compact, factor);
  driver->Click(*form->Panel_mini);
  ExpectView(*form, compact, factor);
}

INSTANTIATE_TEST_SUITE_P(FromEachView, ViewToggleTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Compact" : "Full"; });

// Hiding the focused control is no move of the user's: Edit1 keeps its text and sampling goes
// on, whether the delay field or the list had the focus.
TEST_F(ModesTest, TheCompactViewFromTheDelayFieldOrTheListRunsNoEntryHandler) {
  CreateAndActivate();
  const std::pair<const char*, std::function<void()>> focused[] = {
      {"Edit3", [this] { form->Edit3->SetFocus(); }},
      {"ComboBox1", [this] { form->ComboBox1->SetFocus(); }},
  };
  for (const auto& [name, focus] : focused) {
    SCOPED_TRACE(name);
    focus();
    driver->ProcessEvents();
    // Set after the focus has moved, as a mark: an entry handler or a capture that wrote to Edit1
    // would replace it.
    form->Edit1->SetText(" 12,  5,200");
    ASSERT_TRUE(form->Timer1->Enabled());
    driver->Click(*form->Panel_mini);
    ExpectView(*form, true);
    EXPECT_EQ(form->Edit1->Text(), " 12,  5,200");
    EXPECT_TRUE(form->Timer1->Enabled());
    // Hiding the focused control makes the focus go elsewhere. It must not land in Edit1, because
    // entering that field pauses sampling.
    EXPECT_NE(driver->FocusedControl(form->Form()), form->Edit1.get());
    // Back to the full view, so that the next control can take the focus.
    driver->Click(*form->Panel_mini);
    ExpectView(*form, false);
  }
}

class SchemeToggleTest : public WindowFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(SchemeToggleTest, EachClickSwitchesTheSchemeAndTwoComeBackToTheTable) {
  const bool dark = GetParam();
  WriteSettings(Settings(false, dark));
  CreateAndActivate();
  // Noted before the first click and compared after the second, since Panel2 and Panel3 show
  // sampled or chosen colours that a scheme must leave alone.
  const ColorRef swatch = form->Panel2->Color();
  const ColorRef preview = form->Panel3->Color();
  ExpectScheme(*form, dark);
  driver->Click(*form->Panel_sombre);
  ExpectScheme(*form, !dark);
  driver->Click(*form->Panel_sombre);
  ExpectScheme(*form, dark);
  // The colours being shown are not the scheme's.
  EXPECT_EQ(form->Panel2->Color(), swatch);
  EXPECT_EQ(form->Panel3->Color(), preview);
}

INSTANTIATE_TEST_SUITE_P(FromEachScheme, SchemeToggleTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Dark" : "Light"; });

TEST_F(ModesTest, DarkFieldsArePaintedInTheSchemesColour) {
  WriteSettings(Settings(false, true));
  CreateAndActivate();
  // Asks for the colour on the screen, which a native control may paint differently from its Color
  // property.
  EXPECT_EQ(driver->PaintedColor(*form->Edit1), 0x000A0A0Au);
  EXPECT_EQ(driver->PaintedColor(*form->Panel_rvb), 0x00505050u);
}

TEST_F(ModesTest, WhileApplyingSettingsTheTogglesApplyWithoutFlipping) {
  CreateAndActivate();
  for (const bool state : {true, false}) {
    SCOPED_TRACE(state ? "set" : "clear");
    // With this flag set, the click handlers apply the modes as they stand. Without it they would
    // flip them, and a mode just set to true would come out false.
    form->ApplyingSettings = true;
    form->CompactMode = state;
    form->DarkMode = state;
    form->Panel_miniClick();
    form->Panel_sombreClick();
    form->ApplyingSettings = false;
    ExpectView(*form, state);
    ExpectScheme(*form, state);
  }
}

// Places and monitors in device pixels of a desktop at 1; on a scaled desktop every one of them
// is stretched by its factor, and the window's sizes are the layout's at that factor.
struct KeepOnScreenCase {
  const char* name;
  bool compact;  // the view before the click
  int left, top;
  // An edge that stays keeps its place; one brought back lies on the monitor's edge.
  int expectedLeft, expectedTop;
  os::Point origin{};  // of the 1024 x 768 primary monitor
  std::vector<os::Rect> others{};
};

// A 1280 x 1024 monitor right of the 1024 x 768 primary one.
const std::vector<os::Rect> kRightMonitor{{1024, 0, 1280, 1024}};

class KeepOnScreenTest : public WindowFixture,
                         public ::testing::WithParamInterface<KeepOnScreenCase> {};

TEST_P(KeepOnScreenTest, SwitchingTheViewBringsBackOnlyTheRightAndBottomEdges) {
  const KeepOnScreenCase& c = GetParam();
  // The factor of the primary monitor, which the window is laid out at.
  const double factor = driver->Factor(*driver->Toolkit().CreateForm());
  const auto device = [factor](int at1) { return DeviceLength(at1, factor); };
  platform.screen = {device(1024), device(768)};
  platform.monitorOrigin = {device(c.origin.x), device(c.origin.y)};
  for (const os::Rect& other : c.others)
    platform.otherMonitors.push_back(
        {device(other.left), device(other.top), device(other.width), device(other.height)});
  WriteSettings(Settings(c.compact, false));
  CreateAndActivate();
  // The expected edges below are computed with this width, so a different one would make them
  // meaningless.
  ASSERT_EQ(form->Form().Width(), device(296));
  form->Form().SetLeft(device(c.left));
  form->Form().SetTop(device(c.top));
  // Lets the window system carry out the move before the position is read back.
  driver->ProcessEvents();
  // Where the window system let the window be (Qt's offscreen platform keeps it from beyond the
  // screen's left and top edges).
  const os::Point placed{form->Form().Left(), form->Form().Top()};
  // The height before the click decides, also when the window is about to shrink or grow.
  const int height = c.compact ? 148 : 330;
  // An edge brought back is computed as the monitor's edge less the window's size, each rounded by
  // itself. Rounding the difference instead could be a pixel off on a scaled desktop.
  const int expectedLeft =
      c.expectedLeft == c.left ? placed.x : device(c.expectedLeft + 296) - device(296);
  const int expectedTop =
      c.expectedTop == c.top ? placed.y : device(c.expectedTop + height) - device(height);
  driver->Click(*form->Panel_mini);
  EXPECT_EQ(form->Form().Left(), expectedLeft);
  EXPECT_EQ(form->Form().Top(), expectedTop);
  EXPECT_EQ(form->Form().Height(), device(c.compact ? 330 : 148));
}

// The window is 296 wide, so its left edge may reach 1024 - 296 = 728 on the primary monitor; the
// full height allows a top of 768 - 330 = 438, the compact one 768 - 148 = 620. On the right
// monitor the limits are 2304 - 296 = 2008 and 1024 - 330 = 694. At 900 the window has 124 pixels
// on the primary and 172 on the right one, which therefore counts; at 800 it is 224 against 72,
// and the primary does.
INSTANTIATE_TEST_SUITE_P(
    Edges, KeepOnScreenTest,
    ::testing::Values(
        KeepOnScreenCase{"RightEdge40Beyond", false, 768, 100, 728, 100},
        KeepOnScreenCase{"RightEdgeOnTheScreenEdge", false, 728, 100, 728, 100},
        KeepOnScreenCase{"PartlyBeyondTheLeftEdge", false, -50, 100, -50, 100},
        KeepOnScreenCase{"PartlyAboveTheTop", false, 100, -20, 100, -20},
        // Checked with the full height before the window shrinks.
        KeepOnScreenCase{"FullBottomBeyond", false, 100, 500, 100, 438},
        // Checked with the compact height: the grown window may reach below the screen.
        KeepOnScreenCase{"CompactBottomNear", true, 100, 600, 100, 600},
        KeepOnScreenCase{"CompactBottomBeyond", true, 100, 700, 100, 620},
        KeepOnScreenCase{"BothEdgesBeyond", false, 800, 500, 728, 438},
        // Against the primary monitor's own edges when it does not start at 0,0.
        KeepOnScreenCase{"PrimaryRightOfAnother", false, 1800, 100, 1752, 100, {1024, 0}},
        KeepOnScreenCase{"PrimaryBelowAnother", false, 100, 1300, 100, 1206, {0, 768}},
        KeepOnScreenCase{"OnTheOtherMonitorLeftOfIt", false, 500, 100, 500, 100, {1024, 0}},
        // Against the edges of the monitor that holds most of the window, not the primary's.
        KeepOnScreenCase{
            "OnAMonitorRightOfThePrimary", false, 1500, 100, 1500, 100, {}, kRightMonitor},
        KeepOnScreenCase{
            "BeyondTheRightMonitorsEdges", false, 2100, 800, 2008, 694, {}, kRightMonitor},
        KeepOnScreenCase{"MostlyOnTheRightMonitor", false, 900, 500, 900, 500, {}, kRightMonitor},
        KeepOnScreenCase{"MostlyOnThePrimary", false, 800, 500, 728, 438, {}, kRightMonitor}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ModesTest, PickingAFactorRetitlesRestoresTheFullHeightAndScalesTheSampling) {
  platform.screen = {1920, 1080};
  CreateAndActivate();
  // Both heights are put off their layout values first, so that the pick can be seen to restore
  // 330 and 148.
  form->Form().SetHeight(400);
  form->CompactHeight = 150;
  driver->PickItem(*form->ComboBox1, 2);

  EXPECT_EQ(form->ZoomPercent, 150);
  EXPECT_EQ(form->Form().Caption(), "Zatovik v3.3 1920 x 1080 f=150%");
  EXPECT_EQ(form->Form().Height(), 330);
  EXPECT_EQ(form->CompactHeight, 148);
  EXPECT_EQ(driver->FocusedControl(form->Form()), form->Edit1.get());

  // At 150 % the point becomes 150, 16.5, and the half goes to the even neighbour, 16.
  platform.cursor = {100, 11};
  Tick();
  ASSERT_FALSE(platform.pixelReads.empty());
  EXPECT_EQ(platform.pixelReads.back(), (os::Point{150, 16}));
}

TEST_F(ModesTest, SelectingAFactorFromCodeChangesNothing) {
  CreateAndActivate();
  // Setting the index from code must not act as a pick by the user: factor and title stay as they
  // were.
  form->ComboBox1->SetItemIndex(4);
  driver->ProcessEvents();
  EXPECT_EQ(form->ZoomPercent, 100);
  EXPECT_EQ(form->Form().Caption(), "Zatovik v3.3 1024 x 768 f=100%");
}

}  // namespace
}  // namespace vermandol::test

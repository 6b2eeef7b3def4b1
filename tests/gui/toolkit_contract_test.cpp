#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "driver.h"
#include "runtime/clock.h"
#include "runtime/cp1252.h"
#include "runtime/exceptions.h"
#include "toolkit/control_rules.h"
#include "toolkit_fixture.h"

// The toolkit's edge behaviours that the window relies on, the same for every backend: built
// and run with the driver of each.
namespace vermandol::test {
namespace {

// Literals with accents have to pass through here, because texts are compared in code page 1252: é
// is two bytes in UTF-8 but the single byte E9 there, so a raw literal would not match.
std::string Cp(std::string_view utf8) { return Utf8ToCp1252(utf8); }

using Events = std::vector<std::string>;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ToolkitContractTest : public ToolkitFixture {};

TEST_F(ToolkitContractTest, ActivateRunsOnceAndFocusComesBackWithoutEvents) {
  // The focus given inside the activation handler moves at once.
  driver->ShowAndActivate(*form);
  EXPECT_EQ(events, (Events{"activate", "enter1"}));
  events.clear();

  // Leaving the window and coming back must add neither a second activate nor an exit1 and enter1
  // pair, or handlers meant for real focus changes would run whenever the user switches windows.
  driver->SwitchAwayAndBack(*form);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(driver->FocusedControl(*form), edit1.get());
}

// Every key of the window reaches the form first, whichever control has the focus; one it takes
// never reaches the control.
TEST_F(ToolkitContractTest, TheFormSeesEveryKeyBeforeTheFocusedControl) {
  std::vector<std::string> seen;
  form->OnKeyPreview = [&](std::uint16_t& key, char typed, tk::ShiftState shift) {
    seen.push_back(std::to_string(key) + ":" + std::string(typed != 0 ? 1 : 0, typed) +
                   (shift.shift ? "+shift" : ""));
    if (typed == 'b' || key == 0x71) key = 0;
  };
  std::vector<std::uint16_t> downs;
  edit1->OnKeyDown = [&](std::uint16_t& key, tk::ShiftState) { downs.push_back(key); };
  ShowAndFocusEdit1();
  driver->TypeChar('a');
  driver->TypeChar('b');
  driver->PressKey(Driver::Key::F2);
  driver->PressKey(Driver::Key::KeypadPlus);
  driver->PressKey(Driver::Key::Left, {true, false, false});
  list->SetFocus();
  driver->PressKey(Driver::Key::Escape);
  EXPECT_EQ(seen, (std::vector<std::string>{"65:a", "66:b", "113:", "107:+", "16:+shift",
                                            "37:+shift", "27:"}));
  EXPECT_EQ(edit1->Text(), "a+");
  EXPECT_EQ(downs, (std::vector<std::uint16_t>{65, 107, 16, 37}));
}

TEST_F(ToolkitContractTest, CloseByTheUserRunsOnClose) {
  int closes = 0;
  // The handler only counts, so the form being hidden afterwards is the toolkit's own doing and
  // not something OnClose must ask for.
  form->OnClose = [&] { ++closes; };
  driver->ShowAndActivate(*form);
  driver->CloseByUser(*form);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form->Visible());
}

// The window's rectangle stays while it is off the screen; only the form says that it covers
// nothing then.
TEST_F(ToolkitContractTest, OnlyAShownWindowThatIsNotIconifiedIsOnTheScreen) {
  EXPECT_FALSE(form->OnScreen()) << "before the first showing";
  driver->ShowAndActivate(*form);
  EXPECT_TRUE(form->OnScreen()) << "shown";
  driver->Iconify(*form);
  EXPECT_FALSE(form->OnScreen()) << "iconified";
  driver->Restore(*form);
  EXPECT_TRUE(form->OnScreen()) << "restored";
  form->SetVisible(false);
  driver->ProcessEvents();
  EXPECT_FALSE(form->OnScreen()) << "hidden";
}

// The one read of the outer rectangle that a tick makes gives what the four reads give, before
// the window manager frames the window and after.
TEST_F(ToolkitContractTest, OuterRectReadsLeftTopWidthAndHeightAtOnce) {
  const auto fourReads = [&] {
    return tk::Form::Rect{form->Left(), form->Top(), form->Width(), form->Height()};
  };
  form->SetPlace({40, 30});
  form->Resize({300, 200});
  EXPECT_EQ(form->OuterRect(), fourReads()) << "before the first showing";
  driver->ShowAndActivate(*form);
  EXPECT_EQ(form->OuterRect(), fourReads()) << "shown";
  form->SetLeft(70);
  form->SetHeight(150);
  driver->ProcessEvents();
  EXPECT_EQ(form->OuterRect(), fourReads()) << "moved and resized";
  EXPECT_EQ(form->OuterRect().left, 70);
}

// The window's outer size, frame included, is the layout's stretched by its monitor's factor,
// before it is shown and once shown, in both views and at an odd width; its layout height reads
// back as set.
TEST_F(ToolkitContractTest, TheOuterSizeIsTheLayoutsStretched) {
  const double factor = driver->Factor(*form);
  const auto sized = [&](int width, int height) {
    const DeviceSize outer = tk::OuterDeviceSize({width, height}, factor);
    return driver->WaitFor([&] {
      return form->Width() == outer.width && form->Height() == outer.height &&
             form->LayoutHeight() == height;
    });
  };
  const auto seen = [&] {
    return std::to_string(form->Width()) + " x " + std::to_string(form->Height()) + ", " +
           std::to_string(form->LayoutHeight()) + " at " + std::to_string(factor);
  };
  form->SetPlace({40, 30});
  form->Resize({296, 330});
  EXPECT_TRUE(sized(296, 330)) << "before the first showing: " << seen();
  driver->ShowAndActivate(*form);
  EXPECT_TRUE(sized(296, 330)) << "shown: " << seen();
  form->SetHeight(148);
  EXPECT_TRUE(sized(296, 148)) << "compact: " << seen();
  form->SetHeight(330);
  form->SetWidth(297);
  EXPECT_TRUE(sized(297, 330)) << "full, odd width: " << seen();
}

// Mouse events of the form come from its free surface only, even where a toolkit would hand a
// control's unwanted event up to the form.
TEST_F(ToolkitContractTest, FormMouseEventsOnlyOverTheFreeSurface) {
  using Point = std::pair<int, int>;
  std::vector<Point> moves;
  std::vector<Point> ups;
  form->OnMouseMove = [&](tk::ShiftState, LocalPoint at) { moves.emplace_back(at.x, at.y); };
  form->OnMouseUp = [&](tk::MouseButton, tk::ShiftState, LocalPoint at) {
    ups.emplace_back(at.x, at.y);
  };
  driver->ShowAndActivate(*form);

  struct Spot {
    const char* name;
    Point at;
    bool free;
  };
  const Spot spots[] = {
      {"free surface", {250, 200}, true}, {"label", {12, 12}, false},
      {"image", {20, 50}, false},         {"edit", {70, 20}, false},
      {"panel", {70, 90}, false},         {"speed button", {180, 90}, false},
      {"list", {70, 130}, false},         {"free surface again", {5, 230}, true},
  };
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.name);
    moves.clear();
    ups.clear();
    driver->MouseMoveInForm(*form, spot.at.first, spot.at.second);
    driver->MouseUpInForm(*form, spot.at.first, spot.at.second);
    if (spot.free) {
      EXPECT_EQ(moves, std::vector<Point>{spot.at});
      EXPECT_EQ(ups, std::vector<Point>{spot.at});
    } else {
      EXPECT_TRUE(moves.empty());
      EXPECT_TRUE(ups.empty());
    }
  }
}

TEST_F(ToolkitContractTest, HiddenControlsLeaveTheSurfaceFree) {
  int moves = 0;
  form->OnMouseMove = [&](tk::ShiftState, LocalPoint) { ++moves; };
  driver->ShowAndActivate(*form);
  label->SetVisible(false);
  EXPECT_FALSE(label->Visible());
  driver->MouseMoveInForm(*form, 12, 12);
  EXPECT_EQ(moves, 1);
}

TEST_F(ToolkitContractTest, FocusMovesInsideTheWindowRunExitBeforeEnter) {
  ShowAndFocusEdit1();
  driver->PressKey(Driver::Key::Tab);
  // The fixture's call has left edit1 focused and the list empty, so these two entries come from
  // the Tab alone.
  EXPECT_EQ(events, (Events{"exit1", "enter2"}));
  EXPECT_EQ(driver->FocusedControl(*form), edit2.get());

  events.clear();
  driver->Click(*edit1);
  EXPECT_EQ(events, (Events{"exit2", "enter1"}));

  events.clear();
  // Focus moved by code has to give the same pair in the same order as Tab and the mouse, and the
  // events are already there when the call returns.
  edit2->SetFocus();
  EXPECT_EQ(events, (Events{"exit1", "enter2"}));
  EXPECT_TRUE(edit2->Focused());
  EXPECT_FALSE(edit1->Focused());
}

TEST_F(ToolkitContractTest, TabVisitsOnlyEditsAndListsInTabOrder) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<tk::Element*> visited;
  };
  const Case cases[] = {
      {"tab orders against the creation order",
       [&] {
         edit1->SetTabOrder(2);
         list->SetTabOrder(0);
         edit2->SetTabOrder(1);
       },
       {edit2.get(), edit1.get(), nullptr, list.get()}},
      // Equal orders keep the creation order; a stop without an order follows the others.
      {"equal orders and a new field",
       [&] {
         edit1->SetTabOrder(1);
         list->SetTabOrder(0);
         edit2->SetTabOrder(1);
       },
       {edit1.get(), edit2.get(), nullptr, list.get()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto added = kit.CreateEdit(*form);
    added->SetBounds(200, 10, 50, 24);
    c.arrange();
    driver->ShowAndActivate(*form);
    list->SetFocus();
    std::vector<tk::Element*> visited;
    for (std::size_t i = 0; i < c.visited.size(); ++i) {
      driver->PressKey(Driver::Key::Tab);
      tk::Element* focused = driver->FocusedControl(*form);
      visited.push_back(focused == added.get() ? nullptr : focused);
    }
    EXPECT_EQ(visited, c.visited);
    driver->PressKey(Driver::Key::Backtab);
    EXPECT_EQ(driver->FocusedControl(*form), c.visited[c.visited.size() - 2] == nullptr
                                                 ? static_cast<tk::Element*>(added.get())
                                                 : c.visited[c.visited.size() - 2]);
  }
}

// The caret blinks when the focus comes and after each key or click, and rests, shown and
// still, once the desktop's timeout has passed without one; the clock says when, and the
// backend notices at its next blink.
TEST_F(ToolkitContractTest, TheCaretRestsAfterTheTimeoutUntilTheNextKeyOrClick) {
  const StoppedClock clock;
  kit.SetCaretTimeout(std::chrono::seconds(3));
  ShowAndFocusEdit1();
  const auto restsAfterTheTimeout = [&](tk::Edit& edit) {
    Clock::Advance(std::chrono::seconds(3));
    Driver::CaretSeen seen;
    return driver->WaitFor([&] {
      seen = driver->Caret(edit);
      return !seen.blinking;
    }) && seen.shown;
  };
  const std::pair<const char*, std::function<void()>> wakes[] = {
      {"the focus came", [] {}},
      {"a key", [&] { driver->TypeChar('1'); }},
      {"a click", [&] { driver->Click(*edit1); }},
  };
  for (const auto& [name, wake] : wakes) {
    SCOPED_TRACE(name);
    wake();
    EXPECT_TRUE(driver->Caret(*edit1).blinking);
    EXPECT_TRUE(restsAfterTheTimeout(*edit1));
  }
  // The field that the focus goes to from a resting one blinks, and so does the resting one
  // when the focus comes back.
  driver->PressKey(Driver::Key::Tab);
  EXPECT_TRUE(driver->Caret(*edit2).blinking) << "the next field";
  driver->PressKey(Driver::Key::Backtab);
  EXPECT_TRUE(driver->Caret(*edit1).blinking) << "the focus back";
}

TEST_F(ToolkitContractTest, ClicksOnPanelsAndSpeedButtonsLeaveTheFocus) {
  int panelClicks = 0;
  int buttonClicks = 0;
  panel->OnClick = [&] { ++panelClicks; };
  button->OnClick = [&] { ++buttonClicks; };
  ShowAndFocusEdit1();
  driver->Click(*panel);
  driver->Click(*button);
  EXPECT_EQ(panelClicks, 1);
  EXPECT_EQ(buttonClicks, 1);
  // No exit1 was recorded, so the focus did not leave edit1 even for a moment during the clicks.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(driver->FocusedControl(*form), edit1.get());
}

TEST_F(ToolkitContractTest, ContextMenuPasteIsNotFilteredAndMovesNoFocus) {
  std::vector<char> typed;
  // Swallows every character it sees. The pasted text can therefore arrive whole only if the paste
  // does not go through this handler.
  edit1->OnKeyPress = [&](char& key) {
    typed.push_back(key);
    key = 0;
  };
  ShowAndFocusEdit1();
  driver->PasteFromContextMenu(*edit1, "#1A2B3C");
  EXPECT_EQ(edit1->Text(), "#1A2B3C");
  EXPECT_TRUE(typed.empty());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(driver->FocusedControl(*form), edit1.get());
  // The keyboard still types into the field.
  driver->TypeChar('4');
  EXPECT_EQ(typed, std::vector<char>{'4'});
}

TEST_F(ToolkitContractTest, MouseDownOnAnEditRunsForEveryButton) {
  std::vector<tk::MouseButton> downs;
  edit1->OnMouseDown = [&](tk::MouseButton b, tk::ShiftState, LocalPoint) { downs.push_back(b); };
  ShowAndFocusEdit1();
  driver->MouseDown(*edit1, tk::MouseButton::Left);
  driver->MouseDown(*edit1, tk::MouseButton::Right);
  driver->MouseDown(*edit1, tk::MouseButton::Middle);
  EXPECT_EQ(downs, (std::vector<tk::MouseButton>{tk::MouseButton::Left, tk::MouseButton::Right,
                                                 tk::MouseButton::Middle}));
  EXPECT_TRUE(events.empty());
}

// One key stroke of the user: a typed character, a key, or the paste shortcut.
struct Stroke {
  enum class Kind { Type, Press, Paste } kind;
  // Only Type reads ch and only Press reads key; shift serves both, and Paste ignores all three.
  // The helpers below fill these fields by position, so their order matters.
  char ch = 0;
  Driver::Key key = Driver::Key::Return;
  tk::ShiftState shift{};

  void PlayOn(Driver& driver) const {
    switch (kind) {
      case Kind::Type:
        driver.TypeChar(ch, shift);
        break;
      case Kind::Press:
        driver.PressKey(key, shift);
        break;
      case Kind::Paste:
        driver.PressPasteShortcut();
        break;
    }
  }
};
Stroke Type(char ch) { return {Stroke::Kind::Type, ch}; }
Stroke Press(Driver::Key key, tk::ShiftState shift = {}) {
  return {Stroke::Kind::Press, 0, key, shift};
}
Stroke Paste() { return {Stroke::Kind::Paste}; }

enum class Filter { Pass, Discard, Upper, CommaForDot };

// Changes the key in place, as a key-press handler does: 0 swallows the character, and another
// value is what the field receives instead.
void ApplyFilter(Filter filter, char& key) {
  switch (filter) {
    case Filter::Pass:
      break;
    case Filter::Discard:
      key = 0;
      break;
    case Filter::Upper:
      // Only a to z are shifted, so 'f' becomes 'F' while '#', digits and accented bytes such as
      // E9 pass unchanged.
      if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
      break;
    case Filter::CommaForDot:
      if (key == '.') key = ',';
      break;
  }
}

// Key-down first for every key, then key-press for a key that types a character; the filter
// decides what the field receives.
TEST_F(ToolkitContractTest, KeysGoThroughKeyDownAndKeyPress) {
  using Key = Driver::Key;
  struct Case {
    const char* name;
    std::vector<Stroke> strokes;
    Filter filter;
    std::string before;
    std::string after;
    // Key codes, not characters: typing 'a' is expected as 'A'. Modifiers count as keys of their
    // own, so a shifted return gives 16 and then 13.
    std::vector<std::uint16_t> keyDowns;
    // Character values as unsigned bytes. Ctrl+V arrives as 22, the control character for V ('V'
    // is 86, less 64).
    std::vector<int> keyPresses;
    // The key that types the character depends on the keyboard's layout: its key-down is not
    // compared.
    bool layoutKey = false;
  };
  const tk::ShiftState shifted{true, false, false};
  // In the arrows case, Left puts the caret between 1 and 2, typing 3 gives "132", then End and 4
  // give "1324". In the delete case the filter discards every character, yet "12" still becomes
  // "2", because Delete produces no key-press that could be discarded. The paste cases show the
  // opposite: the shortcut does produce one, and discarding it stops the paste.
  const Case cases[] = {
      {"typed letter", {Type('a')}, Filter::Pass, "", "a", {'A'}, {'a'}},
      {"replaced", {Type('f')}, Filter::Upper, "#", "#F", {'F'}, {'f'}},
      {"replaced by a comma", {Type('.')}, Filter::CommaForDot, "1", "1,", {0xBE}, {'.'}},
      {"discarded", {Type('x')}, Filter::Discard, "12", "12", {'X'}, {'x'}},
      {"accented", {Type('\xE9')}, Filter::Pass, "", "\xE9", {}, {0xE9}, true},
      {"backspace", {Type('\b')}, Filter::Pass, "12", "1", {8}, {8}},
      {"backspace discarded", {Type('\b')}, Filter::Discard, "12", "12", {8}, {8}},
      {"return", {Press(Key::Return)}, Filter::Pass, "1", "1", {13}, {13}},
      {"keypad enter", {Press(Key::KeypadEnter)}, Filter::Pass, "1", "1", {13}, {13}},
      {"shifted return", {Press(Key::Return, shifted)}, Filter::Pass, "1", "1", {16, 13}, {13}},
      {"delete types nothing",
       {Press(Key::Home), Press(Key::Delete)},
       Filter::Discard,
       "12",
       "2",
       {0x24, 0x2E},
       {}},
      {"arrows type nothing",
       {Press(Key::Left), Type('3'), Press(Key::End), Type('4')},
       Filter::Pass,
       "12",
       "1324",
       {0x25, '3', 0x23, '4'},
       {'3', '4'}},
      {"Ctrl+V discarded does not paste", {Paste()}, Filter::Discard, "1", "1", {17, 'V'}, {22}},
      {"Ctrl+V passed pastes", {Paste()}, Filter::Pass, "1", "1pasted", {17, 'V'}, {22}},
  };
  ShowAndFocusEdit1();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, so that whether "pasted" appears depends on the filter alone.
    kit.GetClipboard().SetText("pasted");
    std::vector<std::uint16_t> downs;
    std::vector<int> presses;
    // Both handlers are assigned anew on each pass, because they write to that pass's vectors and
    // use its filter.
    edit1->OnKeyDown = [&](std::uint16_t& key, tk::ShiftState) { downs.push_back(key); };
    edit1->OnKeyPress = [&](char& key) {
      // Recorded before the filter runs, so the table lists what the toolkit handed over. The cast
      // matters where char is signed: E9 would otherwise be stored as -23 instead of 233.
      presses.push_back(static_cast<unsigned char>(key));
      ApplyFilter(c.filter, key);
    };
    // The table counts on the caret being at the end after this: backspace turns "12" into "1",
    // and a comma typed after "1" gives "1,".
    edit1->SetText(c.before);
    for (const Stroke& stroke : c.strokes) stroke.PlayOn(*driver);
    EXPECT_EQ(edit1->Text(), c.after);
    if (!c.layoutKey) {
      EXPECT_EQ(downs, c.keyDowns);
    }
    EXPECT_EQ(presses, c.keyPresses);
  }
}

// Tab and Shift+Tab are the form's keys: they move the focus and no field handler sees them.
TEST_F(ToolkitContractTest, TabRunsNoKeyHandler) {
  // The handlers sit on edit1, which Tab leaves and Backtab comes back to, so a stray key event
  // would be caught on the way out and on the way in.
  std::vector<std::uint16_t> downs;
  int presses = 0;
  edit1->OnKeyDown = [&](std::uint16_t& key, tk::ShiftState) { downs.push_back(key); };
  edit1->OnKeyPress = [&](char&) { ++presses; };
  ShowAndFocusEdit1();
  driver->PressKey(Driver::Key::Tab);
  EXPECT_EQ(driver->FocusedControl(*form), edit2.get());
  driver->PressKey(Driver::Key::Backtab);
  EXPECT_EQ(driver->FocusedControl(*form), edit1.get());
  EXPECT_TRUE(downs.empty());
  EXPECT_EQ(presses, 0);
}

// Whatever the handler made of the key before it raised: the field receives nothing.
TEST_F(ToolkitContractTest, KeyPressThatRaisesGivesTheFieldNothing) {
  edit1->OnKeyPress = [](char& key) {
    if (key == '\r') throw EConvertError(Cp("'' n'est pas une valeur entière correcte"));
    if (key == 'x') {
      // The key is replaced before the throw, so a toolkit that used the changed key in spite of
      // the exception would put a 9 in the field.
      key = '9';
      throw Exception("x");
    }
  };
  ShowAndFocusEdit1();
  edit1->SetText("12");
  driver->PressKey(Driver::Key::Return);
  driver->TypeChar('x');
  driver->TypeChar('3');
  // Of the three keys only the 3 gets through. It also shows that the field goes on taking input
  // after two handlers have raised.
  EXPECT_EQ(edit1->Text(), "123");
  const auto boxes = driver->TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  // The box adds a full stop to the exception's text, and the boxes come out in the order the
  // errors happened.
  EXPECT_EQ(boxes[0].text, Cp("'' n'est pas une valeur entière correcte."));
  EXPECT_EQ(boxes[1].text, "x.");
}

TEST_F(ToolkitContractTest, SelectAllAndCopyPutTheFieldsTextOnTheClipboard) {
  edit2->SetText(Cp("#0C05C8 é"));
  edit2->SelectAll();
  edit2->CopyToClipboard();
  EXPECT_EQ(kit.GetClipboard().Text(), Cp("#0C05C8 é"));
  // A capture that writes the same text again (every tick at rest) keeps the selection.
  kit.GetClipboard().Clear();
  edit2->SetText(Cp("#0C05C8 é"));
  edit2->CopyToClipboard();
  // The clipboard was emptied in between, so this text can only come from the second copy, which
  // was made without selecting again.
  EXPECT_EQ(kit.GetClipboard().Text(), Cp("#0C05C8 é"));
}

TEST_F(ToolkitContractTest, ListChangesOnlyWhenTheUserPicks) {
  int changes = 0;
  list->OnChange = [&] { ++changes; };
  EXPECT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->ItemText(2), "150");
  // A choice made by code is silent; OnChange is kept for the user's own picks, so setting up the
  // list cannot set off the handler.
  list->SetItemIndex(1);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(changes, 0);

  int indexSeen = -1;
  list->OnChange = [&] {
    ++changes;
    // Read inside the handler on purpose: the new index has to be in place before OnChange runs,
    // or the handler would act on the previous choice.
    indexSeen = list->ItemIndex();
  };
  driver->ShowAndActivate(*form);
  driver->PickItem(*list, 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(indexSeen, 2);
}

TEST_F(ToolkitContractTest, LabelSizesItselfToItsCaption) {
  label->SetCaption("X Y ");
  const int narrow = label->Width();
  EXPECT_GT(narrow, 0);
  EXPECT_GT(label->Height(), 0);
  label->SetCaption("X Y Z ");
  EXPECT_GT(label->Width(), narrow);
  // Goes back to the first caption, so the font alone accounts for the width measured next.
  label->SetCaption("X Y ");
  label->SetFont({"Arial", -16, clNavy});
  const int wide = label->Width();
  EXPECT_GT(wide, narrow);
  // Only the position is taken over. The width of 24 is ignored, because the label keeps the width
  // its caption needs.
  label->SetBounds(35, 147, 24, 18);
  EXPECT_EQ(label->Left(), 35);
  EXPECT_EQ(label->Top(), 147);
  EXPECT_EQ(label->Width(), wide);
}

TEST_F(ToolkitContractTest, NegativeSizesCountAsZero) {
  for (tk::Control* control :
       std::vector<tk::Control*>{edit1.get(), panel.get(), button.get(), image.get()}) {
    // Each negative size is raised to zero while the position stays as given: (5, 6, -10, -1)
    // reads back as (5, 6, 0, 0).
    control->SetBounds(5, 6, -10, -1);
    EXPECT_EQ(control->Left(), 5);
    EXPECT_EQ(control->Top(), 6);
    EXPECT_EQ(control->Width(), 0);
    EXPECT_EQ(control->Height(), 0);
  }
  panel->SetBorderWidth(-3);
  // There is nothing to compare here: the test is that a form holding empty controls and a panel
  // with a negative border can be shown at all.
  driver->ShowAndActivate(*form);
}

TEST_F(ToolkitContractTest, FontsAreReadBackAsSet) {
  form->SetFont({"MS Sans Serif", -11, clWindowText});
  // The panel was given no font here, so it answers with its parent's.
  EXPECT_EQ(panel->GetFont().name, "MS Sans Serif");
  edit1->SetFont({"Arial", -16, clWindowText});
  // Replaces the colour alone; the height of -16 set just before has to survive.
  edit1->SetFontColor(clMaroon);
  EXPECT_EQ(edit1->FontColor(), clMaroon);
  EXPECT_EQ(edit1->GetFont().height, -16);
  EXPECT_EQ(panel->FontColor(), clWindowText);
}

TEST_F(ToolkitContractTest, ColoursArePaintedAndReadBackAsSet) {
  form->SetColor(clBtnFace);
  panel->SetColor(clActiveBorder);
  edit2->SetColor(MakeColorRef(10, 10, 10));
  driver->ShowAndActivate(*form);
  // What clBtnFace looks like depends on the system, so the painted colour is sampled once and
  // serves as the reference below.
  const ColorRef buttonFace = driver->PaintedColor(*form);

  // Color() gives back the symbolic value that was set, not the colour it resolves to on the
  // screen.
  EXPECT_EQ(form->Color(), clBtnFace);
  EXPECT_EQ(panel->Color(), clActiveBorder);
  EXPECT_EQ(edit1->Color(), clWindow);
  EXPECT_EQ(driver->PaintedColor(*edit2), MakeColorRef(10, 10, 10));
  EXPECT_EQ(list->Color(), clWindow);

  // A label without a colour of its own shows the form's, and follows it.
  EXPECT_EQ(driver->PaintedColor(*label), buttonFace);
  form->SetColor(clBlack);
  EXPECT_EQ(label->Color(), clBlack);
  EXPECT_EQ(driver->PaintedColor(*label), ColorRef{0});
  // From here the label has a colour of its own and no longer shows the form's black.
  label->SetColor(clBtnFace);
  EXPECT_EQ(driver->PaintedColor(*label), buttonFace);
  EXPECT_EQ(driver->PaintedColor(*image), ColorRef{0});
}

// Setting the colour or font that a control shows already, from its parent, changes nothing:
// the control goes on following its parent.
TEST_F(ToolkitContractTest, SettingWhatTheParentGivesKeepsFollowingTheParent) {
  driver->ShowAndActivate(*form);
  // These three calls pass values the controls already take from the form. Storing them as the
  // control's own would cut the link, and the changes to the form below would no longer reach
  // them.
  label->SetColor(form->Color());
  label->SetFontColor(form->FontColor());
  panel->SetFont(form->GetFont());
  form->SetColor(MakeColorRef(0, 0, 128));
  EXPECT_EQ(label->Color(), MakeColorRef(0, 0, 128));
  EXPECT_EQ(driver->PaintedColor(*label), MakeColorRef(0, 0, 128));
  form->SetFont({"Arial", -13, clMaroon});
  EXPECT_EQ(label->FontColor(), clMaroon);
  EXPECT_EQ(panel->GetFont(), (tk::Font{"Arial", -13, clMaroon}));
  // Another value is the control's own from then on.
  label->SetColor(clWhite);
  form->SetColor(clBlack);
  EXPECT_EQ(label->Color(), clWhite);
}

TEST_F(ToolkitContractTest, HintsAreReadBackAsSet) {
  // The three spaces at the end are part of the text and must not be trimmed.
  panel->SetHint(Cp("couleur récupérée après 2 secondes d'immobilité   "));
  EXPECT_EQ(panel->Hint(), Cp("couleur récupérée après 2 secondes d'immobilité   "));
  EXPECT_EQ(edit1->Hint(), "");
  panel->SetHint("");
  EXPECT_EQ(panel->Hint(), "");
}

TEST_F(ToolkitContractTest, GuardShowsTheErrorAndProcessingGoesOn) {
  int clicks = 0;
  panel->OnClick = [&] {
    // Only the first click raises. The second must still reach the handler, so the count ends at 2
    // with a single box.
    if (++clicks == 1) throw Exception(tk::kClipboardError);
  };
  driver->ShowAndActivate(*form);
  driver->Click(*panel);
  driver->Click(*panel);
  EXPECT_EQ(clicks, 2);
  const auto boxes = driver->TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Ne peut ouvrir le Presse-papiers.");
  EXPECT_EQ(boxes[0].caption, "Vermandol");
  EXPECT_EQ(boxes[0].icon, tk::MessageIcon::Error);
}

// The same failure again while its box is open (a tick inside the box's own loop) does not
// open a second box; another failure does, and once closed the first may show again.
TEST_F(ToolkitContractTest, ErrorBoxesDoNotPileUp) {
  std::vector<std::string> shown;
  bool nested = false;
  // The hook runs while its box counts as open, so calls made from inside it act like errors
  // raised in the box's own message loop.
  kit.SetMessageBoxHook([&](const tk::MessageBoxRequest& box) {
    shown.push_back(box.text);
    // Raises the inner errors once only; without the flag, the box for "autre" would raise them
    // again from its own hook call.
    if (!nested) {
      nested = true;
      kit.ShowException(Exception(Cp("Erreur Win32.  Code : 5.\nAccès refusé")));
      kit.ShowException(Exception("autre"));
    }
  });
  kit.ShowException(Exception(Cp("Erreur Win32.  Code : 5.\nAccès refusé")));
  kit.ShowException(Exception(Cp("Erreur Win32.  Code : 5.\nAccès refusé")));
  const std::string denied = Cp("Erreur Win32.  Code : 5.\nAccès refusé.");
  // Four calls give three boxes. The first error opens one, its repeat inside the hook is dropped,
  // "autre" opens a second, and the last call opens a third because the first box has closed by
  // then.
  EXPECT_EQ(shown, (std::vector<std::string>{denied, "autre.", denied}));
}

// Mouse moves over the window switch the timer on again and again; each must leave the running
// interval alone, or the tick would never come while the mouse moves.
TEST_F(ToolkitContractTest, SwitchingOnARunningTimerKeepsItsInterval) {
  auto sampling = kit.CreateTimer();
  auto moves = kit.CreateTimer();
  EXPECT_FALSE(sampling->Enabled());
  EXPECT_EQ(sampling->Interval(), 1000);
  int samples = 0;
  sampling->OnTimer = [&] { ++samples; };
  moves->OnTimer = [&] { sampling->SetEnabled(true); };
  sampling->SetInterval(100);
  sampling->SetEnabled(true);
  EXPECT_TRUE(sampling->Enabled());
  EXPECT_EQ(sampling->Interval(), 100);
  moves->SetInterval(10);
  moves->SetEnabled(true);
  EXPECT_TRUE(driver->WaitFor([&] { return samples >= 3; }));

  sampling->SetEnabled(false);
  EXPECT_FALSE(sampling->Enabled());
  moves->SetEnabled(false);
}

// A timer switched off does not tick, whatever its interval, while a running one beside it
// does; switched on again, it ticks.
TEST_F(ToolkitContractTest, ATimerSwitchedOffDoesNotTick) {
  auto timer = kit.CreateTimer();
  auto witness = kit.CreateTimer();
  int ticks = 0;
  int witnessed = 0;
  timer->OnTimer = [&] { ++ticks; };
  witness->OnTimer = [&] { ++witnessed; };
  timer->SetEnabled(true);
  timer->SetEnabled(false);
  timer->SetInterval(1);
  EXPECT_FALSE(timer->Enabled());
  witness->SetInterval(1);
  witness->SetEnabled(true);
  EXPECT_TRUE(driver->WaitFor([&] { return witnessed >= 5; }));
  EXPECT_EQ(ticks, 0);
  timer->SetEnabled(true);
  EXPECT_TRUE(driver->WaitFor([&] { return ticks >= 1; }));
  timer->SetEnabled(false);
  witness->SetEnabled(false);
}

TEST_F(ToolkitContractTest, ATickThatRaisesIsShownAndTheTimerGoesOn) {
  auto timer = kit.CreateTimer();
  int ticks = 0;
  timer->OnTimer = [&] {
    ++ticks;
    throw EWin32Error(Cp("Une fonction de l'API Win32 a échoué"));
  };
  timer->SetInterval(10);
  timer->SetEnabled(true);
  EXPECT_TRUE(driver->WaitFor([&] { return ticks >= 3; }));
  timer->SetEnabled(false);
  const auto boxes = driver->TakeMessageBoxes();
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, Cp("Une fonction de l'API Win32 a échoué."));
  EXPECT_EQ(boxes[0].caption, "Vermandol");
  EXPECT_EQ(boxes[0].icon, tk::MessageIcon::Error);
}

// The error display is the toolkit's own modal box, titled with the application's title, and
// the timers go on ticking inside its loop: the third tick reads the box and closes it.
TEST_F(ToolkitContractTest, TheErrorBoxIsModalWithTheErrorIconWhileTheTicksGoOn) {
  kit.SetMessageBoxHook(nullptr);
  driver->ShowAndActivate(*form);
  auto timer = kit.CreateTimer();
  int ticks = 0;
  std::vector<Driver::MessageBoxSeen> seen;
  timer->OnTimer = [&] {
    if (++ticks != 3) return;
    seen = driver->OpenMessageBoxes();
    driver->CloseMessageBox();
  };
  timer->SetInterval(20);
  timer->SetEnabled(true);

  kit.ShowException(Exception(Cp("Le pixel ne peut pas être lu")));

  timer->SetEnabled(false);
  EXPECT_GE(ticks, 3);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Vermandol");
  EXPECT_EQ(seen[0].text, Cp("Le pixel ne peut pas être lu."));
  EXPECT_EQ(seen[0].icon, tk::MessageIcon::Error);
  EXPECT_TRUE(seen[0].modal);
}

// A box opened by a failing tick lets the ticks go on, and the failure of each of them is shown
// by the box already open.
TEST_F(ToolkitContractTest, AnErrorBoxOpenedByATickGoesOnTicking) {
  kit.SetMessageBoxHook(nullptr);
  driver->ShowAndActivate(*form);
  auto timer = kit.CreateTimer();
  int ticks = 0;
  std::vector<Driver::MessageBoxSeen> seen;
  bool closed = false;
  timer->OnTimer = [&] {
    if (++ticks == 4) {
      seen = driver->OpenMessageBoxes();
      timer->SetEnabled(false);
      driver->CloseMessageBox();
      closed = true;
    }
    throw EWin32Error(Cp("pointeur sur un autre écran"));
  };
  timer->SetInterval(10);
  timer->SetEnabled(true);
  EXPECT_TRUE(driver->WaitFor([&] { return closed; }));
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(ticks, 4);
}

TEST_F(ToolkitContractTest, ClipboardHoldsPlainText) {
  tk::Clipboard& clipboard = kit.GetClipboard();
  // The double space and the é have to survive the round trip, so the text may be neither
  // normalised nor re-encoded.
  clipboard.SetText(Cp("255,128,  0 ou #FF8000 é"));
  EXPECT_EQ(clipboard.Text(), Cp("255,128,  0 ou #FF8000 é"));
  clipboard.Clear();
  EXPECT_EQ(clipboard.Text(), "");
}

// Sixteen entries, with the letters A to P matching indexes 0 to 15. The hex digits are the
// ColorRef number itself, as the checks on indexes 1 and 8 show. The first value has its top bit
// set, unlike the others, which makes it the one to watch for being rewritten.
std::vector<std::string> PresetLines() {
  return {"ColorA=8000000F", "ColorB=DAFEE7", "ColorC=D9FAFF", "ColorD=FFE0B3",
          "ColorE=E1EAFD",   "ColorF=FDE1EC", "ColorG=FDE1FB", "ColorH=DDF5FF",
          "ColorI=FFFF00",   "ColorJ=8AF0FF", "ColorK=FFC164", "ColorL=FFC46A",
          "ColorM=ADC6FA",   "ColorN=FBC8DC", "ColorO=F9FBB7", "ColorP=B0D8F5"};
}

TEST_F(ToolkitContractTest, ColorDialogOpensOnTheResolvedColourWithTheCustomColours) {
  auto dialog = kit.CreateColorDialog(*form);
  dialog->Color = clBtnFace;
  dialog->Options = tk::cdFullOpen | tk::cdShowHelp | tk::cdAnyColor;
  dialog->CustomColors = PresetLines();
  form->SetColor(clBtnFace);
  driver->ShowAndActivate(*form);
  const ColorRef buttonFace = driver->PaintedColor(*form);

  // An empty answer stands for Cancel, so Execute returns false.
  driver->AnswerNextColorDialog({});
  EXPECT_FALSE(dialog->Execute());
  const auto seen = driver->LastColorDialog();
  ASSERT_TRUE(seen.has_value());
  // The dialog is opened with the colour as painted, while the Color property goes on holding the
  // symbolic value, as the check after Cancel shows.
  EXPECT_EQ(seen->initial, buttonFace);
  ASSERT_EQ(seen->custom.size(), 16u);
  EXPECT_EQ(seen->custom[1], 0xDAFEE7u);
  EXPECT_EQ(seen->custom[8], 0xFFFF00u);
  EXPECT_TRUE(seen->helpButton);
  EXPECT_TRUE(seen->customPartShown);
  // Cancel changes nothing.
  EXPECT_EQ(dialog->Color, clBtnFace);
  EXPECT_EQ(dialog->CustomColors, PresetLines());
}

TEST_F(ToolkitContractTest, ColorDialogOkReturnsTheColourAndKeepsUntouchedCustomValues) {
  auto dialog = kit.CreateColorDialog(*form);
  dialog->Color = 0x000000FF;
  dialog->Options = tk::cdFullOpen;
  dialog->CustomColors = PresetLines();
  driver->ShowAndActivate(*form);

  // OK with a colour, but no custom list, which means that the user left the custom boxes alone.
  driver->AnswerNextColorDialog({0x00336699u, std::nullopt});
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(driver->LastColorDialog()->initial, 0x000000FFu);
  EXPECT_FALSE(driver->LastColorDialog()->helpButton);
  EXPECT_EQ(dialog->Color, 0x00336699u);
  // The entries must come back as the same text, including the first one, which is not a plain
  // colour.
  EXPECT_EQ(dialog->CustomColors, PresetLines());

  // The user edits two boxes: those come back as plain colours, the others as they were.
  std::vector<ColorRef> edited = driver->LastColorDialog()->custom;
  // Starts from the values the dialog itself showed, so the fourteen boxes left alone compare as
  // unchanged. The two edits come back under their old names with six digits, leading zero
  // included: 0x00010203 becomes "ColorB=010203".
  edited[1] = 0x00010203;
  edited[15] = 0x00ABCDEF;
  driver->AnswerNextColorDialog({0x00000000u, edited});
  ASSERT_TRUE(dialog->Execute());
  std::vector<std::string> expected = PresetLines();
  expected[1] = "ColorB=010203";
  expected[15] = "ColorP=ABCDEF";
  EXPECT_EQ(dialog->CustomColors, expected);
  // Black is a valid choice, so a result of 0 must not be taken for Cancel.
  EXPECT_EQ(dialog->Color, 0u);

  // Offered again at the next opening.
  driver->AnswerNextColorDialog({});
  EXPECT_FALSE(dialog->Execute());
  // Shows that the text written back can be read again: "010203" returns to the dialog as
  // 0x00010203.
  EXPECT_EQ(driver->LastColorDialog()->custom[1], 0x00010203u);
}

}  // namespace
}  // namespace vermandol::test

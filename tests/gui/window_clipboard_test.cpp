/*
 * Tests the window's four copy commands by clicking their panels and observing the window while
 * the handler runs. The toolkit wraps the panels it creates in recorders, which forward calls to
 * the real panel, report immediate redraws and keep captions with the time they were set. The
 * fixture turns a redraw into a snapshot of captions and clipboard, so a test can prove that the
 * feedback appeared before the copy. The clock is held still, so the pause is measured as the gap
 * between two recorded captions. A second group swaps in a clipboard that throws and expects an
 * error box and the old caption back.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "forwarding_toolkit.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "window_fixture.h"

namespace vermandol::test {
namespace {

// One of the window's real panels, which reports each immediate redraw with what it showed and
// keeps each caption set with the clock's reading then.
class RecordingPanel : public tk::Panel {
 public:
  struct CaptionSet {
    std::string caption;
    Clock::TimePoint at;
  };
  // Grows from construction on and is not cleared after activation, so FeedbackTime reads it from
  // the end.
  std::vector<CaptionSet> captionsSet;

  RecordingPanel(std::unique_ptr<tk::Panel> inner, std::function<void(RecordingPanel&)> onRepaint)
      : m_inner(std::move(inner)), m_onRepaint(std::move(onRepaint)) {
    // The driver clicks the inner panel, while the window's handler sits on this wrapper. OnClick
    // is looked up at the moment of the click, which lets ClickCommand swap the handler. The
    // captured this requires the wrapper to stay at its address.
    m_inner->OnClick = [this] {
      if (OnClick) OnClick();
    };
  }

  // The control the user clicks.
  tk::Panel& Inner() { return *m_inner; }

  void SetBounds(int left, int top, int width, int height) override {
    m_inner->SetBounds(left, top, width, height);
  }
  int Left() const override { return m_inner->Left(); }
  int Top() const override { return m_inner->Top(); }
  int Width() const override { return m_inner->Width(); }
  int Height() const override { return m_inner->Height(); }
  void SetVisible(bool visible) override { m_inner->SetVisible(visible); }
  bool Visible() const override { return m_inner->Visible(); }
  void SetColor(TColor color) override { m_inner->SetColor(color); }
  TColor Color() const override { return m_inner->Color(); }
  void SetFont(const tk::Font& font) override { m_inner->SetFont(font); }
  tk::Font GetFont() const override { return m_inner->GetFont(); }
  void SetFontColor(TColor color) override { m_inner->SetFontColor(color); }
  TColor FontColor() const override { return m_inner->FontColor(); }
  void SetHint(const std::string& hint) override { m_inner->SetHint(hint); }
  std::string Hint() const override { return m_inner->Hint(); }
  void SetTabOrder(int order) override { m_inner->SetTabOrder(order); }
  void SetCaption(const std::string& caption) override {
    // Noted even when the text equals the caption already shown, so the list follows the calls and
    // not the visible changes.
    captionsSet.push_back({caption, Clock::Now()});
    m_inner->SetCaption(caption);
  }
  std::string Caption() const override { return m_inner->Caption(); }
  void SetBorderWidth(int width) override { m_inner->SetBorderWidth(width); }
  void Repaint() override {
    // The real panel redraws before the callback runs, so the snapshot is taken after the redraw
    // and not ahead of it.
    m_inner->Repaint();
    m_onRepaint(*this);
  }

 private:
  std::unique_ptr<tk::Panel> m_inner;
  std::function<void(RecordingPanel&)> m_onRepaint;
};

class PanelRecordingToolkit : public ForwardingToolkit {
 public:
  using ForwardingToolkit::ForwardingToolkit;
  // Starts as a function that does nothing, because calling an empty std::function throws and a
  // panel may redraw before a test installs its own.
  std::function<void(RecordingPanel&)> onRepaint = [](RecordingPanel&) {};

  std::unique_ptr<tk::Panel> CreatePanel(tk::Form& parent) override {
    // The lambda reads onRepaint again at each redraw, so replacing it also affects panels created
    // earlier. It refers to this toolkit, which must therefore exist whenever a panel redraws.
    return std::make_unique<RecordingPanel>(ForwardingToolkit::CreatePanel(parent),
                                            [this](RecordingPanel& panel) { onRepaint(panel); });
  }
};

// A clipboard that another program holds: the call named fails as the toolkit's does.
class HeldClipboard : public tk::Clipboard {
 public:
  bool failClear = false;
  bool failSetText = false;
  std::vector<std::string> calls;

  void Clear() override {
    // Throws before the call is noted, so calls lists just the operations that succeeded.
    if (failClear) throw Exception("Ne peut ouvrir le Presse-papiers");
    calls.emplace_back("Clear");
  }
  void SetText(const std::string& text) override {
    if (failSetText) throw Exception("Ne peut ouvrir le Presse-papiers");
    calls.push_back("SetText " + text);
  }
  std::string Text() override { return {}; }
};

// The order matters: CopyTest uses the enumerator's value as an index into the list that
// Captions() returns.
enum class Command { Rvb, Hexa, HexaPv, HexaN };

const char* NameOf(Command c) {
  switch (c) {
    case Command::Rvb:
      return "Panel_rvb";
    case Command::Hexa:
      return "Panel_hexa";
    case Command::HexaPv:
      return "Panel_hexa_pv";
    case Command::HexaN:
      return "Panel_hexa_n";
  }
  return "";
}

class ClipboardTest : public WindowFixture {
 protected:
  ClipboardTest() : toolkit(driver->Toolkit()) {}

  // Redraws caused by creation and activation are dropped at the end, so repaints counts from the
  // first click of the test.
  void SetUp() override {
    toolkit.onRepaint = [this](RecordingPanel& panel) {
      repaints.push_back({&panel, panel.Caption(), Clipboard().Text(), Captions()});
    };
    Create(&toolkit);
    Activate();
    repaints.clear();
  }

  // Asks the driver's own toolkit and not the forwarding one, so it does not return a
  // HeldClipboard installed in toolkit.
  tk::Clipboard& Clipboard() { return driver->Toolkit().GetClipboard(); }

  RecordingPanel& PanelOf(Command c) {
    tk::Panel* panel = nullptr;
    switch (c) {
      case Command::Rvb:
        panel = form->Panel_rvb.get();
        break;
      case Command::Hexa:
        panel = form->Panel_hexa.get();
        break;
      case Command::HexaPv:
        panel = form->Panel_hexa_pv.get();
        break;
      case Command::HexaN:
        panel = form->Panel_hexa_n.get();
        break;
    }
    // The cast holds because the form was created with PanelRecordingToolkit, whose CreatePanel
    // returns a RecordingPanel. It would be undefined behaviour with a form made by another
    // toolkit.
    return static_cast<RecordingPanel&>(*panel);
  }

  // The captions of the four command panels, in the order of Command.
  std::vector<std::string> Captions() {
    return {form->Panel_rvb->Caption(), form->Panel_hexa->Caption(), form->Panel_hexa_pv->Caption(),
            form->Panel_hexa_n->Caption()};
  }

  // Clicks the command as the user does; counts the ticks that ran inside its handler.
  void ClickCommand(Command c) {
    RecordingPanel& panel = PanelOf(c);
    // A copy, since the wrapper below replaces the handler and still has to call it.
    const tk::NotifyEvent handler = panel.OnClick;
    panel.OnClick = [this, handler] {
      // The difference isolates the ticks that fell inside the handler: with 3 before and 5 after,
      // 2 are added. Ticks before or after the command do not count.
      const int before = swallowedTicks;
      handler();
      ticksDuringCommand += swallowedTicks - before;
    };
    // Clicking the inner panel sends the event through the real control and then through the
    // recorder to the wrapped handler.
    driver->Click(panel.Inner());
    driver->ProcessEvents();
    // Put back so that a repeated click is not wrapped twice, which would count its ticks twice.
    panel.OnClick = handler;
  }

  // State at the moment of one immediate redraw, copied by value because the command goes on to
  // change both the captions and the clipboard.
  struct Repaint {
    RecordingPanel* panel;
    std::string caption;
    std::string clipboard;
    std::vector<std::string> captions;
  };

  // The time between the feedback and the caption put back on the panel, as the clock counts
  // it: the commands' pause moves the clock that the test holds still instead of sleeping.
  Clock::TimePoint::duration FeedbackTime(Command c) {
    const auto& set = PanelOf(c).captionsSet;
    // The command's last two captions must be the feedback and the restored text. Otherwise the
    // result is the largest duration, which matches neither the 500 ms nor the zero that the tests
    // expect.
    if (set.size() < 2 || set[set.size() - 2].caption != ".....ok")
      return Clock::TimePoint::duration::max();
    // For example, \".....ok\" set at T and the old caption set at T + 500 ms give 500 ms.
    return set.back().at - set[set.size() - 2].at;
  }

  const StoppedClock clock;
  PanelRecordingToolkit toolkit;
  std::vector<Repaint> repaints;
  int ticksDuringCommand = 0;
};

struct CopyCase {
  const char* name;
  // GoogleTest finds this friend by argument-dependent lookup and prints the case by name.
  friend void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }
  std::optional<std::string> rgb;  // Edit1's text, when not the window's
  std::optional<std::string> hex;  // Edit2's text, when not the window's
  Command command;
  std::string copied;
};

class CopyTest : public ClipboardTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTest, PutsTheNotationOnTheClipboard) {
  const CopyCase& c = GetParam();
  // An absent value leaves the text that the window holds after activation, which is how the
  // layout text cases are made.
  if (c.rgb) form->Edit1->SetText(*c.rgb);
  if (c.hex) form->Edit2->SetText(*c.hex);
  const std::string rgb = form->Edit1->Text();
  const std::string hex = form->Edit2->Text();
  // A marker that no case expects as its result: finding it in the redraw snapshot proves that the
  // copy had not happened yet.
  Clipboard().SetText("stale");
  const std::vector<std::string> captions = Captions();
  // Sampling runs: the pause must hold it back.
  form->Timer1->SetEnabled(true);

  ClickCommand(c.command);

  EXPECT_EQ(Clipboard().Text(), c.copied);
  EXPECT_EQ(Captions(), captions);
  EXPECT_EQ(form->Edit1->Text(), rgb);
  EXPECT_EQ(form->Edit2->Text(), hex);
  EXPECT_EQ(ticksDuringCommand, 0);
  EXPECT_TRUE(TakeMessageBoxes().empty());

  // The feedback was on screen before the copy, on Panel_hexa for the three hexadecimal
  // commands, while the clicked panel kept its caption.
  const Command feedback = c.command == Command::Rvb ? Command::Rvb : Command::Hexa;
  // Fatal, because the lines below index the first element.
  ASSERT_EQ(repaints.size(), 1u);
  EXPECT_EQ(repaints[0].panel, &PanelOf(feedback));
  EXPECT_EQ(repaints[0].caption, ".....ok");
  EXPECT_EQ(repaints[0].clipboard, "stale");
  std::vector<std::string> during = captions;
  // The expected snapshot differs from the starting captions in one place. For HexaN that is index
  // 1, Panel_hexa, while index 3 keeps its text.
  during[static_cast<int>(feedback)] = ".....ok";
  EXPECT_EQ(repaints[0].captions, during);
  // It stayed there for half a second.
  EXPECT_EQ(FeedbackTime(feedback), std::chrono::milliseconds(500));
}

// The HexaN cases show that the first character is dropped whatever it is: \"FF8000\" gives
// \"F8000\" and \"#\" gives an empty text. In the length case the field holds 301 characters, and
// 255 sevens arrive after the hash. The Rvb cases copy the field as it stands, with its padding or
// an out-of-range 300.
INSTANTIATE_TEST_SUITE_P(
    Notations, CopyTest,
    ::testing::Values(
        CopyCase{"RvbKeepsTheSpaces", " 12,  5,200", "#0C05C8", Command::Rvb, " 12,  5,200"},
        CopyCase{"Hexa", " 12,  5,200", "#0C05C8", Command::Hexa, "#0C05C8"},
        CopyCase{"HexaPv", " 12,  5,200", "#0C05C8", Command::HexaPv, "#0C05C8;"},
        CopyCase{"HexaN", " 12,  5,200", "#0C05C8", Command::HexaN, "0C05C8"},
        CopyCase{"HexaOnlyHash", std::nullopt, "#", Command::Hexa, "#"},
        CopyCase{"HexaPvOnlyHash", std::nullopt, "#", Command::HexaPv, "#;"},
        CopyCase{"HexaNOnlyHash", std::nullopt, "#", Command::HexaN, ""},
        CopyCase{"HexaPvEmpty", std::nullopt, "", Command::HexaPv, ";"},
        CopyCase{"HexaNEmpty", std::nullopt, "", Command::HexaN, ""},
        CopyCase{"HexaNDropsAnyFirstCharacter", std::nullopt, "FF8000", Command::HexaN, "F8000"},
        CopyCase{"HexaLayoutText", std::nullopt, std::nullopt, Command::Hexa, "#hexa"},
        CopyCase{"HexaNLayoutText", std::nullopt, std::nullopt, Command::HexaN, "hexa"},
        CopyCase{"HexaNAtMost255", std::nullopt, "#" + std::string(300, '7'), Command::HexaN,
                 std::string(255, '7')},
        CopyCase{"RvbTypedText", "300,0,0", std::nullopt, Command::Rvb, "300,0,0"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ClipboardTest, CommandsCopyTheTypedColourNotTheLiveOne) {
  driver->TypeChar('1');
  driver->TypeChar('.');
  driver->TypeChar('2');
  driver->TypeChar('.');
  driver->TypeChar('3');
  driver->PressKey(Driver::Key::Return);
  // Makes the live panels disagree with the fields, so a command that read them would copy nines
  // instead of 1,2,3.
  form->Panel_s1->SetCaption("  9,  9,  9");
  form->Panel_s2->SetCaption("#090909");
  driver->ProcessEvents();

  ClickCommand(Command::Rvb);
  EXPECT_EQ(Clipboard().Text(), "1,2,3");
  ClickCommand(Command::HexaPv);
  EXPECT_EQ(Clipboard().Text(), "#010203;");
}

// A second click waits for the first; it saves and restores the caption already put back.
TEST_F(ClipboardTest, RepeatedCommandsRestoreTheLayoutCaptions) {
  const std::vector<std::string> captions = Captions();
  for (Command c : {Command::HexaN, Command::HexaN, Command::Hexa, Command::Rvb}) {
    ClickCommand(c);
    EXPECT_EQ(Captions(), captions) << NameOf(c);
  }
  // One redraw for each of the four clicks, since the list is not cleared between them.
  EXPECT_EQ(repaints.size(), 4u);
}

struct HeldCase {
  const char* name;
  friend void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }
  Command command;
  // Chooses which call throws first. SetText is set to fail in either case, so false means that
  // Clear succeeds and SetText throws.
  bool failClear;
};

class HeldClipboardTest : public ClipboardTest, public ::testing::WithParamInterface<HeldCase> {
 protected:
  HeldClipboard held;
};

TEST_P(HeldClipboardTest, ShowsTheErrorAndRestoresTheCaption) {
  const HeldCase& c = GetParam();
  held.failClear = c.failClear;
  held.failSetText = true;
  // Installed after SetUp, so creation and activation ran with the usual clipboard.
  toolkit.clipboard = &held;
  form->Edit2->SetText("#0C05C8");
  const std::vector<std::string> captions = Captions();

  ClickCommand(c.command);

  // A lone \"Clear\" shows that clearing comes before writing; when Clear throws, nothing has
  // succeeded.
  EXPECT_EQ(held.calls,
            c.failClear ? std::vector<std::string>{} : std::vector<std::string>{"Clear"});
  EXPECT_EQ(Captions(), captions);
  ASSERT_EQ(repaints.size(), 1u);
  EXPECT_EQ(repaints[0].caption, ".....ok");
  // No pause: the failure is shown at once.
  EXPECT_EQ(FeedbackTime(Command::Hexa), Clock::TimePoint::duration::zero());
  const auto boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The exception text has no final full stop; the one expected here is added on the way to the
  // box.
  EXPECT_EQ(boxes[0].text, "Ne peut ouvrir le Presse-papiers.");
  EXPECT_EQ(boxes[0].icon, tk::MessageIcon::Error);
}

INSTANTIATE_TEST_SUITE_P(Failures, HeldClipboardTest,
                         ::testing::Values(HeldCase{"HexaPvOnClear", Command::HexaPv, true},
                                           HeldCase{"HexaPvOnSetText", Command::HexaPv, false},
                                           HeldCase{"HexaNOnClear", Command::HexaN, true},
                                           HeldCase{"HexaNOnSetText", Command::HexaN, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vermandol::test

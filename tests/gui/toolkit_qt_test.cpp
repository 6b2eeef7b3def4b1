#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver.h"
#include "runtime/cp1252.h"
#include "runtime/exceptions.h"
#include "toolkit/qt/qt_access.h"
#include "toolkit/qt/qt_glyphs.h"
#include "toolkit/qt/qt_support.h"

namespace vermandol::test {
namespace {

using tk::qt::WidgetOf;

constexpr int kWait = 5000;

std::string Cp(std::string_view utf8) { return Utf8ToCp1252(utf8); }

// A form with two edits, a list, a panel, a speed button, a label and a picture, laid out apart
// from each other so that a free surface remains around them; every event is written down.
class QtToolkitTest : public ::testing::Test {
 protected:
  QtToolkitTest() : driver(CreateDriver()), kit(driver->Toolkit()) {
    form = kit.CreateForm();
    form->SetBounds(100, 80, 320, 240);
    form->SetCaption("Form1");
    label = kit.CreateLabel(*form);
    label->SetBounds(10, 10, 40, 13);
    label->SetCaption("label");
    image = kit.CreateImage(*form);
    image->SetBounds(10, 40, 33, 32);
    image->SetPicture(tk::Picture::ProgramImage, true);
    edit1 = kit.CreateEdit(*form);
    edit1->SetBounds(60, 10, 100, 24);
    edit2 = kit.CreateEdit(*form);
    edit2->SetBounds(60, 40, 100, 24);
    panel = kit.CreatePanel(*form);
    panel->SetBounds(60, 80, 100, 30);
    panel->SetCaption("panel");
    button = kit.CreateSpeedButton(*form);
    button->SetBounds(170, 80, 35, 22);
    button->SetGlyph(tk::Picture::PaletteButton);
    list = kit.CreateComboBox(*form);
    list->SetBounds(60, 120, 65, 22);
    list->SetItems({"100", "125", "150"});
    edit1->SetTabOrder(0);
    edit2->SetTabOrder(1);
    list->SetTabOrder(2);

    edit1->OnEnter = [this] { events.push_back("enter1"); };
    edit1->OnExit = [this] { events.push_back("exit1"); };
    edit2->OnEnter = [this] { events.push_back("enter2"); };
    edit2->OnExit = [this] { events.push_back("exit2"); };
    form->OnActivate = [this] {
      events.push_back("activate");
      edit1->SetFocus();
    };
  }

  ~QtToolkitTest() override {
    list.reset();
    button.reset();
    panel.reset();
    edit2.reset();
    edit1.reset();
    image.reset();
    label.reset();
    form.reset();
  }

  void ShowAndFocusEdit1() {
    driver->ShowAndActivate(*form);
    edit1->SetFocus();
    driver->ProcessEvents();
    events.clear();
  }

  std::unique_ptr<Driver> driver;
  tk::Toolkit& kit;
  std::unique_ptr<tk::Form> form;
  std::unique_ptr<tk::Label> label;
  std::unique_ptr<tk::Image> image;
  std::unique_ptr<tk::Edit> edit1;
  std::unique_ptr<tk::Edit> edit2;
  std::unique_ptr<tk::Panel> panel;
  std::unique_ptr<tk::SpeedButton> button;
  std::unique_ptr<tk::ComboBox> list;
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// Left, Top, Width and Height are the outer frame's. Before the window is shown it has no frame;
// once the frame is known (the offscreen platform gives one too) the outer size and position
// asked for stay, and the client area shrinks inside them.
TEST_F(QtToolkitTest, OuterGeometryKeepsWhatWasAskedWhenTheFrameComes) {
  EXPECT_EQ(form->Left(), 100);
  EXPECT_EQ(form->Top(), 80);
  EXPECT_EQ(form->Width(), 320);
  EXPECT_EQ(form->Height(), 240);
  form->SetWidth(296);
  form->SetHeight(374);
  form->SetLeft(362);
  form->SetTop(-37);
  EXPECT_EQ(WidgetOf(*form)->size(), QSize(296, 374));
  EXPECT_EQ(form->ClientOriginX(), 362);

  driver->ShowAndActivate(*form);
  const QRect client = WidgetOf(*form)->geometry();
  const QRect outer = WidgetOf(*form)->frameGeometry();
  EXPECT_EQ(outer, QRect(362, -37, 296, 374));
  EXPECT_EQ(form->Left(), 362);
  EXPECT_EQ(form->Top(), -37);
  EXPECT_EQ(form->Width(), 296);
  EXPECT_EQ(form->Height(), 374);
  EXPECT_EQ(form->ClientOriginX(), client.x());
  EXPECT_EQ(form->ClientOriginY(), client.y());

  form->SetHeight(148);
  EXPECT_EQ(form->Height(), 148);
  EXPECT_EQ(WidgetOf(*form)->height(), 148 - (outer.height() - client.height()));
  EXPECT_EQ(form->Top(), -37);

  // Moved once shown, and with a native window made before the move.
  form->SetLeft(5);
  EXPECT_EQ(form->Left(), 5);
  driver->ProcessEvents();
  EXPECT_EQ(WidgetOf(*form)->frameGeometry().topLeft(), QPoint(5, -37));
}

// A window manager that maximizes the window is obeyed: the form reads what it became, a size
// set meanwhile is kept for later, and restoring brings back the window as it was asked for.
TEST_F(QtToolkitTest, AMaximizedFormIsTheWindowManagersUntilRestored) {
  driver->ShowAndActivate(*form);
  driver->ProcessEvents();
  QWidget* window = WidgetOf(*form);
  const QRect normal(form->Left(), form->Top(), form->Width(), form->Height());

  window->setWindowState(Qt::WindowMaximized);
  driver->ProcessEvents();
  const QRect available = window->screen()->availableGeometry();
  EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()),
            window->frameGeometry());
  EXPECT_GT(form->Width(), normal.width());
  form->SetHeight(148);
  form->SetLeft(20);
  driver->ProcessEvents();
  EXPECT_TRUE(window->isMaximized());
  EXPECT_TRUE(available.contains(window->frameGeometry()));

  window->setWindowState(Qt::WindowNoState);
  driver->ProcessEvents();
  EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()),
            QRect(20, normal.y(), normal.width(), 148));
}

TEST_F(QtToolkitTest, TitleBarAndCaption) {
  EXPECT_FALSE(driver->HasMinimizeButton(*form));
  EXPECT_FALSE(driver->HasMaximizeButton(*form));
  const Qt::WindowFlags flags = WidgetOf(*form)->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));

  const std::string caption = Cp("Zatovik v3.3 1024 x 768 f=150%");
  form->SetCaption(caption);
  driver->ShowAndActivate(*form);
  EXPECT_EQ(form->Caption(), caption);
  EXPECT_EQ(WidgetOf(*form)->windowTitle(), QStringLiteral("Zatovik v3.3 1024 x 768 f=150%"));
  EXPECT_NE(form->NativeHandle(), 0u);
}

TEST_F(QtToolkitTest, ApplicationIdentityAndPictures) {
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("io.github.vermandol.Vermandol"));
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  const auto* picture = qobject_cast<QLabel*>(WidgetOf(*image));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixmap().size(), QSize(32, 32));
  EXPECT_TRUE(picture->hasScaledContents());
  const auto* speed = qobject_cast<QToolButton*>(WidgetOf(*button));
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->iconSize(), QSize(24, 22));
  // The button shows its picture whole: the picture's frame is inside the grabbed button.
  driver->ShowAndActivate(*form);
  const QImage shown =
      const_cast<QToolButton*>(speed)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage glyph = tk::qt::PaletteGlyph(1);
  bool whole = false;
  for (int y = 0; !whole && y + glyph.height() <= shown.height(); ++y) {
    for (int x = 0; !whole && x + glyph.width() <= shown.width(); ++x) {
      whole = shown.copy(x, y, glyph.width(), glyph.height()) == glyph;
    }
  }
  EXPECT_TRUE(whole);
}

// At 1 the drawn palette picture is the PNG kept with the program; at other factors every line
// and every colour square keeps one size, and the frame is there on all four sides.
TEST(PaletteGlyphTest, IsThePictureAtOneAndScalesEvenly) {
  QImage png(QStringLiteral(VERMANDOL_DATA_DIR "/pictures/palette_button.png"));
  ASSERT_FALSE(png.isNull());
  const QImage one = tk::qt::PaletteGlyph(1);
  ASSERT_EQ(one.size(), png.size());
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) {
      ASSERT_EQ(one.pixel(x, y) & 0xFFFFFF, png.pixel(x, y) & 0xFFFFFF) << x << "," << y;
    }
  }

  struct Case {
    qreal factor;
    QSize size;
    int line, squareWidth, squareHeight;
  };
  const QRgb frame = qRgb(0x50, 0x50, 0x50);
  for (const Case& c :
       {Case{1.25, {30, 28}, 1, 6, 5}, Case{1.5, {36, 33}, 2, 8, 6}, Case{2, {48, 44}, 2, 10, 8}}) {
    SCOPED_TRACE(c.factor);
    const QImage image = tk::qt::PaletteGlyph(c.factor);
    ASSERT_EQ(image.size(), c.size);
    EXPECT_EQ(image.devicePixelRatio(), c.factor);
    for (int k = 0; k < c.line; ++k) {
      EXPECT_EQ(image.pixel(k, image.height() / 2), frame);
      EXPECT_EQ(image.pixel(image.width() - 1 - k, image.height() / 2), frame);
      EXPECT_EQ(image.pixel(image.width() / 2, image.height() - 1 - k), frame);
    }
    EXPECT_NE(image.pixel(c.line, image.height() / 2), frame);
    // Each colour square: its extent along the row and the column through its first pixel.
    for (const QRgb colour : {0xE0413Au, 0xF2C12Eu, 0x2FB7B0u, 0x5A5A5Au}) {
      QRect found;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if ((image.pixel(x, y) & 0xFFFFFF) == colour) found |= QRect(x, y, 1, 1);
        }
      }
      EXPECT_EQ(found.size(), QSize(c.squareWidth, c.squareHeight)) << std::hex << colour;
    }
  }
}

TEST_F(QtToolkitTest, ActivateRunsOnceAndFocusComesBackWithoutEvents) {
  // The focus given inside the activation handler moves at once.
  driver->ShowAndActivate(*form);
  EXPECT_EQ(events, (Events{"activate", "enter1"}));
  events.clear();

  driver->SwitchAwayAndBack(*form);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(driver->FocusedControl(*form), edit1.get());

  // A real message box takes the focus and gives it back.
  kit.SetMessageBoxHook(nullptr);
  bool boxSeen = false;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxSeen = true;
      box->accept();
    }
  });
  kit.MessageBox({"message", "", tk::MessageIcon::Information});
  driver->ProcessEvents();
  EXPECT_TRUE(boxSeen);
  EXPECT_TRUE(QTest::qWaitFor([&] { return WidgetOf(*form)->isActiveWindow(); }, kWait));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(driver->FocusedControl(*form), edit1.get());
}

// As on Windows, where the activation runs inside the showing: the window's first frame on
// screen is the activated window, and a focus given by the handler still runs its handlers.
TEST_F(QtToolkitTest, TheFirstActivationRunsBeforeTheWindowIsShown) {
  std::optional<bool> visibleInHandler;
  form->OnActivate = [&] {
    visibleInHandler = WidgetOf(*form)->isVisible();
    events.push_back("activate");
    edit2->SetFocus();
    edit1->SetFocus();
  };
  driver->ShowAndActivate(*form);
  EXPECT_EQ(visibleInHandler, std::optional<bool>(false));
  EXPECT_EQ(events, (Events{"activate", "enter2", "exit2", "enter1"}));
  EXPECT_EQ(driver->FocusedControl(*form), edit1.get());
}

// Qt would hand the focus of a control being hidden to the next one of the Tab chain as if the
// user had pressed Tab.
TEST_F(QtToolkitTest, HidingTheFocusedControlRunsNoEnterOrExitHandler) {
  ShowAndFocusEdit1();
  const std::function<void()> focusList = [this] { list->SetFocus(); };
  const std::function<void()> focusEdit2 = [this] { edit2->SetFocus(); };
  struct Case {
    const char* name;
    tk::Control& hidden;
    const std::function<void()>& focus;
  };
  const Case cases[] = {{"list", *list, focusList}, {"edit2", *edit2, focusEdit2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.focus();
    driver->ProcessEvents();
    events.clear();
    c.hidden.SetVisible(false);
    driver->ProcessEvents();
    EXPECT_TRUE(events.empty()) << events.front();
    // The window itself holds the focus, as on Windows.
    EXPECT_EQ(driver->FocusedControl(*form), form.get());
    c.hidden.SetVisible(true);
    events.clear();
  }
}

TEST_F(QtToolkitTest, CloseByTheUserRunsOnClose) {
  int closes = 0;
  form->OnClose = [&] { ++closes; };
  driver->ShowAndActivate(*form);
  driver->CloseByUser(*form);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form->Visible());
}

TEST_F(QtToolkitTest, RunShowsTheFormAndReturnsWhenItCloses) {
  int closes = 0;
  form->OnClose = [&] { ++closes; };
  form->OnActivate = [&] { QTimer::singleShot(0, [&] { driver->CloseByUser(*form); }); };
  EXPECT_EQ(kit.Run(*form), 0);
  EXPECT_EQ(closes, 1);
}

// Mouse events of the form come from its free surface only, even where Qt would hand a
// control's unwanted event up to the form.
TEST_F(QtToolkitTest, FormMouseEventsOnlyOverTheFreeSurface) {
  std::vector<QPoint> moves;
  std::vector<QPoint> ups;
  form->OnMouseMove = [&](tk::ShiftState, int x, int y) { moves.emplace_back(x, y); };
  form->OnMouseUp = [&](tk::MouseButton, tk::ShiftState, int x, int y) { ups.emplace_back(x, y); };
  driver->ShowAndActivate(*form);

  struct Spot {
    const char* name;
    QPoint at;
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
    driver->MouseMoveInForm(*form, spot.at.x(), spot.at.y());
    driver->MouseUpInForm(*form, spot.at.x(), spot.at.y());
    if (spot.free) {
      EXPECT_EQ(moves, std::vector<QPoint>{spot.at});
      EXPECT_EQ(ups, std::vector<QPoint>{spot.at});
    } else {
      EXPECT_TRUE(moves.empty());
      EXPECT_TRUE(ups.empty());
    }
  }
}

TEST_F(QtToolkitTest, HiddenControlsLeaveTheSurfaceFree) {
  int moves = 0;
  form->OnMouseMove = [&](tk::ShiftState, int, int) { ++moves; };
  driver->ShowAndActivate(*form);
  label->SetVisible(false);
  EXPECT_FALSE(label->Visible());
  driver->MouseMoveInForm(*form, 12, 12);
  EXPECT_EQ(moves, 1);
}

TEST_F(QtToolkitTest, FocusMovesInsideTheWindowRunExitBeforeEnter) {
  ShowAndFocusEdit1();
  driver->PressKey(Driver::Key::Tab);
  EXPECT_EQ(events, (Events{"exit1", "enter2"}));
  EXPECT_EQ(driver->FocusedControl(*form), edit2.get());

  events.clear();
  driver->Click(*edit1);
  EXPECT_EQ(events, (Events{"exit2", "enter1"}));

  events.clear();
  edit2->SetFocus();
  EXPECT_EQ(events, (Events{"exit1", "enter2"}));
  EXPECT_TRUE(edit2->Focused());
  EXPECT_FALSE(edit1->Focused());
}

TEST_F(QtToolkitTest, TabVisitsOnlyEditsAndListsInTabOrder) {
  // Tab orders against the creation order.
  edit1->SetTabOrder(2);
  list->SetTabOrder(0);
  edit2->SetTabOrder(1);
  driver->ShowAndActivate(*form);
  list->SetFocus();
  std::vector<tk::Control*> visited;
  for (int i = 0; i < 4; ++i) {
    driver->PressKey(Driver::Key::Tab);
    visited.push_back(driver->FocusedControl(*form));
  }
  EXPECT_EQ(visited,
            (std::vector<tk::Control*>{edit2.get(), edit1.get(), list.get(), edit2.get()}));
  driver->PressKey(Driver::Key::Backtab);
  EXPECT_EQ(driver->FocusedControl(*form), list.get());

  for (QWidget* neverFocused :
       {WidgetOf(*panel), WidgetOf(*button), WidgetOf(*label), WidgetOf(*image)}) {
    EXPECT_EQ(neverFocused->focusPolicy(), Qt::NoFocus);
  }
}

TEST_F(QtToolkitTest, ClicksOnPanelsAndSpeedButtonsLeaveTheFocus) {
  int panelClicks = 0;
  int buttonClicks = 0;
  panel->OnClick = [&] { ++panelClicks; };
  button->OnClick = [&] { ++buttonClicks; };
  ShowAndFocusEdit1();
  driver->Click(*panel);
  driver->Click(*button);
  EXPECT_EQ(panelClicks, 1);
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(driver->FocusedControl(*form), edit1.get());
}

TEST_F(QtToolkitTest, ContextMenuPasteIsNotFilteredAndMovesNoFocus) {
  std::vector<char> typed;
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

TEST_F(QtToolkitTest, MouseDownOnAnEditRunsForEveryButton) {
  std::vector<tk::MouseButton> downs;
  edit1->OnMouseDown = [&](tk::MouseButton b, tk::ShiftState, int, int) { downs.push_back(b); };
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

void ApplyFilter(Filter filter, char& key) {
  switch (filter) {
    case Filter::Pass:
      break;
    case Filter::Discard:
      key = 0;
      break;
    case Filter::Upper:
      if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
      break;
    case Filter::CommaForDot:
      if (key == '.') key = ',';
      break;
  }
}

// Key-down first for every key, then key-press for a key that types a character; the filter
// decides what the field receives.
TEST_F(QtToolkitTest, KeysGoThroughKeyDownAndKeyPress) {
  using Key = Driver::Key;
  struct Case {
    const char* name;
    std::vector<Stroke> strokes;
    Filter filter;
    std::string before;
    std::string after;
    std::vector<std::uint16_t> keyDowns;
    std::vector<int> keyPresses;
  };
  const tk::ShiftState shifted{true, false, false};
  const Case cases[] = {
      {"typed letter", {Type('a')}, Filter::Pass, "", "a", {'A'}, {'a'}},
      {"replaced", {Type('f')}, Filter::Upper, "#", "#F", {'F'}, {'f'}},
      {"replaced by a comma", {Type('.')}, Filter::CommaForDot, "1", "1,", {0xBE}, {'.'}},
      {"discarded", {Type('x')}, Filter::Discard, "12", "12", {'X'}, {'x'}},
      {"accented", {Type('\xE9')}, Filter::Pass, "", "\xE9", {0}, {0xE9}},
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
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    std::vector<std::uint16_t> downs;
    std::vector<int> presses;
    edit1->OnKeyDown = [&](std::uint16_t& key, tk::ShiftState) { downs.push_back(key); };
    edit1->OnKeyPress = [&](char& key) {
      presses.push_back(static_cast<unsigned char>(key));
      ApplyFilter(c.filter, key);
    };
    edit1->SetText(c.before);
    for (const Stroke& stroke : c.strokes) stroke.PlayOn(*driver);
    EXPECT_EQ(edit1->Text(), c.after);
    EXPECT_EQ(downs, c.keyDowns);
    EXPECT_EQ(presses, c.keyPresses);
  }
}

TEST_F(QtToolkitTest, TabRunsKeyDownOnly) {
  std::vector<std::uint16_t> downs;
  int presses = 0;
  edit1->OnKeyDown = [&](std::uint16_t& key, tk::ShiftState) { downs.push_back(key); };
  edit1->OnKeyPress = [&](char&) { ++presses; };
  ShowAndFocusEdit1();
  driver->PressKey(Driver::Key::Tab);
  EXPECT_EQ(downs, std::vector<std::uint16_t>{9});
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(driver->FocusedControl(*form), edit2.get());
}

TEST_F(QtToolkitTest, KeyPressThatRaisesGivesTheFieldNothing) {
  edit1->OnKeyPress = [](char& key) {
    if (key == '\r') throw EConvertError(Cp("'' n'est pas une valeur entière correcte"));
  };
  ShowAndFocusEdit1();
  edit1->SetText("12");
  driver->PressKey(Driver::Key::Return);
  driver->TypeChar('3');
  EXPECT_EQ(edit1->Text(), "123");
  const auto boxes = driver->TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Cp("'' n'est pas une valeur entière correcte."));
}

TEST_F(QtToolkitTest, SelectAllAndCopyPutTheFieldsTextOnTheClipboard) {
  edit2->SetText(Cp("#0C05C8 é"));
  edit2->SelectAll();
  edit2->CopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("#0C05C8 é"));
  EXPECT_EQ(kit.GetClipboard().Text(), Cp("#0C05C8 é"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(WidgetOf(*edit2))->selectedText(),
            QString::fromUtf8("#0C05C8 é"));
  // A capture that writes the same text again (every tick at rest) keeps the selection.
  edit2->SetText(Cp("#0C05C8 é"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(WidgetOf(*edit2))->selectedText(),
            QString::fromUtf8("#0C05C8 é"));
}

TEST_F(QtToolkitTest, PanelClickIsAReleaseInsideAfterAPressInside) {
  int clicks = 0;
  panel->OnClick = [&] { ++clicks; };
  driver->ShowAndActivate(*form);
  QWindow* window = WidgetOf(*form)->windowHandle();
  const QPoint inside = WidgetOf(*panel)->mapTo(WidgetOf(*form), QPoint(5, 5));
  const QPoint outside(300, 220);
  QTest::mousePress(window, Qt::LeftButton, {}, inside);
  QTest::mouseRelease(window, Qt::LeftButton, {}, outside);
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(window, Qt::RightButton, {}, inside);
  EXPECT_EQ(clicks, 0);
  // The second press of a double click is no click of its own.
  QTest::mouseDClick(window, Qt::LeftButton, {}, inside);
  EXPECT_EQ(clicks, 1);
  driver->Click(*panel);
  EXPECT_EQ(clicks, 2);
}

TEST_F(QtToolkitTest, ListChangesOnlyWhenTheUserPicks) {
  int changes = 0;
  list->OnChange = [&] { ++changes; };
  EXPECT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->ItemText(2), "150");
  list->SetItemIndex(1);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(changes, 0);

  int indexSeen = -1;
  list->OnChange = [&] {
    ++changes;
    indexSeen = list->ItemIndex();
  };
  driver->ShowAndActivate(*form);
  driver->PickItem(*list, 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(indexSeen, 2);
  EXPECT_FALSE(qobject_cast<QComboBox*>(WidgetOf(*list))->isEditable());
}

TEST_F(QtToolkitTest, LabelSizesItselfToItsCaption) {
  const QFontMetrics metrics(WidgetOf(*label)->font());
  label->SetCaption("X Y ");
  EXPECT_EQ(label->Width(), metrics.horizontalAdvance(QStringLiteral("X Y ")));
  EXPECT_EQ(label->Height(), metrics.height());
  const int narrow = label->Width();
  label->SetFont({"Arial", -16, clNavy});
  EXPECT_GT(label->Width(), narrow);
  label->SetBounds(35, 147, 24, 18);
  EXPECT_EQ(label->Left(), 35);
  EXPECT_EQ(label->Top(), 147);
  EXPECT_EQ(label->Width(), QFontMetrics(WidgetOf(*label)->font()).horizontalAdvance("X Y "));
}

TEST_F(QtToolkitTest, FontsMapToMetricCompatibleFacesByPixelHeight) {
  form->SetFont({"MS Sans Serif", -11, clWindowText});
  EXPECT_EQ(WidgetOf(*panel)->font().family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(WidgetOf(*panel)->font().pixelSize(), 11);
  EXPECT_EQ(panel->GetFont().name, "MS Sans Serif");

  edit1->SetFont({"Arial", -16, clWindowText});
  const QFont font = WidgetOf(*edit1)->font();
  EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(font.pixelSize(), 16);
  EXPECT_FALSE(font.bold());
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));

  edit1->SetFontColor(clMaroon);
  EXPECT_EQ(edit1->FontColor(), clMaroon);
  EXPECT_EQ(edit1->GetFont().height, -16);
  EXPECT_EQ(panel->FontColor(), clWindowText);
}

TEST_F(QtToolkitTest, ColoursArePaintedResolvedAndReadBackAsSet) {
  form->SetColor(clBtnFace);
  panel->SetColor(clActiveBorder);
  edit2->SetColor(MakeColorRef(10, 10, 10));
  driver->ShowAndActivate(*form);
  const QPalette palette = QGuiApplication::palette();
  const ColorRef buttonFace = tk::qt::ToColorRef(palette.color(QPalette::Button));

  EXPECT_EQ(form->Color(), clBtnFace);
  EXPECT_EQ(driver->PaintedColor(*form), buttonFace);
  EXPECT_EQ(panel->Color(), clActiveBorder);
  EXPECT_EQ(driver->PaintedColor(*panel), tk::qt::ToColorRef(palette.color(QPalette::Mid)));
  EXPECT_EQ(edit1->Color(), clWindow);
  EXPECT_EQ(driver->PaintedColor(*edit1), tk::qt::ToColorRef(palette.color(QPalette::Base)));
  EXPECT_EQ(driver->PaintedColor(*edit2), MakeColorRef(10, 10, 10));
  EXPECT_EQ(list->Color(), clWindow);
  EXPECT_EQ(driver->PaintedColor(*list), tk::qt::ToColorRef(palette.color(QPalette::Base)));

  // A label without a colour of its own shows the form's, and follows it.
  EXPECT_EQ(driver->PaintedColor(*label), buttonFace);
  form->SetColor(clBlack);
  EXPECT_EQ(label->Color(), clBlack);
  EXPECT_EQ(driver->PaintedColor(*label), ColorRef{0});
  label->SetColor(clBtnFace);
  EXPECT_EQ(driver->PaintedColor(*label), buttonFace);
  EXPECT_EQ(driver->PaintedColor(*image), ColorRef{0});
}

TEST_F(QtToolkitTest, HintsOnlyWhereSet) {
  panel->SetHint(Cp("couleur récupérée après 2 secondes d'immobilité   "));
  EXPECT_EQ(panel->Hint(), Cp("couleur récupérée après 2 secondes d'immobilité   "));
  EXPECT_EQ(WidgetOf(*panel)->toolTip(),
            QString::fromUtf8("couleur récupérée après 2 secondes d'immobilité   "));
  EXPECT_TRUE(WidgetOf(*edit1)->toolTip().isEmpty());
  panel->SetHint("");
  EXPECT_TRUE(WidgetOf(*panel)->toolTip().isEmpty());
}

TEST_F(QtToolkitTest, SwitchingOnARunningTimerDoesNotRestartIt) {
  auto timer = kit.CreateTimer();
  int ticks = 0;
  timer->OnTimer = [&] { ++ticks; };
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 1000);
  timer->SetInterval(100);
  timer->SetEnabled(true);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 100);
  // Switched on again and again, faster than its interval, as mouse moves do.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        timer->SetEnabled(true);
        return ticks >= 2;
      },
      kWait));
  timer->SetEnabled(false);
  EXPECT_FALSE(timer->Enabled());
}

TEST_F(QtToolkitTest, ATickThatRaisesIsShownAndTheTimerGoesOn) {
  auto timer = kit.CreateTimer();
  int ticks = 0;
  timer->OnTimer = [&] {
    ++ticks;
    throw EWin32Error(Cp("Une fonction de l'API Win32 a échoué"));
  };
  timer->SetInterval(10);
  timer->SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, kWait));
  timer->SetEnabled(false);
  const auto boxes = driver->TakeMessageBoxes();
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, Cp("Une fonction de l'API Win32 a échoué."));
  EXPECT_EQ(boxes[0].caption, "Vermandol");
  EXPECT_EQ(boxes[0].icon, tk::MessageIcon::Error);
}

TEST_F(QtToolkitTest, ATimerSwitchedOffDoesNotTick) {
  auto timer = kit.CreateTimer();
  int ticks = 0;
  timer->OnTimer = [&] { ++ticks; };
  timer->SetEnabled(true);
  timer->SetEnabled(false);
  timer->SetInterval(1);
  EXPECT_FALSE(timer->Enabled());
  QTest::qWait(50);
  EXPECT_EQ(ticks, 0);
  timer->SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, kWait));
}

TEST_F(QtToolkitTest, GuardShowsTheErrorAndProcessingGoesOn) {
  int clicks = 0;
  panel->OnClick = [&] {
    if (++clicks == 1) throw Exception("Ne peut ouvrir le Presse-papiers");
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
TEST_F(QtToolkitTest, ErrorBoxesDoNotPileUp) {
  std::vector<std::string> shown;
  bool nested = false;
  kit.SetMessageBoxHook([&](const tk::MessageBoxRequest& box) {
    shown.push_back(box.text);
    if (!nested) {
      nested = true;
      kit.ShowException(Exception(Cp("Erreur Win32.  Code : 5.\nAccès refusé")));
      kit.ShowException(Exception("autre"));
    }
  });
  kit.ShowException(Exception(Cp("Erreur Win32.  Code : 5.\nAccès refusé")));
  kit.ShowException(Exception(Cp("Erreur Win32.  Code : 5.\nAccès refusé")));
  const std::string denied = Cp("Erreur Win32.  Code : 5.\nAccès refusé.");
  EXPECT_EQ(shown, (std::vector<std::string>{denied, "autre.", denied}));
}

TEST_F(QtToolkitTest, RealMessageBoxIsModalWithTheApplicationTitleAndTimersTick) {
  kit.SetMessageBoxHook(nullptr);
  kit.SetTitle("Vermandol");
  driver->ShowAndActivate(*form);
  auto timer = kit.CreateTimer();
  int ticks = 0;
  timer->OnTimer = [&] { ++ticks; };
  timer->SetInterval(10);
  timer->SetEnabled(true);
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool modal = false;
  int ticksWhileOpen = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    modal = box->isModal();
    const int before = ticks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= before + 2; }, kWait));
    ticksWhileOpen = ticks - before;
    box->button(QMessageBox::Ok)->click();
  });
  kit.ShowException(std::runtime_error("message"));
  EXPECT_EQ(title, QStringLiteral("Vermandol"));
  EXPECT_EQ(text, QStringLiteral("message."));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_TRUE(modal);
  EXPECT_GE(ticksWhileOpen, 2);
}

// Qt does not run a timer's handler again while it runs: a box opened from a tick must go on
// ticking all the same, the failure of each of those ticks shown by the box already open.
TEST_F(QtToolkitTest, AnErrorBoxOpenedByATickGoesOnTicking) {
  kit.SetMessageBoxHook(nullptr);
  driver->ShowAndActivate(*form);
  auto timer = kit.CreateTimer();
  int ticks = 0;
  int ticksWhileOpen = 0;
  int boxesOpen = 0;
  bool closed = false;
  timer->OnTimer = [&] {
    if (++ticks == 1) {
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        const int before = ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= before + 3; }, kWait));
        ticksWhileOpen = ticks - before;
        for (QWidget* window : QApplication::topLevelWidgets()) {
          if (qobject_cast<QMessageBox*>(window) != nullptr && window->isVisible()) ++boxesOpen;
        }
        timer->SetEnabled(false);
        box->button(QMessageBox::Ok)->click();
        closed = true;
      });
    }
    throw EWin32Error("pointeur sur un autre écran");
  };
  timer->SetInterval(10);
  timer->SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, kWait));
  EXPECT_GE(ticksWhileOpen, 3);
  EXPECT_EQ(boxesOpen, 1);
}

TEST_F(QtToolkitTest, ClipboardHoldsPlainText) {
  tk::Clipboard& clipboard = kit.GetClipboard();
  clipboard.SetText(Cp("255,128,  0 ou #FF8000 é"));
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("255,128,  0 ou #FF8000 é"));
  EXPECT_EQ(clipboard.Text(), Cp("255,128,  0 ou #FF8000 é"));
  clipboard.Clear();
  EXPECT_EQ(clipboard.Text(), "");
}

TEST_F(QtToolkitTest, ClipboardThatCannotBeOpenedRaises) {
  tk::Clipboard& clipboard = kit.GetClipboard();
  clipboard.SetText("before");
  tk::qt::SetClipboardUnavailable(kit, true);
  for (const auto& use : {std::function<void()>([&] { clipboard.SetText("#0C05C8;"); }),
                          std::function<void()>([&] { clipboard.Clear(); })}) {
    try {
      use();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Ne peut ouvrir le Presse-papiers");
    }
  }
  EXPECT_EQ(clipboard.Text(), "before");
  tk::qt::SetClipboardUnavailable(kit, false);
}

std::vector<std::string> PresetLines() {
  return {"ColorA=8000000F", "ColorB=DAFEE7", "ColorC=D9FAFF", "ColorD=FFE0B3",
          "ColorE=E1EAFD",   "ColorF=FDE1EC", "ColorG=FDE1FB", "ColorH=DDF5FF",
          "ColorI=FFFF00",   "ColorJ=8AF0FF", "ColorK=FFC164", "ColorL=FFC46A",
          "ColorM=ADC6FA",   "ColorN=FBC8DC", "ColorO=F9FBB7", "ColorP=B0D8F5"};
}

TEST_F(QtToolkitTest, ColorDialogOpensOnTheResolvedColourWithTheCustomColours) {
  auto dialog = kit.CreateColorDialog(*form);
  dialog->Color = clBtnFace;
  dialog->Options = tk::cdFullOpen | tk::cdShowHelp | tk::cdAnyColor;
  dialog->CustomColors = PresetLines();
  dialog->CustomColors[15] = "ColorP=";  // no colour
  driver->ShowAndActivate(*form);

  driver->AnswerNextColorDialog({});
  EXPECT_FALSE(dialog->Execute());
  const auto seen = driver->LastColorDialog();
  ASSERT_TRUE(seen.has_value());
  const ColorRef buttonFace =
      tk::qt::ToColorRef(QGuiApplication::palette().color(QPalette::Button));
  EXPECT_EQ(seen->initial, buttonFace);
  ASSERT_EQ(seen->custom.size(), 16u);
  EXPECT_EQ(seen->custom[0], buttonFace);
  EXPECT_EQ(seen->custom[1], 0xDAFEE7u);
  EXPECT_EQ(seen->custom[8], 0xFFFF00u);
  EXPECT_EQ(seen->custom[15], 0xFFFFFFu);
  EXPECT_TRUE(seen->helpButton);
  EXPECT_TRUE(seen->customPartShown);
  // Cancel changes nothing.
  EXPECT_EQ(dialog->Color, clBtnFace);
  EXPECT_EQ(dialog->CustomColors[15], "ColorP=");
}

TEST_F(QtToolkitTest, ColorDialogOkReturnsTheColourAndKeepsUntouchedCustomValues) {
  auto dialog = kit.CreateColorDialog(*form);
  dialog->Color = 0x000000FF;
  dialog->Options = tk::cdFullOpen;
  dialog->CustomColors = PresetLines();
  driver->ShowAndActivate(*form);

  driver->AnswerNextColorDialog({0x00336699u, std::nullopt});
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(driver->LastColorDialog()->initial, 0x000000FFu);
  EXPECT_FALSE(driver->LastColorDialog()->helpButton);
  EXPECT_EQ(dialog->Color, 0x00336699u);
  EXPECT_EQ(dialog->CustomColors, PresetLines());

  // The user edits two boxes: those come back as plain colours, the others as they were.
  std::vector<ColorRef> edited = driver->LastColorDialog()->custom;
  edited[1] = 0x00010203;
  edited[15] = 0x00ABCDEF;
  driver->AnswerNextColorDialog({0x00000000u, edited});
  ASSERT_TRUE(dialog->Execute());
  std::vector<std::string> expected = PresetLines();
  expected[1] = "ColorB=010203";
  expected[15] = "ColorP=ABCDEF";
  EXPECT_EQ(dialog->CustomColors, expected);
  EXPECT_EQ(dialog->Color, 0u);

  // Offered again at the next opening.
  driver->AnswerNextColorDialog({});
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(driver->LastColorDialog()->custom[1], 0x00010203u);
}

// The neutral part of Execute: the custom colour lines, the flags and the write-back.
class RecordingColorDialog final : public tk::ColorDialog {
 public:
  bool answer = true;
  ColorRef chosen = 0;
  std::array<std::uint32_t, 16> returned{};
  ColorRef initial = 0;
  std::array<std::uint32_t, 16> received{};
  std::uint32_t flags = 0;

 protected:
  bool Run(ColorRef& color, std::array<std::uint32_t, 16>& custom, std::uint32_t f) override {
    initial = color;
    received = custom;
    flags = f;
    if (!answer) return false;
    color = chosen;
    custom = returned;
    return true;
  }
  ColorRef Resolve(TColor color) const override {
    return IsSystemColor(color) ? 0x00C0FFEE : color;
  }
};

TEST(ColorDialogExecute, ReadsTheCustomColourLines) {
  RecordingColorDialog dialog;
  dialog.Color = clBtnFace;
  dialog.CustomColors = {"colora=8000000F", "ColorB=dafee7", "ColorC",        "ColorD=",
                         "ColorF=FFFFFFFF", "ColorB=111111", "ColorZ=123456", " ColorG=123456"};
  dialog.answer = false;
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.initial, 0x00C0FFEEu);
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

  dialog.CustomColors = {"ColorE=1=2"};
  EXPECT_THROW(dialog.Execute(), EConvertError);
}

TEST(ColorDialogExecute, FlagsFollowTheOptions) {
  struct Case {
    std::uint8_t options;
    std::uint32_t flags;
  };
  const Case cases[] = {
      {0, 0x11},
      {tk::cdFullOpen | tk::cdShowHelp | tk::cdAnyColor, 0x11B},
      {tk::cdPreventFullOpen, 0x15},
      {tk::cdSolidColor, 0x91},
      {0x1F, 0x19F},
  };
  for (const Case& c : cases) {
    RecordingColorDialog dialog;
    dialog.Options = c.options;
    dialog.answer = false;
    dialog.Execute();
    EXPECT_EQ(dialog.flags, c.flags) << int(c.options);
  }
}

TEST(ColorDialogExecute, OkWritesTheColoursBackInPlaceOrAppended) {
  RecordingColorDialog dialog;
  dialog.Color = 0x00123456;
  dialog.CustomColors = {"x=1", "colorb=DAFEE7", "ColorA=8000000F"};
  dialog.chosen = 0x000000FF;
  for (int i = 0; i < 16; ++i) dialog.returned[i] = 0x00010101u * static_cast<unsigned>(i);
  dialog.returned[0] = 0x8000000F;
  dialog.returned[3] = 0xFFFFFFFF;
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.initial, 0x00123456u);
  EXPECT_EQ(dialog.Color, 0x000000FFu);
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

// Qt's colour dialog keeps its custom colours in a settings file of Qt's own; the program
// writes no file but its own settings file. A child process with its own home and
// configuration folders opens and confirms the dialog with edited custom colours; nothing may
// appear in those folders.
TEST(QtSettingsFiles, ColorDialogWritesNoFile) {
  const auto driver = CreateDriver();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("config")));
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("VERMANDOL_COLOR_DIALOG_CHILD"), QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=QtSettingsFiles.ChildConfirmsAColorDialog")});
  ASSERT_TRUE(child.waitForFinished(30000));
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  EXPECT_TRUE(child.readAllStandardOutput().contains("[  PASSED  ] 1 test"));

  std::vector<std::string> entries;
  const QDir root(home.path());
  QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) entries.push_back(root.relativeFilePath(it.next()).toStdString());
  EXPECT_EQ(entries, std::vector<std::string>{"config"});
}

TEST(QtSettingsFiles, ChildConfirmsAColorDialog) {
  if (!qEnvironmentVariableIsSet("VERMANDOL_COLOR_DIALOG_CHILD")) {
    GTEST_SKIP() << "run by ColorDialogWritesNoFile in a process of its own";
  }
  auto driver = CreateDriver();
  auto form = driver->Toolkit().CreateForm();
  auto dialog = driver->Toolkit().CreateColorDialog(*form);
  dialog->CustomColors = PresetLines();
  driver->ShowAndActivate(*form);
  driver->AnswerNextColorDialog({0x00112233u, std::vector<ColorRef>(16, 0x00445566u)});
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->CustomColors[0], "ColorA=445566");
  form.reset();
  driver.reset();
}

}  // namespace
}  // namespace vermandol::test

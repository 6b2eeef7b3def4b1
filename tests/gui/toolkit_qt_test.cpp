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
#include <string>
#include <vector>

#include "driver.h"
#include "runtime/clock.h"
#include "runtime/cp1252.h"
#include "runtime/exceptions.h"
#include "toolkit/control_rules.h"
#include "toolkit/qt/qt_access.h"
#include "toolkit/qt/qt_overlay.h"
#include "toolkit/qt/qt_pictures.h"
#include "toolkit/qt/qt_support.h"
#include "toolkit_fixture.h"

namespace vermandol::test {
namespace {

using tk::qt::WidgetOf;

constexpr int kWait = 5000;

std::string Cp(std::string_view utf8) { return Utf8ToCp1252(utf8); }

class QtToolkitTest : public ToolkitFixture {};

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

// For a while after the program places the window, a position that the window system reports
// is one from before the request and is undone; after that, a move is the user's and stays.
TEST_F(QtToolkitTest, AMoveRightAfterThePlacingIsUndoneALaterOneIsTheUsers) {
  const StoppedClock clock;
  driver->ShowAndActivate(*form);
  form->SetLeft(40);
  driver->ProcessEvents();
  QWindow* native = WidgetOf(*form)->windowHandle();
  native->setFramePosition(QPoint(70, native->framePosition().y()));
  driver->ProcessEvents();
  EXPECT_EQ(form->Left(), 40);

  Clock::Advance(std::chrono::milliseconds(500));
  native->setFramePosition(QPoint(90, native->framePosition().y()));
  driver->ProcessEvents();
  EXPECT_EQ(form->Left(), 90);
  // The program's next request keeps the user's position.
  form->SetTop(form->Top() + 10);
  driver->ProcessEvents();
  EXPECT_EQ(form->Left(), 90);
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
  IntroduceProgram(kit);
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
  const QImage glyph = tk::qt::PixmapOf(kPaletteButton).toImage();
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
  const QImage one = tk::qt::ImageOf(DrawPaletteButton(1), 1);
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
    const QImage image = tk::qt::ImageOf(DrawPaletteButton(c.factor), c.factor);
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

// A real message box takes the focus and gives it back, without enter or exit events.
TEST_F(QtToolkitTest, AMessageBoxGivesTheFocusBackWithoutEvents) {
  driver->ShowAndActivate(*form);
  events.clear();
  kit.SetMessageBoxHook(nullptr);
  bool boxSeen = false;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxSeen = true;
      box->accept();
    }
  });
  kit.ShowMessage({"message", "", tk::MessageIcon::Information});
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
    events.emplace_back("activate");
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

TEST_F(QtToolkitTest, RunShowsTheFormAndReturnsWhenItCloses) {
  int closes = 0;
  form->OnClose = [&] { ++closes; };
  form->OnActivate = [&] { QTimer::singleShot(0, [&] { driver->CloseByUser(*form); }); };
  EXPECT_EQ(kit.Run(*form), 0);
  EXPECT_EQ(closes, 1);
}

TEST_F(QtToolkitTest, OnlyEditsAndListsTakeTheFocus) {
  for (QWidget* neverFocused :
       {WidgetOf(*panel), WidgetOf(*button), WidgetOf(*label), WidgetOf(*image)}) {
    EXPECT_EQ(neverFocused->focusPolicy(), Qt::NoFocus);
  }
  EXPECT_FALSE(qobject_cast<QComboBox*>(WidgetOf(*list))->isEditable());
}

// A key that has no Windows key code, such as an accented letter's on this keyboard, goes down
// as 0 and still types its character.
TEST_F(QtToolkitTest, AKeyWithoutAWindowsCodeGoesDownAsZero) {
  std::vector<std::uint16_t> downs;
  edit1->OnKeyDown = [&](std::uint16_t& key, tk::ShiftState) { downs.push_back(key); };
  ShowAndFocusEdit1();
  driver->TypeChar('\xE9');
  EXPECT_EQ(downs, std::vector<std::uint16_t>{0});
  EXPECT_EQ(edit1->Text(), "\xE9");
}

// The loupe's window: its picture 1:1 in device pixels at the factor of its monitor, placed to
// the device pixel Qt's own pixels reach, never active, and clicks go through it.
TEST_F(QtToolkitTest, AnOverlayShowsItsPictureOneToOneAndTakesNoInput) {
  ShowAndFocusEdit1();
  auto overlay = kit.CreateOverlay();
  const qreal factor = QGuiApplication::primaryScreen()->devicePixelRatio();
  EXPECT_DOUBLE_EQ(overlay->FactorAt(10, 10), factor);
  tk::PixelImage picture{37, 23, false, {}};
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 6) << 16 |
                               static_cast<std::uint32_t>(y * 11) << 8 | 0x40u);
  EXPECT_EQ(overlay->Covered(), (tk::Form::Rect{}));
  overlay->SetPicture(picture);
  overlay->Place(301, 203);
  driver->ProcessEvents();
  const tk::Form::Rect covered = overlay->Covered();
  // At a fractional factor, within a device pixel of the place asked for, never smaller.
  EXPECT_LE(std::abs(covered.left - 301), factor == 1.0 ? 0 : 1);
  EXPECT_LE(std::abs(covered.top - 203), factor == 1.0 ? 0 : 1);
  EXPECT_GE(covered.width, picture.width);
  EXPECT_LE(covered.width, picture.width + 1);
  EXPECT_GE(covered.height, picture.height);

  QWidget* window = static_cast<tk::qt::QtOverlay&>(*overlay).Widget();
  EXPECT_TRUE(window->windowFlags() & Qt::WindowTransparentForInput);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_EQ(window->windowType(), Qt::ToolTip);
  EXPECT_TRUE(WidgetOf(*form)->isActiveWindow());
  EXPECT_TRUE(edit1->Focused());
  const QImage shown = window->grab().toImage();
  ASSERT_GE(shown.width(), picture.width);
  int wrong = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      wrong += shown.pixel(x, y) != picture.pixels[y * picture.width + x] ? 1 : 0;
  EXPECT_EQ(wrong, 0);

  overlay->Hide();
  EXPECT_EQ(overlay->Covered(), (tk::Form::Rect{}));
}

TEST_F(QtToolkitTest, SelectAllSelectsInTheWidgetAndCopyUsesTheSystemClipboard) {
  edit2->SetText(Cp("#0C05C8 é"));
  edit2->SelectAll();
  edit2->CopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("#0C05C8 é"));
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

TEST_F(QtToolkitTest, LabelSizesItselfToItsCaptionInItsFont) {
  const QFontMetrics metrics(WidgetOf(*label)->font());
  label->SetCaption("X Y ");
  EXPECT_EQ(label->Width(), metrics.horizontalAdvance(QStringLiteral("X Y ")));
  EXPECT_EQ(label->Height(), metrics.height());
  label->SetFont({"Arial", -16, clNavy});
  label->SetBounds(35, 147, 24, 18);
  EXPECT_EQ(label->Width(), QFontMetrics(WidgetOf(*label)->font()).horizontalAdvance("X Y "));
}

TEST_F(QtToolkitTest, FontsMapToMetricCompatibleFacesByPixelHeight) {
  form->SetFont({"MS Sans Serif", -11, clWindowText});
  EXPECT_EQ(WidgetOf(*panel)->font().family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(WidgetOf(*panel)->font().pixelSize(), 11);

  edit1->SetFont({"Arial", -16, clWindowText});
  const QFont font = WidgetOf(*edit1)->font();
  EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(font.pixelSize(), 16);
  EXPECT_FALSE(font.bold());
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
}

TEST_F(QtToolkitTest, SystemColoursArePaintedFromThePalette) {
  form->SetColor(clBtnFace);
  panel->SetColor(clActiveBorder);
  driver->ShowAndActivate(*form);
  const QPalette palette = QGuiApplication::palette();
  EXPECT_EQ(driver->PaintedColor(*form), tk::qt::ToColorRef(palette.color(QPalette::Button)));
  EXPECT_EQ(driver->PaintedColor(*panel), tk::qt::ToColorRef(palette.color(QPalette::Mid)));
  EXPECT_EQ(driver->PaintedColor(*edit1), tk::qt::ToColorRef(palette.color(QPalette::Base)));
  EXPECT_EQ(driver->PaintedColor(*list), tk::qt::ToColorRef(palette.color(QPalette::Base)));
}

TEST_F(QtToolkitTest, HintsAreToolTipsOnlyWhereSet) {
  panel->SetHint(Cp("couleur récupérée après 2 secondes d'immobilité   "));
  EXPECT_EQ(WidgetOf(*panel)->toolTip(),
            QString::fromUtf8("couleur récupérée après 2 secondes d'immobilité   "));
  EXPECT_TRUE(WidgetOf(*edit1)->toolTip().isEmpty());
  panel->SetHint("");
  EXPECT_TRUE(WidgetOf(*panel)->toolTip().isEmpty());
}

TEST_F(QtToolkitTest, ClipboardIsTheSystemOne) {
  kit.GetClipboard().SetText(Cp("255,128,  0 ou #FF8000 é"));
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("255,128,  0 ou #FF8000 é"));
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
      EXPECT_EQ(error.Message(), tk::kClipboardError);
    }
  }
  EXPECT_EQ(clipboard.Text(), "before");
  tk::qt::SetClipboardUnavailable(kit, false);
}

// System colours and "no colour" among the custom colours are shown resolved.
TEST_F(QtToolkitTest, ColorDialogShowsSystemAndEmptyCustomColoursResolved) {
  auto dialog = kit.CreateColorDialog(*form);
  dialog->CustomColors = {"ColorA=8000000F", "ColorP="};
  driver->ShowAndActivate(*form);

  driver->AnswerNextColorDialog({});
  EXPECT_FALSE(dialog->Execute());
  const auto seen = driver->LastColorDialog();
  ASSERT_TRUE(seen.has_value());
  ASSERT_EQ(seen->custom.size(), 16u);
  EXPECT_EQ(seen->custom[0],
            tk::qt::ToColorRef(QGuiApplication::palette().color(QPalette::Button)));
  EXPECT_EQ(seen->custom[15], 0xFFFFFFu);
  EXPECT_EQ(dialog->CustomColors[1], "ColorP=");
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

// The child half of ColorDialogWritesNoFile. It is registered only in the process that test
// starts, so that no run lists it as a test of its own that is always skipped.
class ChildConfirmsAColorDialog : public ::testing::Test {
  void TestBody() override {
    auto driver = CreateDriver();
    auto form = driver->Toolkit().CreateForm();
    auto dialog = driver->Toolkit().CreateColorDialog(*form);
    dialog->CustomColors = {"ColorA=8000000F", "ColorB=DAFEE7"};
    driver->ShowAndActivate(*form);
    driver->AnswerNextColorDialog({0x00112233u, std::vector<ColorRef>(16, 0x00445566u)});
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->CustomColors[0], "ColorA=445566");
    form.reset();
    driver.reset();
  }
};

// The factory gives the fixture as a plain test, the fixture of every other test of the suite.
[[maybe_unused]] const bool kColorDialogChildRegistered =
    qEnvironmentVariableIsSet("VERMANDOL_COLOR_DIALOG_CHILD") &&
    ::testing::RegisterTest(
        "QtSettingsFiles", "ChildConfirmsAColorDialog", nullptr, nullptr, __FILE__, __LINE__,
        []() -> ::testing::Test* { return new ChildConfirmsAColorDialog; }) != nullptr;

}  // namespace
}  // namespace vermandol::test

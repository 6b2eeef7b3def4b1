#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <string>

#include "driver.h"
#include "toolkit/qt/qt_access.h"
#include "toolkit_fixture.h"

// After Qt's and gtest's: Xlib's macros (None, Bool, Status) clash with names in their headers.
#include <X11/Xlib.h>

// The Qt form's outer rectangle in device pixels, at the desktop's factor (CTest runs the suite
// at 1, 1.25, 1.5, 1.75 and 2), on Qt's offscreen platform and on an X server with a window
// manager (the same suite, with VERMANDOL_TEST_X_SERVER set; see form_geometry_main.cpp).
namespace vermandol {

void PrintTo(const DeviceRect& r, std::ostream* os) {
  *os << r.left << "," << r.top << " " << r.width << " x " << r.height;
}

namespace test {
namespace {

using tk::qt::WidgetOf;

class FormGeometryTest : public ToolkitFixture {
 protected:
  double Factor() { return driver->Factor(*form); }
  int Device(int layout) { return DeviceLength(layout, Factor()); }

  // Until the window system has reported on every request: what the form reads then is what
  // the server has, the window manager's word included.
  void Settle() {
    EXPECT_TRUE(driver->WaitFor([&] { return !tk::qt::GeometryInFlight(*form); }))
        << "the window system did not report on the last request";
    driver->ProcessEvents();
  }

  DeviceRect Outer() { return form->OuterRect(); }
};

// Left and Top are taken as they are asked, at every residue of the factor (at 1.5 a place of
// the form 3k + 1 has no place in Qt's own pixels); Width and Height are the layout's by the
// factor. Each change leaves the other sides where they are, before the first showing and
// after it, and the frame keeps its sides.
TEST_F(FormGeometryTest, EachSideReadsBackExactlyBeforeAndAfterTheShowing) {
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    const DevicePoint frame{form->ClientOrigin().x - form->Left(),
                            form->ClientOrigin().y - form->Top()};
    for (int residue = 0; residue < 7; ++residue) {
      SCOPED_TRACE("residue " + std::to_string(residue));
      form->SetLeft(70 + residue);
      form->SetTop(41 + 2 * residue);
      Settle();
      EXPECT_EQ(Outer(), (DeviceRect{70 + residue, 41 + 2 * residue, Device(320), Device(240)}));
    }
    for (const int height : {148, 330, 297, 149}) {
      SCOPED_TRACE("height " + std::to_string(height));
      form->SetHeight(height);
      Settle();
      EXPECT_EQ(Outer(), (DeviceRect{76, 53, Device(320), Device(height)}));
      EXPECT_EQ(form->LayoutHeight(), height);
    }
    for (const int width : {296, 297}) {
      SCOPED_TRACE("width " + std::to_string(width));
      form->SetWidth(width);
      Settle();
      EXPECT_EQ(Outer(), (DeviceRect{76, 53, Device(width), Device(149)}));
    }
    form->SetPlace({70, 41});
    form->Resize({320, 240});
    Settle();
    EXPECT_EQ(Outer(), (DeviceRect{70, 41, Device(320), Device(240)}));
    EXPECT_EQ(form->ClientOrigin(), (DevicePoint{70 + frame.x, 41 + frame.y}));
  };
  check("before the first showing");
  driver->ShowAndActivate(*form);
  Settle();
  check("shown");
}

// The frame comes when the window is first shown: the outer rectangle asked for stays, and the
// client area takes what the frame leaves inside it.
TEST_F(FormGeometryTest, TheFrameTakesItsRoomFromTheClientArea) {
  form->SetLeft(362);
  form->SetTop(37);
  form->SetWidth(296);
  form->SetHeight(374);
  EXPECT_EQ(form->ClientOrigin(), (DevicePoint{362, 37}));
  driver->ShowAndActivate(*form);
  Settle();
  EXPECT_EQ(Outer(), (DeviceRect{362, 37, Device(296), Device(374)}));
  const DevicePoint client = form->ClientOrigin();
  EXPECT_GT(client.y, 37) << "a title bar";
  EXPECT_GE(client.x, 362);
  // Qt lays the controls out in the client area, which is the rest in its own pixels.
  const QWidget* window = WidgetOf(*form);
  EXPECT_NEAR(window->width() * Factor(), Device(296) - 2 * (client.x - 362), 2 * Factor());
}

// A height changed back and forth at a place of each residue never moves the window.
TEST_F(FormGeometryTest, AHeightChangeNeverMovesTheWindow) {
  driver->ShowAndActivate(*form);
  for (int residue = 0; residue < 7; ++residue) {
    const DevicePoint place{301 + residue, 201 + 3 * residue};
    SCOPED_TRACE("at " + std::to_string(place.x) + "," + std::to_string(place.y));
    form->SetPlace(place);
    Settle();
    for (int round = 0; round < 3; ++round) {
      for (const int height : {148, 330}) {
        form->SetHeight(height);
        Settle();
        EXPECT_EQ(Outer(), DeviceRect::At(place, {Device(320), Device(height)}));
      }
    }
  }
}

// The user moves the window's frame to a place of the screen: through the window manager, as
// a pager or a drag does (_NET_MOVERESIZE_WINDOW), on X11; through Qt alone otherwise.
void MoveByTheUser(tk::Form& form, DevicePoint to, QPoint logical) {
  if (!tk::qt::PlacedByX11(form)) {
    WidgetOf(form)->windowHandle()->setFramePosition(logical);
    return;
  }
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = static_cast<Window>(form.NativeHandle());
  message.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
  message.xclient.format = 32;
  // North-west gravity (the frame's corner), x and y given, asked by the user.
  message.xclient.data.l[0] = 1 | (1 << 8) | (1 << 9) | (2 << 12);
  message.xclient.data.l[1] = to.x;
  message.xclient.data.l[2] = to.y;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XCloseDisplay(display);
}

// A move that is not the program's (the user's, through the window manager) is where the
// window stands from then on, and the program's next change keeps it. The X server reports it
// in device pixels; Qt alone only in its own, the nearest to them.
TEST_F(FormGeometryTest, AMoveOfTheUsersStays) {
  driver->ShowAndActivate(*form);
  Settle();
  const DevicePoint asked{Device(90), Device(60)};
  MoveByTheUser(*form, asked, QPoint(90, 60));
  const int slack = tk::qt::PlacedByX11(*form) ? 0 : 1;
  const auto near = [&](DevicePoint at) {
    return std::abs(at.x - asked.x) <= slack && std::abs(at.y - asked.y) <= slack;
  };
  EXPECT_TRUE(driver->WaitFor([&] { return near(Outer().TopLeft()); }))
      << "at " << Outer().left << "," << Outer().top;
  const DevicePoint moved = Outer().TopLeft();
  form->SetHeight(148);
  Settle();
  EXPECT_EQ(Outer(), DeviceRect::At(moved, {Device(320), Device(148)}));
}

// A window manager that maximizes the window is obeyed: the form reads what it became, what
// the program asks meanwhile is kept, and the restore brings the window back as it was asked.
TEST_F(FormGeometryTest, AMaximizedFormIsTheWindowManagersUntilRestored) {
  driver->ShowAndActivate(*form);
  Settle();
  const DeviceRect normal = Outer();
  QWidget* window = WidgetOf(*form);

  window->setWindowState(Qt::WindowMaximized);
  ASSERT_TRUE(driver->WaitFor([&] { return Outer().width > normal.width; }));
  driver->ProcessEvents();
  const DeviceRect maximized = Outer();
  form->SetHeight(148);
  form->SetLeft(20);
  driver->ProcessEvents();
  EXPECT_TRUE(window->isMaximized());
  EXPECT_EQ(Outer(), maximized);

  window->setWindowState(Qt::WindowNoState);
  const DeviceRect restored{20, normal.top, normal.width, Device(148)};
  EXPECT_TRUE(driver->WaitFor([&] { return Outer() == restored; }))
      << "restored to " << ::testing::PrintToString(Outer());
}

}  // namespace
}  // namespace test
}  // namespace vermandol

/*
 * Runs the X11 platform against a private X server and checks a few parts of it on plain values.
 * The main fixture starts one server per suite, points DISPLAY at it and makes a new painter and a
 * new platform for each test. The test draws, or moves the cursor, on the painter's connection and
 * syncs; the platform then has to see the result through its own calls. The topmost tests add a
 * window and need a window manager, and the depth tests start a server for each depth. Where the
 * server or a tool is missing, a test is skipped or fails.
 */
#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, Status) clash with names in its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/wlroots/keysym_keys.h"
#include "platform/x11/true_color.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_platform.h"
#include "runtime/clock.h"
#include "runtime/cp1252.h"
#include "runtime/exceptions.h"
#include "scoped_env.h"
#include "unit_helpers.h"
#include "x_server.h"

namespace vermandol::os {

// GoogleTest finds these through the argument's namespace, so they have to stand outside the
// unnamed one.
void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

namespace {

using vermandol::testing::Await;
using vermandol::testing::XServer;

// Colours are compared as text so that a failure is readable. The suffix keeps CLR_INVALID apart
// from a real colour with the same three bytes.
std::string Hex(ColorRef c) {
  char text[32];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%s", GetRed(c), GetGreen(c), GetBlue(c),
                c == CLR_INVALID ? " (CLR_INVALID)" : "");
  return text;
}

// Paints with the test's own connection and waits until the server has done it.
class Painter {
 public:
  // Null when the server cannot be reached. Fill does not check for that, so users look at Get()
  // first.
  explicit Painter(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}
  ~Painter() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }
  Display* Get() const { return m_display; }

  // Fills a rectangle of the root window; returns the colour the server really used.
  ColorRef Fill(ColorRef rgb, const Rect& rect) {
    XColor colour{};
    // X channels are 16 bits wide; times 257 repeats the byte, so 0x12 becomes 0x1212 and 0xFF the
    // full 0xFFFF.
    colour.red = static_cast<unsigned short>(GetRed(rgb) * 257);
    colour.green = static_cast<unsigned short>(GetGreen(rgb) * 257);
    colour.blue = static_cast<unsigned short>(GetBlue(rgb) * 257);
    const int screen = DefaultScreen(m_display);
    // Writes back the pixel value and also the colour the server could really give, which at a low
    // depth may differ from the one asked for.
    XAllocColor(m_display, DefaultColormap(m_display, screen), &colour);
    GC gc = XCreateGC(m_display, RootWindow(m_display, screen), 0, nullptr);
    XSetForeground(m_display, gc, colour.pixel);
    XFillRectangle(m_display, RootWindow(m_display, screen), gc, rect.left, rect.top,
                   static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
    XFreeGC(m_display, gc);
    // Without waiting here, a read over another connection could still find the old pixels.
    XSync(m_display, False);
    return MakeColorRef(colour.red >> 8, colour.green >> 8, colour.blue >> 8);
  }

 private:
  Display* m_display;
};

using test::ScopedEnv;

class X11PlatformTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  static void SetUpTestSuite() {
    s_server = new XServer;
    // After a failed start `s_started` stays false and SetUp keeps the tests from running; a
    // missing window manager holds up only the topmost tests.
    if (!s_server->Start(kWidth, kHeight, 24)) return;
    s_started = true;
    s_windowManager = s_server->StartWindowManager();
  }
  static void TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
  }

  void SetUp() override {
    if (!s_started) SKIP_OR_FAIL_UNDER_CI("Xvfb is not available");
    // Has to be set before the platform is created, which takes its display from the environment.
    m_display = std::make_unique<ScopedEnv>("DISPLAY", s_server->Name().c_str());
    m_painter = std::make_unique<Painter>(s_server->Name());
    ASSERT_NE(m_painter->Get(), nullptr);
    m_platform = CreateNativePlatform();
  }

  static inline XServer* s_server = nullptr;
  static inline bool s_started = false;
  static inline bool s_windowManager = false;
  // Neither a Wayland session of the developer's desktop nor its display leaks in.
  ScopedEnv m_noWayland{"WAYLAND_DISPLAY", nullptr};
  ScopedEnv m_noSessionType{"XDG_SESSION_TYPE", nullptr};
  // Members are destroyed in reverse order, so the platform and the painter go before the DISPLAY
  // setting they were made under.
  std::unique_ptr<ScopedEnv> m_display;
  std::unique_ptr<Painter> m_painter;
  std::unique_ptr<Platform> m_platform;
};

TEST_F(X11PlatformTest, ReadsThePaintedColourOfEachPixel) {
  // The background goes first, since later fills cover it.
  const ColorRef background =
      m_painter->Fill(MakeColorRef(0x12, 0x34, 0x56), {0, 0, kWidth, kHeight});
  const ColorRef corner = m_painter->Fill(MakeColorRef(0xAB, 0xCD, 0xEF), {600, 440, 40, 40});
  // A single pixel, so that its neighbours (1, 0) and (0, 1) expose a read that is off by one.
  const ColorRef origin = m_painter->Fill(MakeColorRef(0xFE, 0xDC, 0xBA), {0, 0, 1, 1});
  ASSERT_EQ(Hex(background), "#123456");

  struct Case {
    Point at;
    ColorRef expected;
  };
  // (599, 479) and (600, 440) lie on either side of the corner's left edge.
  const std::vector<Case> cases = {
      {{0, 0}, origin},
      {{1, 0}, background},
      {{0, 1}, background},
      {{320, 240}, background},
      {{599, 479}, background},
      {{600, 440}, corner},
      {{kWidth - 1, kHeight - 1}, corner},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Hex(m_platform->ReadScreenPixel(c.at.x, c.at.y)), Hex(c.expected))
        << "at " << ::testing::PrintToString(c.at);
}

TEST_F(X11PlatformTest, PointsWithoutAPixelReadAsInvalidAndEndNothing) {
  m_painter->Fill(MakeColorRef(0x12, 0x34, 0x56), {0, 0, kWidth, kHeight});
  // X carries coordinates in 16 bits: 65536 + 5 cut to that size is 5, which would read a valid
  // pixel.
  const std::vector<Point> outside = {
      {-1, 0},      {0, -1},      {kWidth, 0},  {0, kHeight},   {kWidth, kHeight}, {INT_MAX, 0},
      {0, INT_MAX}, {INT_MIN, 0}, {0, INT_MIN}, {65536 + 5, 5}, {5, 65536 + 5},    {-65536 + 5, 5},
  };
  for (const auto& p : outside)
    EXPECT_EQ(Hex(m_platform->ReadScreenPixel(p.x, p.y)), Hex(CLR_INVALID))
        << "at " << ::testing::PrintToString(p);
  // The very pixel a wrapped coordinate would have hit; it also shows that the connection has
  // survived the bad points.
  EXPECT_EQ(Hex(m_platform->ReadScreenPixel(5, 5)), "#123456");
}

TEST_F(X11PlatformTest, ReadsARectangleInOneGoAndNothingBeyondTheScreen) {
  const ColorRef background =
      m_painter->Fill(MakeColorRef(0x12, 0x34, 0x56), {0, 0, kWidth, kHeight});
  const ColorRef corner =
      m_painter->Fill(MakeColorRef(0xAB, 0xCD, 0xEF), {kWidth - 2, kHeight - 2, 2, 2});
  const ColorRef origin = m_painter->Fill(MakeColorRef(0xFE, 0xDC, 0xBA), {0, 0, 1, 1});
  const ColorRef X = CLR_INVALID;
  // The result goes row by row and has a place for each pixel asked for: {-1, -1, 3, 2} gives
  // three invalid ones for row -1, then one invalid, the origin and the background for row 0.
  // INT_MAX - 1 + 2 does not fit an int, so a right edge computed that way would overflow. A width
  // of 0 gives an empty list.
  const struct {
    Rect rect;
    std::vector<ColorRef> expected;
  } cases[] = {
      {{-1, -1, 3, 2}, {X, X, X, X, origin, background}},
      {{kWidth - 2, kHeight - 1, 3, 2}, {corner, corner, X, X, X, X}},
      {{kWidth, 0, 2, 1}, {X, X}},
      {{INT_MAX - 1, INT_MIN, 2, 1}, {X, X}},
      {{5, 5, 0, 3}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> read, expected;
    for (const ColorRef colour : m_platform->ReadScreenRect(c.rect)) read.push_back(Hex(colour));
    for (const ColorRef colour : c.expected) expected.push_back(Hex(colour));
    EXPECT_EQ(read, expected) << c.rect.left << "," << c.rect.top;
  }
}

TEST(VirtualKeyOfKeysym, TheSessionsKeysOnBothKeyboards) {
  // Arrows and Enter give the same key from either pad, but plus and minus stay apart: 0x6B and
  // 0x6D on the keypad, 0xBB and 0xBD on the main keys. Keys without a use, such as F1 beside F2,
  // give 0.
  const struct {
    unsigned long keysym;
    std::uint16_t key;
  } cases[] = {{XK_Left, 0x25},    {XK_KP_Left, 0x25}, {XK_Up, 0x26},       {XK_Right, 0x27},
               {XK_KP_Down, 0x28}, {XK_Return, 0x0D},  {XK_KP_Enter, 0x0D}, {XK_space, 0x20},
               {XK_Escape, 0x1B},  {XK_F2, 0x71},      {XK_KP_Add, 0x6B},   {XK_KP_Subtract, 0x6D},
               {XK_plus, 0xBB},    {XK_minus, 0xBD},   {XK_a, 0},           {XK_F1, 0}};
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.key) << c.keysym;
}

TEST_F(X11PlatformTest, MovesTheCursorAndReadsItBack) {
  struct Case {
    Point requested;
    Point expected;  // the server keeps the cursor on the screen
  };
  // Each axis stops at its own edge: (660, 7) becomes (639, 7).
  const std::vector<Case> cases = {
      {{100, 200}, {100, 200}},
      {{0, 0}, {0, 0}},
      {{kWidth - 1, kHeight - 1}, {kWidth - 1, kHeight - 1}},
      {{-50, 5}, {0, 5}},
      {{kWidth + 20, 7}, {kWidth - 1, 7}},
      // Beyond 16 bits a wrapped coordinate would land inside the screen.
      {{65536 + 100, 10}, {kWidth - 1, 10}},
      {{10, -65536 + 100}, {10, 0}},
  };
  for (const auto& c : cases) {
    m_platform->SetCursorPos(c.requested.x, c.requested.y);
    EXPECT_EQ(m_platform->CursorPos(), c.expected) << ::testing::PrintToString(c.requested);
    // Starts off the screen, so that a point left untouched cannot pass for an answer.
    Point p{-1, -1};
    EXPECT_TRUE(m_platform->GetCursorPos(p));
    EXPECT_EQ(p, c.expected) << ::testing::PrintToString(c.requested);
  }
}

TEST_F(X11PlatformTest, CursorMovedByTheUserIsSeenByTheNextSample) {
  Display* d = m_painter->Get();
  const auto userMoves = [&](int x, int y) {
    // With no source window and the root as destination, x and y are absolute. The sync makes sure
    // that the move has happened before the platform asks.
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
    XSync(d, False);
  };
  Point p;
  // Leaves an earlier answer behind, which the move below makes out of date.
  m_platform->CursorPos();
  m_platform->ReadScreenPixel(0, 0);
  userMoves(200, 100);
  EXPECT_EQ(m_platform->CursorPos(), (Point{200, 100})) << "after a pixel read";

  // Over the window a tick asks twice and reads no pixel; the next tick must ask afresh.
  m_platform->ReadScreenPixel(0, 0);
  m_platform->CursorPos();
  m_platform->GetCursorPos(p);
  userMoves(300, 50);
  EXPECT_TRUE(m_platform->GetCursorPos(p));
  EXPECT_EQ(p, (Point{300, 50})) << "at the third ask";
}

// The second ask of a tick takes the first one's answer only while it is fresh.
TEST_F(X11PlatformTest, CursorAnswerServesTheNextAskForTwoMilliseconds) {
  Display* d = m_painter->Get();
  const auto userMoves = [&](int x, int y) {
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
    XSync(d, False);
  };
  // Time moves only through Clock::Advance here, so the limit is tested without sleeping.
  const StoppedClock clock;
  struct Case {
    int elapsedMs;
    Point seen;
  };
  // The first ask gets (10, 10), then the cursor goes to (20, 20). At 0 and 1 ms the second ask
  // still gets the first answer; at 2 ms that is too old and the new position shows.
  for (const Case& c : {Case{0, {10, 10}}, Case{1, {10, 10}}, Case{2, {20, 20}}}) {
    userMoves(10, 10);
    // After a pixel read the next ask has to be answered afresh, as the test above checks; this
    // keeps the rounds of the loop apart.
    m_platform->ReadScreenPixel(0, 0);
    EXPECT_EQ(m_platform->CursorPos(), (Point{10, 10}));
    userMoves(20, 20);
    Clock::Advance(std::chrono::milliseconds(c.elapsedMs));
    Point p;
    EXPECT_TRUE(m_platform->GetCursorPos(p));
    EXPECT_EQ(p, c.seen) << c.elapsedMs << " ms later";
  }
}

TEST_F(X11PlatformTest, ScreenIsTheMainDisplayAndCanBeSampled) {
  EXPECT_EQ(m_platform->PrimaryMonitor(), (Rect{0, 0, kWidth, kHeight}));
  EXPECT_EQ(m_platform->UnavailableReason(), "");
}

TEST_F(X11PlatformTest, MainDisplayIsThePrimaryMonitorWithItsOrigin) {
  if (!XServer::Installed("xrandr")) SKIP_OR_FAIL_UNDER_CI("xrandr is not installed");
  struct Case {
    // Each geometry is width/mm x height/mm + x + y. The star marks the primary monitor and is
    // quoted against the shell; `none` ties the monitor to no output.
    const char* layout;  // two monitors on the one screen, the second one primary
    Rect primary;
  };
  const Case cases[] = {
      {"xrandr --setmonitor one 440/100x480/100+0+0 none && "
       "xrandr --setmonitor '*two' 200/100x480/100+440+0 none",
       {440, 0, 200, 480}},
      {"xrandr --setmonitor one 640/100x200/100+0+0 none && "
       "xrandr --setmonitor '*two' 300/100x280/100+100+200 none",
       {100, 200, 300, 280}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_EQ(std::system(c.layout), 0);
    // Taken while the layout stands. The server is shared, so the monitors have to be gone again
    // before the next case and the check after the loop.
    const Rect primary = m_platform->PrimaryMonitor();
    std::system("xrandr --delmonitor one; xrandr --delmonitor two");
    EXPECT_EQ(primary, c.primary);
  }
  // The same platform object has to notice the change, so it cannot keep its first answer.
  EXPECT_EQ(m_platform->PrimaryMonitor(), (Rect{0, 0, kWidth, kHeight}));
}

// A window without the property has no state set, so the answer is then false.
bool HasState(Display* display, Window window, const char* name) {
  const Atom wanted = XInternAtom(display, name, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length 64 counts 32-bit units, so up to 64 atoms are read. Xlib returns 32-bit items as an
  // array of long, the size of an Atom, which is why the cast below also holds on 64-bit systems.
  XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False,
                     XA_ATOM, &type, &format, &count, &after, &data);
  bool found = false;
  for (unsigned long i = 0; data != nullptr && i < count; ++i)
    found = found || reinterpret_cast<Atom*>(data)[i] == wanted;
  if (data != nullptr) XFree(data);
  return found;
}

// IsViewable also needs the ancestors to be mapped, so a window inside a frame that is not yet
// shown does not count.
bool IsShown(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

class X11TopmostTest : public X11PlatformTest {
 protected:
  void SetUp() override {
    X11PlatformTest::SetUp();
    // A skip or a failed ASSERT leaves only the base SetUp, so it has to be looked for here before
    // the painter is used.
    if (IsSkipped() || HasFatalFailure()) return;
    if (!s_windowManager) SKIP_OR_FAIL_UNDER_CI("openbox is not available");
    Display* d = m_painter->Get();
    m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 100, 80, 0, 0, 0);
    XSelectInput(d, m_window, StructureNotifyMask | PropertyChangeMask);
    // The window has to exist on the server before the platform names it over another connection.
    XSync(d, False);
  }
  void TearDown() override {
    // Still 0 when SetUp stopped early. The painter is alive here, since members are destroyed
    // after TearDown.
    if (m_window != 0) XDestroyWindow(m_painter->Get(), m_window);
  }
  Window m_window = 0;
};

TEST_F(X11TopmostTest, MappedWindowIsRaisedAboveOthers) {
  Display* d = m_painter->Get();
  XMapWindow(d, m_window);
  ASSERT_TRUE(Await(d, [&] { return IsShown(d, m_window); }));
  // Rules out a window manager that puts the window above by itself, so that the change below is
  // due to SetTopmost.
  ASSERT_FALSE(HasState(d, m_window, "_NET_WM_STATE_ABOVE"));
  m_platform->SetTopmost(m_window);
  EXPECT_TRUE(Await(d, [&] { return HasState(d, m_window, "_NET_WM_STATE_ABOVE"); }));
}

// By the window manager conventions a client sets the state itself on an unmapped window, but has
// to ask the window manager once it is mapped. This test covers the first situation, the one above
// the second.
TEST_F(X11TopmostTest, WindowMadeTopmostBeforeItIsShownIsAboveOnceMapped) {
  Display* d = m_painter->Get();
  m_platform->SetTopmost(m_window);
  XMapWindow(d, m_window);
  ASSERT_TRUE(Await(d, [&] { return IsShown(d, m_window); }));
  EXPECT_TRUE(Await(d, [&] { return HasState(d, m_window, "_NET_WM_STATE_ABOVE"); }));
}

TEST_F(X11PlatformTest, UnknownWindowEndsNothing) {
  // Xlib's default handler would end the process on the BadWindow error.
  m_platform->SetTopmost(0x7FFFFFF);
  // X errors arrive late; by the time CursorPos has its reply, the one from the bad window has
  // come in.
  m_platform->SetCursorPos(3, 4);
  EXPECT_EQ(m_platform->CursorPos(), (Point{3, 4}));
}

// The desktop's caret timeout, in seconds, comes from its XSETTINGS manager as GTK reads it;
// without a manager, or once it has gone, there is none.
TEST_F(X11PlatformTest, TheCaretTimeoutIsTheSettingsManagersOne) {
  EXPECT_EQ(m_platform->CaretBlinkTimeout(), std::nullopt) << "no manager";
  const std::string name = "Net/CursorBlinkTimeout";
  // Least significant byte first, one integer setting of 7 seconds.
  std::vector<unsigned char> property = {
      0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, static_cast<unsigned char>(name.size()), 0};
  // The bytes above are the byte order, serial 1 and a count of 1, then type 0 for an integer and
  // the length of the name.
  property.insert(property.end(), name.begin(), name.end());
  // Names are padded to a multiple of four: 22 characters get 2 more bytes. The outer % 4 keeps a
  // name that already fits from getting four.
  property.resize(property.size() + (4 - name.size() % 4) % 4);
  // The serial of the setting's last change, then its value.
  property.insert(property.end(), {1, 0, 0, 0, 7, 0, 0, 0});
  Display* d = m_painter->Get();
  const Window manager = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom settings = XInternAtom(d, "_XSETTINGS_SETTINGS", False);
  XChangeProperty(d, manager, settings, settings, 8, PropModeReplace, property.data(),
                  static_cast<int>(property.size()));
  // Taken after the property is written, so whoever finds an owner also finds its settings.
  XSetSelectionOwner(d, XInternAtom(d, "_XSETTINGS_S0", False), manager, CurrentTime);
  XSync(d, False);
  EXPECT_EQ(m_platform->CaretBlinkTimeout(), std::chrono::milliseconds(7000));
  // The server drops a selection when its owner window is destroyed, so no manager is left to be
  // found.
  XDestroyWindow(d, manager);
  XSync(d, False);
  EXPECT_EQ(m_platform->CaretBlinkTimeout(), std::nullopt) << "the manager has gone";
}

TEST(X11PlatformWithoutDisplayTest, SaysWhyAndReadsNothing) {
  ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv noSessionType("XDG_SESSION_TYPE", nullptr);
  struct Case {
    const char* display;
    std::string mentions;
  };
  // Once no display name at all, once a name that no server answers to. 0xAB and 0xBB are the
  // French quotation marks in Cp1252; the space after the first one also ends its hex escape.
  for (const Case& c : {Case{nullptr, "DISPLAY"}, Case{":59999", "\xAB :59999 \xBB"}}) {
    ScopedEnv env("DISPLAY", c.display);
    auto platform = CreateNativePlatform();
    EXPECT_NE(platform->UnavailableReason().find(c.mentions), std::string::npos)
        << platform->UnavailableReason();
    try {
      platform->CursorPos();
      ADD_FAILURE() << "CursorPos raised nothing";
    } catch (const EWin32Error& error) {
      // What failed, in French, rather than the Win32 text.
      EXPECT_EQ(error.Message(),
                Utf8ToCp1252("La position de la souris est illisible : pas d'affichage X11"));
    }
    Point p;
    EXPECT_FALSE(platform->GetCursorPos(p));
    EXPECT_EQ(platform->ReadScreenPixel(0, 0), CLR_INVALID);
    EXPECT_EQ(platform->PrimaryMonitor(), (Rect{0, 0, 0, 0}));
    // The calls without a result have to return quietly, though there is no display to act on.
    platform->SetCursorPos(1, 1);
    platform->SetTopmost(42);
    EXPECT_EQ(platform->CaretBlinkTimeout(), std::nullopt);
  }
}

TEST_F(X11PlatformTest, WaylandSessionIsReported) {
  struct Case {
    const char* sessionType;
    const char* waylandDisplay;
  };
  // Either variable alone is enough to mark a Wayland session, so each is tested with the other
  // one unset.
  for (const Case& c : {Case{nullptr, "wayland-0"}, Case{"wayland", nullptr}}) {
    ScopedEnv type("XDG_SESSION_TYPE", c.sessionType);
    ScopedEnv wayland("WAYLAND_DISPLAY", c.waylandDisplay);
    // Alone, X11 cannot read a Wayland session's pixels and says so.
    EXPECT_NE(CreateX11Platform(false)->UnavailableReason().find("Wayland"), std::string::npos)
        << (c.sessionType ? c.sessionType : c.waylandDisplay);
    // Serving only the window beside the Wayland platform, it refuses nothing.
    EXPECT_EQ(CreateX11Platform(true)->UnavailableReason(), "");
  }
  ScopedEnv x11("XDG_SESSION_TYPE", "x11");
  EXPECT_EQ(CreateNativePlatform()->UnavailableReason(), "");
  EXPECT_EQ(CreateX11Platform(false)->UnavailableReason(), "");
}

// A TrueColor pixel read through the visual's masks, without a server: narrow, wide and missing
// channels, and a channel in the pixel's top bits.
TEST(X11TrueColorTest, EachChannelReadsItsBitsAsEightBits) {
  // The top eight bits of an unsigned long, whose size depends on the system: with 64 bits the
  // shift is 56.
  constexpr unsigned long kTopByte = 0xFFul << (sizeof(unsigned long) * CHAR_BIT - 8);
  struct Case {
    const char* name;
    unsigned long red, green, blue;  // the visual's masks
    unsigned long pixel;
    ColorRef expected;
  };
  // A narrow channel has to fill the range: 16 of 31 is 131.6 of 255, hence 0x84, where a mere
  // shift by 3 would give 0x80. A wide one keeps its top eight bits: 0x200 >> 2 is 0x80 and 0x1FF
  // >> 2 is 0x7F. In the last case scaling by the whole mask would give 0xFE instead of 0xFF.
  const Case cases[] = {
      {"24 bits", 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, MakeColorRef(0x12, 0x34, 0x56)},
      {"BGR order", 0x0000FF, 0x00FF00, 0xFF0000, 0x123456, MakeColorRef(0x56, 0x34, 0x12)},
      // 5, 6 and 5 bits: 16/31, 32/63 and 30/31 of full scale.
      {"16 bits", 0xF800, 0x07E0, 0x001F, (16ul << 11) | (32ul << 5) | 30,
       MakeColorRef(0x84, 0x82, 0xF7)},
      {"16 bits white", 0xF800, 0x07E0, 0x001F, 0xFFFF, MakeColorRef(0xFF, 0xFF, 0xFF)},
      {"30 bits", 0x3FF00000, 0x000FFC00, 0x000003FF, (0x3FFul << 20) | (0x200ul << 10) | 0x1FF,
       MakeColorRef(0xFF, 0x80, 0x7F)},
      {"other bits ignored", 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000ul | 0x010203,
       MakeColorRef(0x01, 0x02, 0x03)},
      {"no red bits", 0, 0x00FF00, 0x0000FF, 0xFFFFFF, MakeColorRef(0, 0xFF, 0xFF)},
      {"no bits at all", 0, 0, 0, 0xFFFFFF, MakeColorRef(0, 0, 0)},
      {"red in the top byte", kTopByte, 0x00FF00, 0x0000FF, kTopByte | 0x3456,
       MakeColorRef(0xFF, 0x34, 0x56)},
      {"red fills the pixel", ~0ul, 0, 0, kTopByte, MakeColorRef(0xFF, 0, 0)},
  };
  for (const Case& c : cases) {
    const TrueColorChannels channels{PixelChannel(c.red), PixelChannel(c.green),
                                     PixelChannel(c.blue)};
    EXPECT_EQ(Hex(channels.ColourOf(c.pixel)), Hex(c.expected)) << c.name;
  }
}

// Other depths: channels narrower than 8 bits, and a colour map instead of channel masks.
class X11PixelDepthTest : public ::testing::TestWithParam<int> {};

TEST_P(X11PixelDepthTest, ReadsTheColourTheServerShows) {
  // A server has one depth from its start, so each depth needs its own. Declared first, it
  // outlives the painter and the platform.
  XServer server;
  if (!server.Start(64, 48, GetParam())) SKIP_OR_FAIL_UNDER_CI("Xvfb is not available");
  ScopedEnv display("DISPLAY", server.Name().c_str());
  Painter painter(server.Name());
  ASSERT_NE(painter.Get(), nullptr);
  auto platform = CreateNativePlatform();
  const int colours[][3] = {{0x12, 0x34, 0x56}, {0xFF, 0x80, 0x00}, {0xFF, 0xFF, 0xFF}, {0, 0, 0}};
  for (const auto& rgb : colours) {
    // Compared with the colour the server gave and not with the one asked for, which 16 or 8 bits
    // may be unable to hold.
    const ColorRef shown = painter.Fill(MakeColorRef(rgb[0], rgb[1], rgb[2]), {0, 0, 64, 48});
    EXPECT_EQ(Hex(platform->ReadScreenPixel(63, 47)), Hex(shown))
        << Hex(MakeColorRef(rgb[0], rgb[1], rgb[2]));
  }
}

// The depth of 24 is covered by the fixture above. GoogleTest allows only letters, digits and
// underscores in these names, hence "16bit" and "8bit".
INSTANTIATE_TEST_SUITE_P(Depths, X11PixelDepthTest, ::testing::Values(16, 8),
                         [](const auto& p) { return std::to_string(p.param) + "bit"; });

}  // namespace
}  // namespace vermandol::os

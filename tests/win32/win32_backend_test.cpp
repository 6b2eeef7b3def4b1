#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "runtime/cp1252.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"
#include "toolkit/control_rules.h"
#include "toolkit/win32/win32_toolkit.h"

// The Win32 platform and the behaviours of the Win32 toolkit that the window's tests cannot see
// through the driver: the real screen, hints under real input, a clipboard that another window
// holds.
namespace vermandol {
namespace {

using tk::win32::WindowOf;

// Delivers messages until the condition holds; false after ten seconds.
bool PumpUntil(const std::function<bool()>& condition) {
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// A topmost window painted in one colour, above whatever the display shows there; it counts
// the clicks it receives.
class Swatch {
 public:
  Swatch(int x, int y, int size, COLORREF colour) : m_brush(CreateSolidBrush(colour)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Swatch::WndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = m_brush;
    wc.lpszClassName = L"VermandolTestSwatch";
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
    RegisterClassExW(&wc);
    m_window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, x,
                               y, size, size, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(m_window, SW_SHOWNOACTIVATE);
    UpdateWindow(m_window);
  }
  ~Swatch() {
    DestroyWindow(m_window);
    DeleteObject(m_brush);
  }
  HWND Window() const { return m_window; }
  int Clicks() const { return m_clicks; }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Swatch*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const bool click =
        message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    if (self != nullptr && click) ++self->m_clicks;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  HBRUSH m_brush;
  HWND m_window = nullptr;
  int m_clicks = 0;
};

TEST(Win32Platform, ReadsTheScreenAndNothingBeyondIt) {
  auto platform = os::CreateNativePlatform();
  EXPECT_EQ(platform->UnavailableReason(), "");
  const COLORREF colour = RGB(0x12, 0xAB, 0x34);
  Swatch swatch(20, 30, 40, colour);
  EXPECT_TRUE(PumpUntil([&] { return platform->ReadScreenPixel(40, 50) == colour; }))
      << FormatHex(platform->ReadScreenPixel(40, 50), 6);

  const os::Rect monitor = platform->PrimaryMonitor();
  EXPECT_EQ(monitor.left, 0);
  EXPECT_EQ(monitor.top, 0);
  const os::Size screen{monitor.width, monitor.height};
  ASSERT_GT(screen.width, 0);
  ASSERT_GT(screen.height, 0);
  const os::Point beyond[] = {{screen.width, 0},
                              {0, screen.height},
                              {-1, 0},
                              {0, -1},
                              {screen.width * 2, screen.height * 2}};
  for (const os::Point& p : beyond) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(platform->ReadScreenPixel(p.x, p.y), CLR_INVALID);
  }

  // A rectangle in one read, row by row, with nothing for the pixels beyond the screen.
  EXPECT_EQ(platform->ReadScreenRect({38, 48, 3, 2}), std::vector<ColorRef>(6, colour));
  const ColorRef first = platform->ReadScreenPixel(0, 0);
  const ColorRef last = platform->ReadScreenPixel(screen.width - 1, screen.height - 1);
  EXPECT_EQ(platform->ReadScreenRect({-1, -1, 2, 2}),
            (std::vector<ColorRef>{CLR_INVALID, CLR_INVALID, CLR_INVALID, first}));
  EXPECT_EQ(platform->ReadScreenRect({screen.width - 1, screen.height - 1, 2, 1}),
            (std::vector<ColorRef>{last, CLR_INVALID}));
}

TEST(Win32Platform, MovesAndReadsTheCursor) {
  auto platform = os::CreateNativePlatform();
  for (const os::Point target : {os::Point{37, 41}, os::Point{3, 2}}) {
    platform->SetCursorPos(target.x, target.y);
    EXPECT_TRUE(PumpUntil([&] { return platform->CursorPos() == target; }));
    os::Point read;
    EXPECT_TRUE(platform->GetCursorPos(read));
    EXPECT_EQ(read, target);
  }
}

// Controls with hints exist before the creation handler makes the window topmost; no window of
// theirs may keep the form from becoming topmost.
TEST(Win32Platform, PutsTheWindowAboveTheOthers) {
  auto platform = os::CreateNativePlatform();
  tk::win32::Win32Toolkit toolkit;
  auto form = toolkit.CreateForm();
  auto panel = toolkit.CreatePanel(*form);
  panel->SetHint(" copie dans le presse-papier ");
  const HWND window = WindowOf(*form);
  ASSERT_EQ((GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST), 0);
  platform->SetTopmost(form->NativeHandle());
  EXPECT_NE((GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST), 0);
}

// Real input through the system's queue, as the mouse and the keyboard send it.
void MoveMouse(POINT to) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(to.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(to.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(input));
}

// A press and a release of one button, by SendInput's flags for the two.
struct ButtonFlags {
  DWORD down;
  DWORD up;
};
constexpr ButtonFlags kLeftButton{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
constexpr ButtonFlags kRightButton{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP};

void Click(ButtonFlags button = kLeftButton) {
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = button.down;
  inputs[1].mi.dwFlags = button.up;
  SendInput(2, inputs, sizeof(INPUT));
}

void KeyEvent(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(INPUT));
}

void TypeKey(WORD key) {
  KeyEvent(key, false);
  KeyEvent(key, true);
}

void TurnWheel(int delta) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.mouseData = static_cast<DWORD>(delta);
  input.mi.dwFlags = MOUSEEVENTF_WHEEL;
  SendInput(1, &input, sizeof(INPUT));
}

HWND ShownHint() {
  const HWND box = FindWindowA("VermandolHint", nullptr);
  return box != nullptr && IsWindowVisible(box) ? box : nullptr;
}

// What Windows itself makes of Windows-1252 bytes: the characters the system must be handed.
std::wstring SystemWide(const std::string& cp1252) {
  std::wstring wide(cp1252.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(1252, 0, cp1252.data(), static_cast<int>(cp1252.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  return wide;
}

// A window's text as the system holds it.
std::wstring WideText(HWND window) {
  std::wstring text(1024, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// A shown form whose one control lies under the mouse, resting there until its hint shows.
class HintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_form = m_toolkit.CreateForm();
    m_form->SetPlace({100, 100});
    m_form->Resize({400, 300});
    m_toolkit.ShowForm(*m_form);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == WindowOf(*m_form); }));
  }

  // Rests the mouse on the control at `client` and waits for the hint; the box's rectangle.
  RECT RestUntilHint(tk::Control& control, POINT client) {
    POINT away{5, 5};
    ClientToScreen(WindowOf(*m_form), &away);
    MoveMouse(away);
    POINT on = client;
    ClientToScreen(WindowOf(*m_form), &on);
    MoveMouse(on);
    RECT box{};
    const bool shown = PumpUntil([&] { return ShownHint() != nullptr; });
    EXPECT_TRUE(shown) << "no hint over the control";
    if (shown) GetWindowRect(ShownHint(), &box);
    EXPECT_EQ(WindowFromPoint(on), WindowOf(control));
    return box;
  }

  tk::win32::Win32Toolkit m_toolkit;
  std::unique_ptr<tk::Form> m_form;
};

// The box below the mouse overlaps the same big panel: a click on the box is the panel's click,
// and the form stays the active window.
TEST_F(HintTest, ClickOnTheHintReachesTheControlUnderIt) {
  auto panel = m_toolkit.CreatePanel(*m_form);
  panel->SetBounds(10, 10, 300, 200);
  const std::string hint = Utf8ToCp1252(" couleur récupérée après 2 secondes d'immobilité ");
  panel->SetHint(hint);
  int clicks = 0;
  panel->OnClick = [&] { ++clicks; };

  const RECT box = RestUntilHint(*panel, {40, 30});
  EXPECT_EQ(WideText(ShownHint()), SystemWide(hint));
  EXPECT_EQ(GetForegroundWindow(), WindowOf(*m_form));
  EXPECT_NE((GetWindowLongPtrA(ShownHint(), GWL_EXSTYLE) & WS_EX_TOPMOST), 0);
  MoveMouse({box.left + 4, box.top + 4});
  Click();
  EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
  EXPECT_EQ(ShownHint(), nullptr);
  EXPECT_EQ(GetActiveWindow(), WindowOf(*m_form));
}

TEST_F(HintTest, KeyHidesTheHintAndReachesTheFocusedField) {
  auto edit = m_toolkit.CreateEdit(*m_form);
  edit->SetBounds(10, 10, 200, 26);
  edit->SetHint("    zone de saisie possible   ENTREE pour valider  ");
  edit->SetFocus();

  RestUntilHint(*edit, {60, 12});
  TypeKey('7');
  EXPECT_TRUE(PumpUntil([&] { return edit->Text() == "7"; })) << edit->Text();
  EXPECT_EQ(ShownHint(), nullptr);
  EXPECT_EQ(GetActiveWindow(), WindowOf(*m_form));
}

// The pointer's own moves are told as they happen, while they are followed.
TEST(Win32Platform, FollowsThePointersMoves) {
  auto platform = os::CreateNativePlatform();
  std::vector<os::Point> moves;
  ASSERT_TRUE(platform->FollowPointer([&](os::Point p) { moves.push_back(p); }));
  for (const POINT to : {POINT{200, 150}, POINT{203, 149}}) {
    MoveMouse(to);
    EXPECT_TRUE(PumpUntil([&] {
      return !moves.empty() && moves.back() == os::Point{to.x, to.y};
    })) << to.x
        << "," << to.y;
  }
  platform->FollowPointer({});
  const std::size_t told = moves.size();
  MoveMouse({250, 250});
  EXPECT_TRUE(PumpUntil([&] { return platform->CursorPos() == os::Point{250, 250}; }));
  EXPECT_EQ(moves.size(), told);
}

// A form with a field that has the focus, shown and active.
class ActiveForm : public ::testing::Test {
 protected:
  void SetUp() override {
    form = toolkit.CreateForm();
    form->SetPlace({600, 100});
    form->Resize({300, 200});
    edit = toolkit.CreateEdit(*form);
    edit->SetBounds(10, 10, 200, 26);
    toolkit.ShowForm(*form);
    edit->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == WindowOf(*form); }));
  }

  tk::win32::Win32Toolkit toolkit;
  std::unique_ptr<tk::Form> form;
  std::unique_ptr<tk::Edit> edit;
  std::unique_ptr<os::Platform> platform = os::CreateNativePlatform();
};

// A pick session's input: every key with the character it types and the state of Shift, the
// left button and the wheel, none of which reaches a window, nor do the other buttons. A key
// held before the session is let go of as usual, and once the input is given back the keys and
// the clicks reach the windows again.
TEST_F(ActiveForm, APickSessionTakesTheKeysTheButtonsAndTheWheel) {
  Swatch below(100, 100, 100, RGB(0x20, 0x40, 0x60));
  MoveMouse({150, 150});

  std::vector<std::string> seen;
  os::SessionInput input;
  input.keyDown = [&](std::uint16_t key, char typed, bool shift) {
    seen.push_back(std::to_string(key) + (typed != 0 ? std::string(":") + typed : "") +
                   (shift ? "+shift" : ""));
  };
  input.leftClick = [&] { seen.emplace_back("click"); };
  input.wheel = [&](int notches) { seen.push_back("wheel " + std::to_string(notches)); };
  ASSERT_TRUE(platform->TakeInput(input));

  struct Row {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> seen;
  };
  const auto shifted = [](WORD key) {
    return [key] {
      KeyEvent(VK_SHIFT, false);
      TypeKey(key);
      KeyEvent(VK_SHIFT, true);
    };
  };
  const Row rows[] = {
      {"an arrow", [] { TypeKey(VK_RIGHT); }, {"39"}},
      {"Shift with an arrow", shifted(VK_DOWN), {"16+shift", "40+shift"}},
      {"Enter and Escape", [] { TypeKey(VK_RETURN), TypeKey(VK_ESCAPE); }, {"13", "27"}},
      {"a letter", [] { TypeKey('A'); }, {"65:a"}},
      {"the main keyboard's +", shifted(VK_OEM_PLUS), {"16+shift", "187:++shift"}},
      {"the keypad's -", [] { TypeKey(VK_SUBTRACT); }, {"109:-"}},
      {"a click", [] { Click(); }, {"click"}},
      {"another button", [] { Click(kRightButton); }, {}},
      {"a notch away", [] { TurnWheel(WHEEL_DELTA); }, {"wheel 1"}},
      {"two halves of a notch back",
       [] { TurnWheel(-WHEEL_DELTA / 2), TurnWheel(-WHEEL_DELTA / 2); },
       {"wheel -1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    seen.clear();
    row.act();
    EXPECT_TRUE(PumpUntil([&] { return seen.size() >= row.seen.size(); }));
    EXPECT_EQ(seen, row.seen);
  }
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(below.Clicks(), 0);

  // Held down before the session, repeated and let go of during it: the system's all along,
  // so that it does not stay down.
  platform->ReleaseInput();
  KeyEvent(VK_CONTROL, false);
  ASSERT_TRUE(PumpUntil([] { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }));
  ASSERT_TRUE(platform->TakeInput(input));
  seen.clear();
  KeyEvent(VK_CONTROL, false);
  KeyEvent(VK_CONTROL, true);
  EXPECT_TRUE(PumpUntil([] { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0; }));
  TypeKey(VK_LEFT);
  EXPECT_TRUE(PumpUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<std::string>{"37"});

  platform->ReleaseInput();
  TypeKey('7');
  EXPECT_TRUE(PumpUntil([&] { return edit->Text() == "7"; })) << edit->Text();
  Click();
  EXPECT_TRUE(PumpUntil([&] { return below.Clicks() == 1; }));
}

// The loupe's window on the real screen.
class OverlayTest : public ActiveForm {
 protected:
  void SetUp() override {
    ActiveForm::SetUp();
    overlay = toolkit.CreateOverlay();
    window = tk::win32::WindowOf(*overlay);
    ASSERT_NE(window, nullptr);
  }

  // A picture whose every pixel differs from its neighbours.
  static tk::PixelImage Picture(int width, int height) {
    tk::PixelImage picture{width, height, false, {}};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        picture.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 6) << 16 |
                                 static_cast<std::uint32_t>(y * 11) << 8 | 0x40u);
    return picture;
  }

  std::unique_ptr<tk::Overlay> overlay;
  HWND window = nullptr;
};

DWORD SystemBuild() {
  using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto call = reinterpret_cast<RtlGetVersionCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return call != nullptr && call(&version) == 0 ? version.dwBuildNumber : 0;
}

// A popup above every window, never active, without a task-bar entry and not layered; its
// picture read back from the screen pixel for pixel where it was placed.
TEST_F(OverlayTest, ShowsItsPicturePixelForPixelAboveAllWithoutTheActivation) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_THICKFRAME), static_cast<DWORD>(WS_POPUP));
  for (const DWORD bit : {WS_EX_TOPMOST, WS_EX_TOOLWINDOW, WS_EX_NOACTIVATE})
    EXPECT_NE(exStyle & bit, 0u) << std::hex << bit;
  EXPECT_EQ(exStyle & WS_EX_LAYERED, 0u);
  EXPECT_EQ(overlay->Covered(), (tk::Form::Rect{}));

  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  EXPECT_DOUBLE_EQ(overlay->FactorAt(10, 10), dpi / 96.0);

  const tk::PixelImage picture = Picture(37, 23);
  overlay->SetPicture(picture);
  overlay->Place(301, 203);
  overlay->Settle();
  EXPECT_EQ(overlay->Covered(), (tk::Form::Rect{301, 203, 37, 23}));
  EXPECT_TRUE(IsWindowVisible(window));
  std::vector<ColorRef> expected;
  for (const std::uint32_t pixel : picture.pixels)
    expected.push_back(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
  EXPECT_TRUE(PumpUntil([&] { return platform->ReadScreenRect({301, 203, 37, 23}) == expected; }));
  EXPECT_EQ(GetForegroundWindow(), WindowOf(*form));
  EXPECT_TRUE(edit->Focused());

  overlay->Hide();
  EXPECT_EQ(overlay->Covered(), (tk::Form::Rect{}));
  EXPECT_FALSE(IsWindowVisible(window));

  // Windows 10 2004 and later leave it out of screen capture; wine refuses to.
  const tk::win32::CaptureExclusion exclusion = tk::win32::CaptureExclusionOf(*overlay);
  DWORD affinity = WDA_NONE;
  GetWindowDisplayAffinity(window, &affinity);
  if (SystemBuild() < 19041) {
    EXPECT_EQ(exclusion, tk::win32::CaptureExclusion::NotOffered);
  } else {
    EXPECT_NE(exclusion, tk::win32::CaptureExclusion::NotOffered);
    EXPECT_EQ(exclusion == tk::win32::CaptureExclusion::Granted,
              affinity == WDA_EXCLUDEFROMCAPTURE);
  }
  EXPECT_EQ(affinity == WDA_NONE, exclusion != tk::win32::CaptureExclusion::Granted);
}

// A click where it stands reaches the window below: it steps aside until it is placed again.
TEST_F(OverlayTest, AClickOverItReachesTheWindowBelow) {
  Swatch below(280, 180, 100, RGB(0x20, 0x40, 0x60));
  overlay->SetPicture(Picture(40, 40));
  overlay->Place(300, 200);
  MoveMouse({320, 220});
  ASSERT_TRUE(PumpUntil([] {
    POINT p{};
    return GetCursorPos(&p) && p.x == 320 && p.y == 220;
  }));
  Click();
  EXPECT_TRUE(PumpUntil([&] { return below.Clicks() == 1; }));
  EXPECT_EQ(overlay->Covered(), (tk::Form::Rect{}));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_NE(GetForegroundWindow(), window);

  overlay->Place(300, 200);
  EXPECT_EQ(overlay->Covered(), (tk::Form::Rect{300, 200, 40, 40}));
}

TEST(Win32Toolkit, LaterControlsLieAboveEarlierOnes) {
  tk::win32::Win32Toolkit toolkit;
  auto form = toolkit.CreateForm();
  auto below = toolkit.CreateImage(*form);
  auto above = toolkit.CreatePanel(*form);
  below->SetBounds(10, 10, 40, 40);
  above->SetBounds(30, 30, 40, 40);
  EXPECT_EQ(ChildWindowFromPointEx(WindowOf(*form), POINT{35, 35}, CWP_ALL), WindowOf(*above));
  EXPECT_EQ(ChildWindowFromPointEx(WindowOf(*form), POINT{15, 15}, CWP_ALL), WindowOf(*below));
}

TEST(Win32Toolkit, PanelHasARaisedOnePixelBevelAroundItsColour) {
  tk::win32::Win32Toolkit toolkit;
  auto form = toolkit.CreateForm();
  auto panel = toolkit.CreatePanel(*form);
  panel->SetBounds(0, 0, 20, 10);
  panel->SetColor(0x00505050);
  panel->SetBorderWidth(3);

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 10);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageA(WindowOf(*panel), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(GetPixel(dc, 19, 9), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0x50, 0x50, 0x50));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// A window moved onto a monitor of another DPI: the system's rectangle, then the controls, their
// fonts and the sizes set later at the new DPI, while the handlers keep seeing layout pixels.
struct DpiChange {
  int dpi;
  RECT panel;  // the panel at 2, 80, 110 x 29 in the layout: left, top, right, bottom
  int compactHeight;
};

void PrintTo(const DpiChange& change, std::ostream* out) { *out << change.dpi << "dpi"; }

class DpiChangeTest : public testing::TestWithParam<DpiChange> {};

TEST_P(DpiChangeTest, LaysTheWindowOutAgainAtTheNewDpi) {
  const DpiChange& change = GetParam();
  tk::win32::Win32Toolkit toolkit;
  auto form = toolkit.CreateForm();
  form->SetPlace({0, 0});
  form->Resize({296, 330});
  auto panel = toolkit.CreatePanel(*form);
  panel->SetBounds(2, 80, 110, 29);
  auto label = toolkit.CreateLabel(*form);
  label->SetFont({"Arial", -16, clNavy});
  label->SetCaption("X,Y :   960,  540");
  label->SetBounds(35, 147, 24, 18);
  const int labelWidth = label->Width();
  int moveX = -1;
  int moveY = -1;
  form->OnMouseMove = [&](tk::ShiftState, LocalPoint at) {
    moveX = at.x;
    moveY = at.y;
  };
  const HWND window = WindowOf(*form);

  RECT suggested{100, 50, 100 + 296 * change.dpi / 96, 50 + 330 * change.dpi / 96};
  SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(change.dpi, change.dpi),
               reinterpret_cast<LPARAM>(&suggested));

  EXPECT_EQ(form->Left(), 100);
  EXPECT_EQ(form->Top(), 50);
  EXPECT_EQ(form->Width(), suggested.right - suggested.left);
  RECT placed{};
  GetWindowRect(WindowOf(*panel), &placed);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, change.panel.left);
  EXPECT_EQ(placed.top, change.panel.top);
  EXPECT_EQ(placed.right, change.panel.right);
  EXPECT_EQ(placed.bottom, change.panel.bottom);
  EXPECT_EQ(panel->Width(), 110);
  // The label's text is measured again in its font at the new DPI; what it reads back stays
  // the layout's.
  GetWindowRect(WindowOf(*label), &placed);
  EXPECT_NEAR(placed.right - placed.left, labelWidth * change.dpi / 96.0, labelWidth / 10.0);
  EXPECT_EQ(label->Width(), labelWidth);

  form->SetHeight(148);
  EXPECT_EQ(form->Height(), change.compactHeight);
  EXPECT_EQ(form->Top(), 50);
  SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(200 * change.dpi / 96, 152 * change.dpi / 96));
  EXPECT_EQ(moveX, 200);
  EXPECT_EQ(moveY, 152);
}

INSTANTIATE_TEST_SUITE_P(Dpi, DpiChangeTest,
                         testing::Values(DpiChange{120, {3, 100, 3 + 138, 100 + 36}, 185},
                                         DpiChange{144, {3, 120, 3 + 165, 120 + 44}, 222},
                                         DpiChange{192, {4, 160, 4 + 220, 160 + 58}, 296}),
                         [](const testing::TestParamInfo<DpiChange>& row) {
                           return std::to_string(row.param.dpi);
                         });

// Windows stretches the rounded device size by the ratio of the two DPIs: from one fractional
// factor to another it misses the layout's size by a pixel (413 high at 120 dpi gives 496 at
// 144, not 495). The window answers with the layout's size before the change and takes it as
// the change comes, from monitor to monitor and through both views, while a size the user
// dragged becomes the layout's.
TEST(Win32Toolkit, DpiChangesKeepTheOuterSizeTheLayoutsStretched) {
  tk::win32::Win32Toolkit toolkit;
  auto form = toolkit.CreateForm();
  form->SetPlace({40, 30});
  form->Resize({296, 330});
  const HWND window = WindowOf(*form);
  int dpi = 96;
  // The system's rectangle for a window moved onto a monitor of `next` dpi.
  const auto change = [&](int next, LayoutSize layout) {
    SCOPED_TRACE(std::to_string(dpi) + " to " + std::to_string(next) + " dpi");
    const double factor = next / 96.0;
    const DeviceSize outer = tk::OuterDeviceSize(layout, factor);
    SIZE asked{MulDiv(form->Width(), next, dpi), MulDiv(form->Height(), next, dpi)};
    EXPECT_TRUE(SendMessageW(window, WM_GETDPISCALEDSIZE, next, reinterpret_cast<LPARAM>(&asked)));
    EXPECT_EQ(asked.cx, outer.width);
    EXPECT_EQ(asked.cy, outer.height);
    RECT suggested{form->Left() + 7, form->Top() + 5, 0, 0};
    suggested.right = suggested.left + MulDiv(form->Width(), next, dpi);
    suggested.bottom = suggested.top + MulDiv(form->Height(), next, dpi);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(next, next),
                 reinterpret_cast<LPARAM>(&suggested));
    dpi = next;
    const tk::Form::Rect rect = form->OuterRect();
    EXPECT_EQ((std::array<int, 4>{rect.left, rect.top, rect.width, rect.height}),
              (std::array<int, 4>{suggested.left, suggested.top, outer.width, outer.height}));
    EXPECT_EQ(form->LayoutHeight(), layout.height);
    // The compact view and back.
    form->SetHeight(148);
    EXPECT_EQ(form->Height(), DeviceLength(148, factor));
    EXPECT_EQ(form->LayoutHeight(), 148);
    form->SetHeight(layout.height);
    EXPECT_EQ(form->Height(), outer.height);
  };
  for (const int next : {120, 144, 168, 192, 120, 96}) change(next, {296, 330});

  // The user drags the frame to 300 x 350 layout pixels at 144 dpi.
  change(144, {296, 330});
  SetWindowPos(window, nullptr, 0, 0, 450, 525, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  change(192, {300, 350});
}

TEST(Win32Toolkit, ClipboardThatAnotherWindowHoldsCannotBeOpened) {
  tk::win32::Win32Toolkit toolkit;
  tk::Clipboard& clipboard = toolkit.GetClipboard();
  clipboard.SetText("#0C05C8");
  EXPECT_EQ(clipboard.Text(), "#0C05C8");
  // Windows-1252 bytes read back as set.
  clipboard.SetText(
      "\xE0 l'\xE9"
      "chelle");
  EXPECT_EQ(clipboard.Text(),
            "\xE0 l'\xE9"
            "chelle");

  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread holder([&] {
    const HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    if (OpenClipboard(window)) {
      held = true;
      while (!release) Sleep(1);
      CloseClipboard();
    }
    held = true;
    DestroyWindow(window);
  });
  while (!held) Sleep(1);
  for (const auto& use : std::initializer_list<std::function<void()>>{
           [&] { clipboard.SetText("#0C05C8;"); }, [&] { clipboard.Clear(); }}) {
    try {
      use();
      ADD_FAILURE() << "the clipboard opened";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Ne peut ouvrir le Presse-papiers");
    }
  }
  release = true;
  holder.join();
  EXPECT_EQ(clipboard.Text(),
            "\xE0 l'\xE9"
            "chelle");
}

// Whatever the system's code page, the program's texts reach the system as the characters they
// stand for, and read back as set: every byte that a text may hold, the ones that Windows-1252
// leaves undefined included.
TEST(Win32Text, TextsCrossTheBoundaryAsTheirCharacters) {
  std::string all;
  for (int b = 0x20; b < 0x100; ++b) all += static_cast<char>(b);
  const std::wstring wide = SystemWide(all);
  ASSERT_EQ(wide.size(), all.size());

  tk::win32::Win32Toolkit toolkit;
  auto form = toolkit.CreateForm();
  auto label = toolkit.CreateLabel(*form);
  auto panel = toolkit.CreatePanel(*form);
  auto edit = toolkit.CreateEdit(*form);
  auto list = toolkit.CreateComboBox(*form);
  form->SetCaption(all);
  label->SetCaption(all);
  panel->SetCaption(all);
  edit->SetText(all);
  list->SetItems({"100", all});
  EXPECT_EQ(WideText(WindowOf(*form)), wide) << "caption";
  EXPECT_EQ(WideText(WindowOf(*label)), wide) << "label";
  EXPECT_EQ(WideText(WindowOf(*panel)), wide) << "panel";
  EXPECT_EQ(WideText(WindowOf(*edit)), wide) << "edit";
  std::wstring item(wide.size() + 1, L'\0');
  item.resize(static_cast<std::size_t>(
      SendMessageW(WindowOf(*list), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item.data()))));
  EXPECT_EQ(item, wide) << "list item";
  EXPECT_EQ(form->Caption(), all);
  EXPECT_EQ(edit->Text(), all);
  EXPECT_EQ(list->ItemText(1), all);

  // Another program reads the clipboard as UTF-16; what it puts there reads back converted.
  toolkit.GetClipboard().SetText(all);
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::wstring held;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    held = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  EXPECT_EQ(held, wide) << "clipboard";
  EXPECT_EQ(toolkit.GetClipboard().Text(), all);
}

// A character typed on any keyboard reaches the field's handler as the program's texts hold it,
// '?' for one that Windows-1252 lacks; the field shows what the handler leaves.
TEST(Win32Text, TypedCharactersReachTheHandlerInWindows1252) {
  struct Row {
    const char* name;
    wchar_t typed;
    int replacement;  // what the handler makes of it: -1 leaves it, 0 discards it
    char seen;
    const wchar_t* shown;
  };
  const Row rows[] = {
      {"accented letter", L'\u00E9', -1, '\xE9', L"\u00E9"},
      {"euro sign", L'\u20AC', -1, '\x80', L"\u20AC"},
      {"Cyrillic letter, left", L'\u0439', -1, '?', L"\u0439"},
      {"Cyrillic letter, replaced", L'\u044E', ',', '?', L","},
      {"Greek letter, discarded", L'\u03B1', 0, '?', L""},
  };
  tk::win32::Win32Toolkit toolkit;
  auto form = toolkit.CreateForm();
  auto edit = toolkit.CreateEdit(*form);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    edit->SetText("");
    char seen = 0;
    edit->OnKeyPress = [&](char& key) {
      seen = key;
      if (row.replacement >= 0) key = static_cast<char>(row.replacement);
    };
    SendMessageW(WindowOf(*edit), WM_CHAR, row.typed, 1);
    EXPECT_EQ(seen, row.seen);
    EXPECT_EQ(WideText(WindowOf(*edit)), row.shown);
  }
}

}  // namespace
}  // namespace vermandol

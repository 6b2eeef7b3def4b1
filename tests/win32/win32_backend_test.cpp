#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"
#include "toolkit/win32/win32_toolkit.h"

// After the toolkit's header, which brings windows.h in the right order.
#include <commctrl.h>

// The Win32 platform and the behaviours of the Win32 toolkit that the window's tests cannot see
// through the driver: the real screen, tooltips, the system's message box, the timer under load,
// a clipboard that another window holds.
namespace vermandol {
namespace {

using tk::win32::WindowOf;

// Delivers messages until the condition holds; false after ten seconds.
bool PumpUntil(const std::function<bool()>& condition) {
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// A topmost window painted in one colour, above whatever the display shows there.
class Swatch {
 public:
  Swatch(int x, int y, int size, COLORREF colour) : m_brush(CreateSolidBrush(colour)) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = m_brush;
    wc.lpszClassName = "VermandolTestSwatch";
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
    RegisterClassExA(&wc);
    m_window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP, x,
                               y, size, size, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(m_window, SW_SHOWNOACTIVATE);
    UpdateWindow(m_window);
  }
  ~Swatch() {
    DestroyWindow(m_window);
    DeleteObject(m_brush);
  }
  HWND Window() const { return m_window; }

 private:
  HBRUSH m_brush;
  HWND m_window = nullptr;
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

TEST(Win32Platform, PutsTheWindowAboveTheOthers) {
  auto platform = os::CreateNativePlatform();
  tk::win32::Win32Toolkit toolkit;
  auto form = toolkit.CreateForm();
  const HWND window = WindowOf(*form);
  ASSERT_EQ((GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST), 0);
  platform->SetTopmost(form->NativeHandle());
  EXPECT_NE((GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST), 0);
}

// The tooltip window that the form owns, or nullptr.
HWND TooltipOf(HWND form) {
  struct Search {
    HWND owner;
    HWND found = nullptr;
  } search{form};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        char name[64] = {};
        GetClassNameA(window, name, sizeof(name));
        if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && GetWindow(window, GW_OWNER) == s->owner) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string ToolText(HWND tooltip, HWND form, HWND control) {
  char text[256] = {};
  TTTOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.hwnd = form;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  SendMessageA(tooltip, TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&tool));
  return text;
}

TEST(Win32Toolkit, HintsAreTooltipsOfTheControlsThatHaveOne) {
  tk::win32::Win32Toolkit toolkit;
  auto form = toolkit.CreateForm();
  auto panel = toolkit.CreatePanel(*form);
  auto label = toolkit.CreateLabel(*form);
  auto edit = toolkit.CreateEdit(*form);
  panel->SetHint(" copie dans le presse-papier ");
  edit->SetHint("    zone de saisie possible   ENTREE pour valider  ");
  label->SetHint("");

  const HWND tooltip = TooltipOf(WindowOf(*form));
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 2);
  EXPECT_EQ(ToolText(tooltip, WindowOf(*form), WindowOf(*panel)), " copie dans le presse-papier ");
  EXPECT_EQ(ToolText(tooltip, WindowOf(*form), WindowOf(*edit)),
            "    zone de saisie possible   ENTREE pour valider  ");

  edit->SetHint("");
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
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

// What a message box shows, read from its window while it is open.
struct BoxSeen {
  std::string caption;
  std::string text;
  bool errorIcon = false;
};

TEST(Win32Toolkit, ErrorDisplayIsAModalBoxWithTheErrorIconWhileTheTicksGoOn) {
  tk::win32::Win32Toolkit toolkit;
  toolkit.SetTitle("Vermandol");
  auto timer = toolkit.CreateTimer();
  int ticks = 0;
  BoxSeen seen;
  timer->OnTimer = [&] {
    if (++ticks != 3) return;
    // The box's own loop delivered these ticks; the third one reads the box and closes it,
    // as a test must: wine ignores MessageBoxTimeout's time limit.
    const HWND box = FindWindowA("#32770", "Vermandol");
    if (box == nullptr) return;
    char text[256] = {};
    GetWindowTextA(box, text, sizeof(text));
    seen.caption = text;
    GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
    seen.text = text;
    const auto icon = reinterpret_cast<HICON>(SendDlgItemMessageA(box, 1088, STM_GETICON, 0, 0));
    seen.errorIcon = icon != nullptr && icon == LoadIcon(nullptr, IDI_ERROR);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  timer->SetInterval(20);
  timer->SetEnabled(true);

  toolkit.ShowException(Exception("Le pixel ne peut pas \xEAtre lu"));

  EXPECT_GE(ticks, 3);
  EXPECT_EQ(seen.caption, "Vermandol");
  EXPECT_EQ(seen.text, "Le pixel ne peut pas \xEAtre lu.");
  EXPECT_TRUE(seen.errorIcon);
}

// Mouse moves over the window switch the timer on again and again; each must leave the running
// interval alone, or the tick would never come while the mouse moves.
TEST(Win32Toolkit, SwitchingOnARunningTimerKeepsItsInterval) {
  tk::win32::Win32Toolkit toolkit;
  auto sampling = toolkit.CreateTimer();
  auto moves = toolkit.CreateTimer();
  int samples = 0;
  sampling->OnTimer = [&] { ++samples; };
  moves->OnTimer = [&] { sampling->SetEnabled(true); };
  sampling->SetInterval(100);
  sampling->SetEnabled(true);
  moves->SetInterval(10);
  moves->SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return samples >= 3; }));
  EXPECT_TRUE(sampling->Enabled());

  sampling->SetEnabled(false);
  EXPECT_FALSE(sampling->Enabled());
  moves->SetEnabled(false);
}

TEST(Win32Toolkit, ClipboardThatAnotherWindowHoldsCannotBeOpened) {
  tk::win32::Win32Toolkit toolkit;
  tk::Clipboard& clipboard = toolkit.GetClipboard();
  clipboard.SetText("#0C05C8");
  EXPECT_EQ(clipboard.Text(), "#0C05C8");
  // Windows-1252 bytes go through CF_TEXT unchanged.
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

}  // namespace
}  // namespace vermandol

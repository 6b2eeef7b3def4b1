/*
 * Drives a toolkit's real Win32 windows on behalf of GUI tests, turning each simulated user action
 * into window messages and reading results back from windows, styles and pixels. Input is mostly
 * sent straight to the target window, so its handlers have run when the call returns, and
 * ProcessEvents then drains what they queued. Actions that must reach a dialog running its own
 * message loop are posted or started from a timer instead. Colour dialog answers are queued
 * beforehand, picked up when the dialog opens, and delivered through a global pointer to the
 * current driver. Waits poll while pumping messages and end at a deadline.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "driver.h"
#include "message_box_recorder.h"
#include "runtime/cp1252_win32.h"
#include "toolkit/win32/win32_dpi.h"
#include "toolkit/win32/win32_toolkit.h"

namespace vermandol::test {
namespace {

using tk::win32::ElementOf;
using tk::win32::WindowOf;

// Shared limit for the polling waits, so a state that never comes costs five seconds instead of
// hanging the test run.
constexpr ULONGLONG kWaitMilliseconds = 5000;

// Controls of the system colour dialog.
constexpr int kRedField = 0x2C2;
constexpr int kGreenField = 0x2C3;
constexpr int kBlueField = 0x2C4;
constexpr int kAddCustomButton = 0x2C8;
constexpr int kHelpButton = 0x40E;
constexpr UINT_PTR kAnswerTimer = 1;

// Holds modifier keys (and the key being pressed) down in the thread's keyboard state while
// the messages of one key stroke are sent, as GetKeyState would see them for a real key.
class HeldKeys {
 public:
  // Saves the whole 256-key table first, then sets the high bit, which marks a key as down, for
  // the wanted keys. Keys that are not asked for keep their saved state, including toggles such as
  // Caps Lock.
  HeldKeys(tk::ShiftState shift, UINT key) {
    GetKeyboardState(m_saved.data());
    std::array<BYTE, 256> state = m_saved;
    const auto press = [&state](UINT vk, bool down) {
      if (down) state[vk] |= 0x80;
    };
    // Both the general and the left-hand code are set, because a handler may ask GetKeyState for
    // either one.
    press(VK_SHIFT, shift.shift);
    press(VK_LSHIFT, shift.shift);
    press(VK_CONTROL, shift.ctrl);
    press(VK_LCONTROL, shift.ctrl);
    press(VK_MENU, shift.alt);
    press(VK_LMENU, shift.alt);
    // A key of 0 means modifiers only; SendKey uses that for the key-up.
    press(key, key != 0);
    SetKeyboardState(state.data());
  }
  // Puts the whole saved table back, so the simulated keys last exactly as long as this object's
  // scope.
  ~HeldKeys() { SetKeyboardState(m_saved.data()); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  std::array<BYTE, 256> m_saved{};
};

// A client rectangle starts at 0,0, so right and bottom are its width and height: 101 by 21 gives
// the point 50,10.
POINT Middle(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return {client.right / 2, client.bottom / 2};
}

// The casts to short keep negative coordinates intact in the 16-bit halves: -1 is packed as 0xFFFF
// and is read back as -1 by a receiver that sign-extends.
LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)); }

// Compares without regard to case, since window class names are case-insensitive.
bool IsComboBox(HWND hwnd) {
  char name[32] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return lstrcmpiA(name, "COMBOBOX") == 0;
}

class Win32Driver;
// A Win32 timer callback carries no user pointer, so AnswerTimer finds its driver here. It does
// not own the driver, and the one constructed last wins.
Win32Driver* g_driver = nullptr;

class Win32Driver final : public Driver {
 public:
  // m_boxes is built from the toolkit, so m_toolkit must stay declared before it; members are
  // initialised in declaration order.
  Win32Driver() : m_toolkit(std::make_unique<tk::win32::Win32Toolkit>()), m_boxes(*m_toolkit) {
    g_driver = this;
    // As the program's entry does.
    m_toolkit->SetTitle("Vermandol");
    m_toolkit->SetColorDialogObserver(
        [this](HWND dialog, CHOOSECOLORW& request) { ColorDialogOpened(dialog, request); });
  }

  ~Win32Driver() override {
    // Cleared only if it still points here, so destroying an older driver does not disconnect a
    // newer one.
    if (g_driver == this) g_driver = nullptr;
  }

  tk::Toolkit& Toolkit() override { return *m_toolkit; }

  std::vector<tk::MessageBoxRequest> TakeMessageBoxes() override { return m_boxes.Take(); }

  void ShowAndActivate(tk::Form& form) override {
    const HWND window = WindowOf(form);
    // The real pointer may rest where the window appears; a move it causes would be the user's.
    RECT rect{};
    POINT cursor{};
    GetWindowRect(window, &rect);
    if (GetCursorPos(&cursor) && PtInRect(&rect, cursor)) SetCursorPos(0, 0);
    m_toolkit->ShowForm(form);
    const ULONGLONG deadline = GetTickCount64() + kWaitMilliseconds;
    // Activation arrives through messages, so the loop keeps pumping them; the wait below wakes on
    // new input or after 20 ms, whichever comes first.
    while (!tk::win32::HasBeenActivated(form) && GetTickCount64() < deadline) {
      ProcessEvents();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    // An expectation does not stop the function, so after a timeout the test carries on with an
    // inactive window and a recorded failure.
    EXPECT_TRUE(tk::win32::HasBeenActivated(form)) << "the window was not activated";
    ProcessEvents();
  }

  void ProcessEvents() override {
    MSG message{};
    // Bounded: a window that never validates its paint would keep the queue busy for ever.
    for (int i = 0; i < 10000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
      // PM_REMOVE has taken the quit message out of the queue, so it is posted again for the
      // enclosing message loop. The loop must then stop, or it would fetch the same message over
      // and over.
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // The condition is tested before any pumping, so one that already holds returns true without
  // processing events. False means the deadline passed.
  bool WaitFor(const std::function<bool()>& condition) override {
    const ULONGLONG deadline = GetTickCount64() + kWaitMilliseconds;
    while (!condition()) {
      if (GetTickCount64() > deadline) return false;
      ProcessEvents();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
  }

  void TypeChar(char ch, tk::ShiftState shift) override {
    const wchar_t typed = Wide(std::string_view(&ch, 1))[0];
    // VkKeyScanW yields -1 when the keyboard layout has no key for the character; vk then becomes
    // 0 and SendKey sends the character alone. The high byte, the modifiers the layout would need,
    // is dropped: on a US layout 'A' gives 0x0141, so vk is 0x41 and Shift is held only if the
    // caller asks.
    const SHORT scan = VkKeyScanW(typed);
    const UINT vk = scan == -1 ? 0 : LOBYTE(scan);
    SendKey(vk, typed, false, shift);
  }

  // Each key becomes a virtual key, the character it types (0 for none) and the extended flag,
  // which sets the separate arrow and editing keys apart from those on the numeric pad.
  void PressKey(Key key, tk::ShiftState shift) override {
    switch (key) {
      case Key::Return:
        SendKey(VK_RETURN, '\r', false, shift);
        break;
      case Key::KeypadEnter:
        // Both Enter keys share VK_RETURN; the extended flag is all that tells the keypad one
        // apart.
        SendKey(VK_RETURN, '\r', true, shift);
        break;
      case Key::Tab:
        SendKey(VK_TAB, '\t', false, shift);
        break;
      case Key::Backtab:
        shift.shift = true;
        SendKey(VK_TAB, '\t', false, shift);
        break;
      case Key::Backspace:
        SendKey(VK_BACK, '\b', false, shift);
        break;
      case Key::Delete:
        SendKey(VK_DELETE, 0, true, shift);
        break;
      case Key::Left:
        SendKey(VK_LEFT, 0, true, shift);
        break;
      case Key::Right:
        SendKey(VK_RIGHT, 0, true, shift);
        break;
      case Key::Up:
        SendKey(VK_UP, 0, true, shift);
        break;
      case Key::Down:
        SendKey(VK_DOWN, 0, true, shift);
        break;
      case Key::Escape:
        SendKey(VK_ESCAPE, 27, false, shift);
        break;
      case Key::Space:
        SendKey(VK_SPACE, ' ', false, shift);
        break;
      case Key::F2:
        SendKey(VK_F2, 0, false, shift);
        break;
      case Key::KeypadPlus:
        SendKey(VK_ADD, '+', false, shift);
        break;
      case Key::Home:
        SendKey(VK_HOME, 0, true, shift);
        break;
      case Key::End:
        SendKey(VK_END, 0, true, shift);
        break;
    }
  }

  // Ctrl+V reaches the field as the control character 22.
  void PressPasteShortcut() override { SendKey('V', 0x16, false, {false, true, false}); }

  // The menu's Paste sends the field WM_PASTE: no character, so no filter.
  void PasteFromContextMenu(tk::Edit& edit, const std::string& text) override {
    // The text replaces the clipboard's content and is left there afterwards.
    m_toolkit->GetClipboard().SetText(text);
    const HWND field = WindowOf(edit);
    if (GetFocus() != field) SetFocus(field);
    SendMessageA(field, WM_PASTE, 0, 0);
    ProcessEvents();
  }

  void Click(tk::Control& control, int x, int y) override {
    const HWND hwnd = WindowOf(control);
    // A negative x or y selects the middle of the control. Other coordinates are used as device
    // pixels of its client area, without the DPI scaling that SendMouseInForm applies.
    const POINT at = x < 0 || y < 0 ? Middle(hwnd) : POINT{x, y};
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, PointParam(at));
    // The button flag describes the state after the event, so it is set on the press and absent on
    // the release.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(at));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, PointParam(at));
    // A click on a drop-down list opens it; the user clicks it closed again.
    if (IsComboBox(hwnd)) SendMessageA(hwnd, CB_SHOWDROPDOWN, FALSE, 0);
    ProcessEvents();
  }

  // Left and middle get a full press and release, so a control that captures the mouse on the
  // press also sees the end of it.
  void MouseDown(tk::Control& control, tk::MouseButton button) override {
    const HWND hwnd = WindowOf(control);
    const LPARAM at = PointParam(Middle(hwnd));
    switch (button) {
      case tk::MouseButton::Left:
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, at);
        break;
      case tk::MouseButton::Middle:
        SendMessageA(hwnd, WM_MBUTTONDOWN, MK_MBUTTON, at);
        SendMessageA(hwnd, WM_MBUTTONUP, 0, at);
        break;
      case tk::MouseButton::Right:
        // The release would open the field's context menu, which the user dismisses.
        SendMessageA(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
        break;
    }
    ProcessEvents();
  }

  void MouseMoveInForm(tk::Form& form, int clientX, int clientY) override {
    SendMouseInForm(form, clientX, clientY, WM_MOUSEMOVE, 0);
  }

  void MouseUpInForm(tk::Form& form, int clientX, int clientY) override {
    SendMouseInForm(form, clientX, clientY, WM_LBUTTONUP, 0);
  }

  // The click that opens the list gives it the focus; the pick is the list's own notification.
  void PickItem(tk::ComboBox& list, int index) override {
    const HWND combo = WindowOf(list);
    SetFocus(combo);
    // CB_SETCURSEL changes the selection without notifying the parent, so the notifications a real
    // pick causes are sent by hand below, with the control's id in the low word and the code in
    // the high word.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(combo));
    ProcessEvents();
  }

  void CloseByUser(tk::Form& form) override {
    // This is the command the title bar's close button issues; default handling turns it into
    // WM_CLOSE, so the form's own close logic gets its say.
    SendMessageA(WindowOf(form), WM_SYSCOMMAND, SC_CLOSE, 0);
    ProcessEvents();
  }

  void SwitchAwayAndBack(tk::Form& form) override {
    const HWND other =
        CreateWindowExA(0, "STATIC", "another program", WS_POPUP | WS_CAPTION, 0, 0, 120, 80,
                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(other, SW_SHOWNORMAL);
    Activate(other);
    Activate(WindowOf(form));
    // Destroyed only once the form has been activated again; destroying an active window would
    // make the system choose the next one itself.
    DestroyWindow(other);
    ProcessEvents();
  }

  void Iconify(tk::Form& form) override {
    ShowWindow(WindowOf(form), SW_MINIMIZE);
    ProcessEvents();
  }
  void Restore(tk::Form& form) override {
    ShowWindow(WindowOf(form), SW_RESTORE);
    Activate(WindowOf(form));
  }

  double Factor(tk::Form& form) override {
    return tk::win32::FactorAt(tk::win32::WindowDpi(WindowOf(form)));
  }

  tk::Element* FocusedControl(tk::Form& form) override {
    const HWND focus = GetFocus();
    // IsChild accepts descendants at any depth but not the form's own window, so focus on the form
    // itself yields null.
    if (focus == nullptr || !IsChild(WindowOf(form), focus)) return nullptr;
    return ElementOf(focus);
  }

  bool HasMinimizeButton(tk::Form& form) override {
    return (GetWindowLongPtrA(WindowOf(form), GWL_STYLE) & WS_MINIMIZEBOX) != 0;
  }
  bool HasMaximizeButton(tk::Form& form) override {
    return (GetWindowLongPtrA(WindowOf(form), GWL_STYLE) & WS_MAXIMIZEBOX) != 0;
  }

  // Answers are used first in, first out, one per dialog. Queue them before the action that opens
  // the dialog, because that call does not return until the dialog closes.
  void AnswerNextColorDialog(ColorDialogAnswer answer) override {
    m_answers.push_back(std::move(answer));
  }
  std::optional<ColorDialogSeen> LastColorDialog() override { return m_lastSeen; }

  // The control paints itself into a bitmap; its background is the colour most pixels have.
  ColorRef PaintedColor(tk::Element& element) override {
    const HWND hwnd = WindowOf(element);
    RECT client{};
    GetClientRect(hwnd, &client);
    const int width = client.right;
    const int height = client.bottom;
    if (width <= 0 || height <= 0) return CLR_INVALID;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down. With 32 bits per pixel the rows have no
    // padding, so the pixels can be read as one run of width * height DWORDs.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Painting into a memory DC makes the result independent of windows that cover the control on
    // screen.
    SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageA(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    // GDI may batch drawing calls, so they must be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    std::map<DWORD, int> counts;
    const auto* pixels = static_cast<const DWORD*>(bits);
    // The top byte of a 32-bit pixel holds no colour and is masked off, so equal colours are
    // counted together.
    for (int i = 0; i < width * height; ++i) ++counts[pixels[i] & 0x00FFFFFFu];
    // The bitmap must be deselected before it can be deleted, and its pixel memory goes with it,
    // which is why the counting comes first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DWORD mostUsed = 0;
    int most = -1;
    for (const auto& [pixel, count] : counts) {
      // The map runs in ascending order and the comparison is strict, so a tie goes to the lowest
      // pixel value. The final conversion swaps the outer bytes: pixel 0x00112233 is returned as
      // 0x00332211.
      if (count > most) {
        most = count;
        mostUsed = pixel;
      }
    }
    // A DIB pixel is 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
    return RGB(GetBValue(mostUsed), GetGValue(mostUsed), GetRValue(mostUsed));
  }

  // What the user sees at the caret's place: the system caret inverts it at every blink, and
  // a caret at rest is drawn there, still. Watched for a little more than a blink.
  CaretSeen Caret(tk::Edit& edit) override {
    const HWND field = WindowOf(edit);
    CaretSeen seen;
    POINT at{};
    RECT client{};
    // An edit without the focus has no caret of its own to watch, so the default result is
    // returned.
    if (GetFocus() != field || !GetCaretPos(&at) || !GetClientRect(field, &client)) return seen;
    const auto pixel = [&](int x, int y) {
      HDC dc = GetDC(field);
      const COLORREF colour = GetPixel(dc, x, y);
      ReleaseDC(field, dc);
      return colour;
    };
    // Samples two pixels below the caret's top, to land inside it; the background is read on the
    // same row near the right edge.
    const int y = at.y + 2;
    const COLORREF background = pixel(client.right - 2, y);
    COLORREF last = pixel(at.x, y);
    seen.shown = last != background;
    // With a blink time of 530 ms the watch lasts at most 630 ms, and it ends early at the first
    // change.
    const ULONGLONG until = GetTickCount64() + GetCaretBlinkTime() + 100;
    while (!seen.blinking && GetTickCount64() < until) {
      ProcessEvents();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      const COLORREF now = pixel(at.x, y);
      seen.blinking = now != last;
      // The first sample may fall in the caret's dark phase, so a later pixel that differs from
      // the background also counts as shown.
      seen.shown = seen.shown || now != background;
      last = now;
    }
    return seen;
  }

  // The system's boxes are dialogs of this thread; the text is the static control 0xFFFF and
  // the icon the static control 1088. The box disables its owner while it is open.
  std::vector<MessageBoxSeen> OpenMessageBoxes() override {
    std::vector<MessageBoxSeen> open;
    for (const HWND box : BoxWindows()) {
      MessageBoxSeen seen;
      wchar_t text[512] = {};
      GetWindowTextW(box, text, 512);
      seen.caption = FromWide(text);
      GetDlgItemTextW(box, 0xFFFF, text, 512);
      seen.text = FromWide(text);
      const auto icon = reinterpret_cast<HICON>(SendDlgItemMessageA(box, 1088, STM_GETICON, 0, 0));
      // LoadIcon returns the same shared handle for a system icon each time, so comparing handles
      // identifies it. Other icons leave seen.icon at its default.
      if (icon != nullptr && icon == LoadIcon(nullptr, IDI_ERROR)) {
        seen.icon = tk::MessageIcon::Error;
      } else if (icon != nullptr && icon == LoadIcon(nullptr, IDI_INFORMATION)) {
        seen.icon = tk::MessageIcon::Information;
      }
      const HWND owner = GetWindow(box, GW_OWNER);
      seen.modal = owner != nullptr && !IsWindowEnabled(owner);
      open.push_back(seen);
    }
    return open;
  }

  void CloseMessageBox() override {
    const std::vector<HWND> boxes = BoxWindows();
    if (boxes.empty()) return;
    const HWND active = GetActiveWindow();
    // With several boxes open the active one is closed, as a user would do; otherwise the first in
    // enumeration order is taken.
    const HWND box =
        std::find(boxes.begin(), boxes.end(), active) != boxes.end() ? active : boxes.front();
    // Posted, not sent, so the box handles OK in its own message loop and this call returns before
    // the box closes.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }

 private:
  // Sends one key stroke to the control that has the focus, as the message loop would deliver
  // it: key-down, the character it types (to the same window), key-up.
  void SendKey(UINT vk, wchar_t ch, bool extended, tk::ShiftState shift) {
    const HWND target = GetFocus();
    if (target == nullptr) return;
    const UINT scan = vk != 0 ? MapVirtualKeyA(vk, MAPVK_VK_TO_VSC) : 0;
    // Bits 0-15 hold the repeat count, 16-23 the scan code and bit 24 the extended flag. The Left
    // arrow, with scan code 0x4B, gives 0x014B0001.
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? (1 << 24) : 0);
    {
      HeldKeys keys(shift, vk);
      // The modifiers go down first, each with a key-down of its own, as on a keyboard.
      if (shift.shift) SendMessageA(target, WM_KEYDOWN, VK_SHIFT, 1);
      if (shift.ctrl) SendMessageA(target, WM_KEYDOWN, VK_CONTROL, 1);
      if (vk != 0) SendMessageA(target, WM_KEYDOWN, vk, down);
      // The character is sent explicitly because sent key-downs never pass through
      // TranslateMessage, which normally produces it. The wide call keeps characters outside ASCII
      // intact.
      if (ch != 0) SendMessageW(target, WM_CHAR, ch, down);
    }
    if (vk != 0) {
      // The key itself is already up when its key-up arrives, while the modifiers are still held.
      HeldKeys keys(shift, 0);
      // The key-down may have moved the focus, as Tab does, and a real key-up goes to whichever
      // window has it by then.
      const HWND now = GetFocus() != nullptr ? GetFocus() : target;
      // Bits 30 and 31 say that the key was down and is now being released: 0x014B0001 becomes
      // 0xC14B0001.
      SendMessageA(now, WM_KEYUP, vk, down | (1 << 30) | (static_cast<LPARAM>(1) << 31));
    }
    ProcessEvents();
  }

  // The system's hit test: the topmost visible child under the point that does not let the
  // mouse through, else the form itself.
  void SendMouseInForm(tk::Form& form, int clientX, int clientY, UINT message, WPARAM flags) {
    const HWND window = WindowOf(form);
    const int dpi = tk::win32::WindowDpi(window);
    // The coordinates come in the form's unscaled units and are converted to device pixels, then
    // to screen pixels, which both the rectangles and the hit test below expect.
    POINT screen{tk::win32::ToDevice(clientX, dpi), tk::win32::ToDevice(clientY, dpi)};
    ClientToScreen(window, &screen);
    HWND target = window;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT goes down the z-order, so the first match
    // is the one the user would hit. Only direct children are searched.
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      RECT rect{};
      if (!IsWindowVisible(child) || !GetWindowRect(child, &rect) || !PtInRect(&rect, screen)) {
        continue;
      }
      const LRESULT hit = SendMessageA(child, WM_NCHITTEST, 0, PointParam(screen));
      if (hit == HTTRANSPARENT) continue;
      target = child;
      break;
    }
    POINT client = screen;
    // Mouse messages carry coordinates relative to the window that receives them, so the point is
    // converted again for the chosen target.
    ScreenToClient(target, &client);
    SendMessageA(target, message, flags, PointParam(client));
    ProcessEvents();
  }

  // The visible dialogs of this thread.
  static std::vector<HWND> BoxWindows() {
    std::vector<HWND> boxes;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
          char name[16] = {};
          GetClassNameA(window, name, sizeof(name));
          // "#32770" is the system's dialog class, so an open colour dialog of this thread is
          // listed here as well as message boxes.
          if (lstrcmpA(name, "#32770") == 0 && IsWindowVisible(window)) {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    return boxes;
  }

  void Activate(HWND window) {
    // The system may refuse a foreground change, so the window is also made active within this
    // thread, and that is the state the loop waits for. After a timeout it returns without
    // reporting.
    SetForegroundWindow(window);
    SetActiveWindow(window);
    const ULONGLONG deadline = GetTickCount64() + kWaitMilliseconds;
    while (GetActiveWindow() != window && GetTickCount64() < deadline) {
      ProcessEvents();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    ProcessEvents();
  }

  // Inside the dialog's set-up: record what it shows, then answer from its own message loop.
  void ColorDialogOpened(HWND dialog, CHOOSECOLORW& request) {
    ColorDialogSeen seen;
    seen.initial = static_cast<ColorRef>(request.rgbResult);
    // CHOOSECOLOR requires an array of 16 custom colours. They are copied now because the answer
    // may overwrite them later.
    for (int i = 0; i < 16; ++i)
      seen.custom.push_back(static_cast<ColorRef>(request.lpCustColors[i]));
    const HWND help = GetDlgItem(dialog, kHelpButton);
    // The button's own style bit is read because IsWindowVisible also depends on the parent, and
    // the dialog may not be shown yet during set-up.
    seen.helpButton = help != nullptr && (GetWindowLongPtrA(help, GWL_STYLE) & WS_VISIBLE) != 0;
    // The expanded part holds the button that adds a custom colour: inside the dialog or not.
    const HWND add = GetDlgItem(dialog, kAddCustomButton);
    RECT dialogRect{};
    RECT addRect{};
    GetWindowRect(dialog, &dialogRect);
    // Both rectangles are in screen coordinates. In the collapsed dialog the button lies past the
    // right edge: a button ending at 560 in a dialog ending at 400 counts as not shown.
    seen.customPartShown = add != nullptr && GetWindowRect(add, &addRect) &&
                           (GetWindowLongPtrA(add, GWL_STYLE) & WS_VISIBLE) != 0 &&
                           addRect.right <= dialogRect.right;
    m_lastSeen = seen;

    // Reset first, so a dialog with nothing queued gets a default answer and not the previous
    // dialog's.
    m_answer = ColorDialogAnswer{};
    if (!m_answers.empty()) {
      m_answer = m_answers.front();
      m_answers.pop_front();
    }
    m_request = &request;
    // Answering waits for a timer so that the set-up can finish first; the dialog's own loop then
    // dispatches the callback.
    SetTimer(dialog, kAnswerTimer, USER_TIMER_MINIMUM, &Win32Driver::AnswerTimer);
  }

  static void CALLBACK AnswerTimer(HWND dialog, UINT, UINT_PTR id, DWORD) {
    // Win32 timers repeat until killed, so this comes first to make sure each dialog is answered
    // once.
    KillTimer(dialog, id);
    if (g_driver != nullptr) g_driver->AnswerColorDialog(dialog);
  }

  // The user types the colour into the dialog's red, green and blue fields and confirms it.
  void AnswerColorDialog(HWND dialog) {
    // An answer without a colour stands for the user pressing Cancel.
    if (!m_answer.color) {
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return;
    }
    if (m_answer.custom && m_request != nullptr) {
      // At most 16 entries are written, the size of the array; a shorter list leaves the remaining
      // colours as they were. The repaint makes the new ones visible.
      for (std::size_t i = 0; i < m_answer.custom->size() && i < 16; ++i) {
        m_request->lpCustColors[i] = (*m_answer.custom)[i];
      }
      InvalidateRect(dialog, nullptr, TRUE);
    }
    const ColorRef color = *m_answer.color;
    // Setting an edit field's text raises the same change notification as typing, so the dialog
    // picks up each component. Colour 0x00332211 fills in 17, 34 and 51.
    SetDlgItemInt(dialog, kRedField, GetRValue(color), FALSE);
    SetDlgItemInt(dialog, kGreenField, GetGValue(color), FALSE);
    SetDlgItemInt(dialog, kBlueField, GetBValue(color), FALSE);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  }

  std::unique_ptr<tk::win32::Win32Toolkit> m_toolkit;
  MessageBoxRecorder m_boxes;
  std::deque<ColorDialogAnswer> m_answers;
  // The answer for the dialog now open, kept from its set-up until the timer fires.
  ColorDialogAnswer m_answer;
  // Borrowed from the dialog call in progress and meaningful only while that dialog is open.
  CHOOSECOLORW* m_request = nullptr;
  std::optional<ColorDialogSeen> m_lastSeen;
};

}  // namespace

std::unique_ptr<Driver> CreateDriver() { return std::make_unique<Win32Driver>(); }

}  // namespace vermandol::test

#include "toolkit/win32/win32_toolkit.h"

#include <commctrl.h>

#include <cstring>
#include <map>
#include <utility>

#include "runtime/cp1252_win32.h"
#include "runtime/exceptions.h"
#include "toolkit/control_rules.h"
#include "toolkit/native.h"
#include "toolkit/win32/color_dialog_flags.h"
#include "toolkit/win32/win32_controls.h"
#include "toolkit/win32/win32_module.h"

namespace vermandol::tk::win32 {
namespace {

constexpr wchar_t kUtilityClass[] = L"VermandolUtility";
constexpr char kNoTimers[] = "Pas assez de timers disponibles";

class TimerImpl;

std::map<UINT_PTR, TimerImpl*>& Timers() {
  static std::map<UINT_PTR, TimerImpl*> timers;
  return timers;
}

// A message-loop timer on the toolkit's hidden window.
class TimerImpl final : public TimerState {
 public:
  TimerImpl(Toolkit& toolkit, HWND window) : m_toolkit(toolkit), m_window(window) {
    static UINT_PTR nextId = 1;
    m_id = nextId++;
    Timers()[m_id] = this;
  }
  ~TimerImpl() override {
    Stop();
    Timers().erase(m_id);
  }

  void Tick() {
    // A tick already queued when the timer was switched off is not delivered.
    if (!m_running) return;
    m_toolkit.Guard([this] {
      if (OnTimer) OnTimer();
    });
  }

 private:
  void Rearm() override {
    if (Enabled()) {
      Start();
    } else {
      Stop();
    }
  }
  // A timer that the system refuses counts as on but does not tick until switched off and on.
  void Start() {
    Stop();
    if (Interval() <= 0) return;
    if (SetTimer(m_window, m_id, static_cast<UINT>(Interval()), nullptr) == 0) {
      throw EOutOfResources(kNoTimers);
    }
    m_running = true;
  }
  void Stop() {
    if (m_running) KillTimer(m_window, m_id);
    m_running = false;
  }

  Toolkit& m_toolkit;
  HWND m_window;
  UINT_PTR m_id = 0;
  bool m_running = false;
};

LRESULT CALLBACK UtilityWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    const auto it = Timers().find(wParam);
    if (it != Timers().end()) it->second->Tick();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Plain text as CF_UNICODETEXT, which every program reads the same on every code page (the
// system offers it as CF_TEXT too); owned by the toolkit's hidden window.
class ClipboardImpl final : public Clipboard {
 public:
  explicit ClipboardImpl(HWND owner) : m_owner(owner) {}

  void Clear() override {
    Open();
    EmptyClipboard();
    CloseClipboard();
  }

  void SetText(const std::string& text) override {
    const std::wstring wide = Wide(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    Open();
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
      if (void* locked = GlobalLock(memory)) {
        std::memcpy(locked, wide.c_str(), bytes);
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
      } else {
        GlobalFree(memory);
      }
    }
    CloseClipboard();
  }

  std::string Text() override {
    Open();
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
        text =
            FromWide(std::wstring_view(units, wcsnlen(units, GlobalSize(data) / sizeof(wchar_t))));
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    return text;
  }

 private:
  void Open() {
    if (!OpenClipboard(m_owner)) throw Exception(kClipboardError);
  }

  HWND m_owner;
};

// The hook is there because the flags ask for one; it changes nothing in the dialog and only
// tells an observing test that the dialog is up.
UINT_PTR CALLBACK ColorDialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return 0;
  auto* request = reinterpret_cast<CHOOSECOLORW*>(lParam);
  auto* toolkit = reinterpret_cast<Win32Toolkit*>(request->lCustData);
  if (toolkit != nullptr && toolkit->GetColorDialogObserver()) {
    toolkit->GetColorDialogObserver()(dialog, *request);
  }
  return TRUE;
}

class ColorDialogImpl final : public ColorDialog {
 public:
  ColorDialogImpl(Win32Toolkit& toolkit, Form& owner) : m_toolkit(toolkit), m_owner(owner) {}

 protected:
  // The Help button sends its request to the owner, which leaves it unanswered.
  bool Run(ColorRef& color, std::array<std::uint32_t, 16>& custom, std::uint8_t options) override {
    static_assert(sizeof(COLORREF) == sizeof(std::uint32_t));
    CHOOSECOLORW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = reinterpret_cast<HWND>(m_owner.NativeHandle());
    request.rgbResult = color;
    request.lpCustColors = reinterpret_cast<COLORREF*>(custom.data());
    request.Flags = ColorDialogFlags(options);
    request.lCustData = reinterpret_cast<LPARAM>(&m_toolkit);
    request.lpfnHook = ColorDialogHook;
    if (!ChooseColorW(&request)) return false;
    color = static_cast<ColorRef>(request.rgbResult);
    return true;
  }

  ColorRef Resolve(TColor color) const override {
    return static_cast<ColorRef>(ResolveColor(color));
  }

 private:
  Win32Toolkit& m_toolkit;
  Form& m_owner;
};

}  // namespace

Win32Toolkit::Win32Toolkit() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = UtilityWndProc;
  wc.hInstance = Instance();
  wc.lpszClassName = kUtilityClass;
  RegisterClassExW(&wc);
  m_utility = CreateWindowExW(0, kUtilityClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              Instance(), nullptr);
  m_clipboard = std::make_unique<ClipboardImpl>(m_utility);
}

Win32Toolkit::~Win32Toolkit() {
  if (m_utility != nullptr) DestroyWindow(m_utility);
}

void Win32Toolkit::SetTitle(const std::string& title) { m_title = title; }
std::string Win32Toolkit::Title() const { return m_title; }
// Windows knows a program by its executable: no desktop entry.
void Win32Toolkit::SetIdentity(const Picture& icon, const std::string&) {
  SetProgramIcon(icon.resource);
}

std::unique_ptr<Timer> Win32Toolkit::CreateTimer() {
  return std::make_unique<TimerImpl>(*this, m_utility);
}
std::unique_ptr<ColorDialog> Win32Toolkit::CreateColorDialog(Form& owner) {
  return std::make_unique<ColorDialogImpl>(*this, owner);
}
Clipboard& Win32Toolkit::GetClipboard() { return *m_clipboard; }

int Win32Toolkit::Run(Form& mainForm) {
  const HWND window = reinterpret_cast<HWND>(mainForm.NativeHandle());
  if (window == nullptr || !IsWindow(window)) return 0;
  m_mainWindow = window;
  ShowFormWindow(mainForm, true);
  MSG message{};
  // Wide, so that the characters typed reach the windows as UTF-16.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

void Win32Toolkit::ShowForm(Form& form) {
  m_mainWindow = reinterpret_cast<HWND>(form.NativeHandle());
  ShowFormWindow(form, false);
}

void Win32Toolkit::SetColorDialogObserver(ColorDialogObserver observer) {
  m_colorDialogObserver = std::move(observer);
}

void Win32Toolkit::ShowMessageBox(const MessageBoxRequest& request) {
  UINT type = MB_OK;
  if (request.icon == MessageIcon::Error) type |= MB_ICONERROR;
  if (request.icon == MessageIcon::Information) type |= MB_ICONINFORMATION;
  // Owned by the picker's window, the box stays above it, topmost as it is, and keeps the user
  // from its controls until closed; also while another program is active.
  HWND owner = GetActiveWindow();
  if (owner == nullptr && m_mainWindow != nullptr && IsWindow(m_mainWindow) &&
      IsWindowVisible(m_mainWindow)) {
    owner = m_mainWindow;
  }
  ::MessageBoxW(owner, Wide(request.text).c_str(), Wide(request.caption).c_str(), type);
}

}  // namespace vermandol::tk::win32

namespace vermandol::tk {

std::unique_ptr<Toolkit> CreateNativeToolkit(int&, char**) {
  return std::make_unique<win32::Win32Toolkit>();
}

}  // namespace vermandol::tk

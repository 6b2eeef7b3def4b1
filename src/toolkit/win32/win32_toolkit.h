#pragma once
#include <windows.h>
// Needs windows.h first.
#include <commdlg.h>

#include <functional>
#include <memory>
#include <string>

#include "toolkit/toolkit.h"
#include "toolkit/win32/win32_caret.h"

// The Win32 toolkit as the test driver sees it: native handles and the few seams that let a
// test drive the real controls and dialogs without blocking.
namespace vermandol::tk::win32 {

// Called when a colour dialog has been set up, before the user sees it: the dialog's window and
// the request it runs on (initial colour, flags, the custom colours it edits in place).
using ColorDialogObserver = std::function<void(HWND dialog, CHOOSECOLORW& request)>;

class Win32Toolkit : public Toolkit {
 public:
  Win32Toolkit();
  ~Win32Toolkit() override;

  void SetTitle(const std::string& title) override;
  std::string Title() const override;
  void SetIdentity(const Picture& icon, const std::string& desktopFileId) override;
  void SetCaretTimeout(std::optional<std::chrono::milliseconds> timeout) override {
    m_caret.SetTimeout(timeout);
  }

  std::unique_ptr<Form> CreateForm() override;
  std::unique_ptr<Label> CreateLabel(Form& parent) override;
  std::unique_ptr<Edit> CreateEdit(Form& parent) override;
  std::unique_ptr<Panel> CreatePanel(Form& parent) override;
  std::unique_ptr<SpeedButton> CreateSpeedButton(Form& parent) override;
  std::unique_ptr<Image> CreateImage(Form& parent) override;
  std::unique_ptr<ComboBox> CreateComboBox(Form& parent) override;
  std::unique_ptr<Timer> CreateTimer() override;
  std::unique_ptr<ColorDialog> CreateColorDialog(Form& owner) override;
  std::unique_ptr<Overlay> CreateOverlay() override;
  Clipboard& GetClipboard() override;

  int Run(Form& mainForm) override;

  // Shows the form and makes it the active window, as Run does before its loop.
  void ShowForm(Form& form);
  void SetColorDialogObserver(ColorDialogObserver observer);
  const ColorDialogObserver& GetColorDialogObserver() const { return m_colorDialogObserver; }

 protected:
  void ShowMessageBox(const MessageBoxRequest& request) override;

 private:
  std::string m_title;
  // The hidden window that owns the timers and the clipboard.
  HWND m_utility = nullptr;
  // The form shown last: the owner of message boxes while no window of ours is active.
  HWND m_mainWindow = nullptr;
  std::unique_ptr<Clipboard> m_clipboard;
  ColorDialogObserver m_colorDialogObserver;
  Win32CaretRest m_caret;
};

// The native window of a control (or form) of this toolkit; nullptr for any other.
HWND WindowOf(Element& element);
// The control (or form) whose window this is, or nullptr.
Element* ElementOf(HWND window);
// The native window of an overlay of this toolkit; nullptr for any other overlay.
HWND WindowOf(const Overlay& overlay);
// What the system said when an overlay asked to be left out of screen capture: not asked on a
// system older than Windows 10 2004, refused (as wine does), or granted.
enum class CaptureExclusion { NotOffered, Refused, Granted };
CaptureExclusion CaptureExclusionOf(const Overlay& overlay);
// Whether the form's first activation, and its OnActivate, has happened.
bool HasBeenActivated(Form& form);
// The colour a system-colour reference stands for now; a plain colour as it is.
COLORREF ResolveColor(TColor color);

}  // namespace vermandol::tk::win32

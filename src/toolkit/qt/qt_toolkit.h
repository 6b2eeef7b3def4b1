#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/window_manager_link.h"
#include "toolkit/control_rules.h"
#include "toolkit/qt/qt_caret.h"
#include "toolkit/toolkit.h"

class QApplication;
class QTranslator;

namespace vermandol::tk::qt {

class QtClipboard final : public Clipboard {
 public:
  void Clear() override;
  void SetText(const std::string& text) override;
  std::string Text() override;

  // Makes the clipboard refuse every write, as when another program holds it.
  void SetUnavailable(bool unavailable) { m_unavailable = unavailable; }

 private:
  void CheckAvailable() const;
  bool m_unavailable = false;
};

class QtTimer final : public TimerState {
 public:
  explicit QtTimer(Toolkit& toolkit);
  ~QtTimer() override;

  // Qt starts no timer's handler again while it runs, so a modal loop entered from a tick (an
  // error box) would stop that timer: called before such a loop, it arms the timers whose
  // handler is running afresh, and their ticks go on inside the loop.
  static void KeepTickingInModalLoop();

 private:
  void Tick();
  void Rearm() override;

  // The timers whose handler is running, innermost last.
  static inline std::vector<QtTimer*> s_ticking;
  Toolkit& m_toolkit;
  QTimer m_timer;
};

class QtColorDialog final : public ColorDialog {
 public:
  explicit QtColorDialog(QWidget* owner) : m_owner(owner) {}

 protected:
  bool Run(ColorRef& color, std::array<std::uint32_t, 16>& custom, std::uint8_t options) override;
  ColorRef Resolve(TColor color) const override;

 private:
  QPointer<QWidget> m_owner;
};

class QtToolkit final : public Toolkit {
 public:
  // Uses the running application object, or starts one from the program's arguments.
  QtToolkit(int& argc, char** argv);
  ~QtToolkit() override;

  void SetTitle(const std::string& title) override { m_title = title; }
  std::string Title() const override { return m_title; }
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
  Clipboard& GetClipboard() override { return m_clipboard; }

  int Run(Form& mainForm) override;

  QtClipboard& QtClipboardObject() { return m_clipboard; }
  // The window manager's side of the windows, on Qt's own X11 connection; none on another Qt
  // platform.
  os::WindowManagerLink* WindowManager() const { return m_windowManager.get(); }

 protected:
  void ShowMessageBox(const MessageBoxRequest& request) override;

 private:
  std::unique_ptr<QApplication> m_application;
  std::unique_ptr<QTranslator> m_qtTranslation;
  std::unique_ptr<QObject> m_keyPreview;
  std::unique_ptr<os::WindowManagerLink> m_windowManager;
  QtCaretRest m_caret;
  std::string m_title;
  QtClipboard m_clipboard;
  QPointer<QWidget> m_mainWindow;
};

}  // namespace vermandol::tk::qt

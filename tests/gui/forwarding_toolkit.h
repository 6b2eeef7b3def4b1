#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/toolkit.h"

namespace vermandol::test {

// Hands the window the real toolkit's controls, so that the driver works on them, while a test
// replaces the clipboard or the colour dialog with one that fails or looks inside.
class ForwardingToolkit : public tk::Toolkit {
 public:
  explicit ForwardingToolkit(tk::Toolkit& inner) : m_inner(inner) {}

  // Replacements; the real toolkit's when empty.
  tk::Clipboard* clipboard = nullptr;
  std::function<std::unique_ptr<tk::ColorDialog>()> colorDialogs;
  // Given the real toolkit's overlay, the one to hand the window instead.
  std::function<std::unique_ptr<tk::Overlay>(std::unique_ptr<tk::Overlay> real)> overlays;

  void SetTitle(const std::string& title) override { m_inner.SetTitle(title); }
  std::string Title() const override { return m_inner.Title(); }
  void SetIdentity(const tk::Picture& icon, const std::string& desktopFileId) override {
    m_inner.SetIdentity(icon, desktopFileId);
  }
  void SetCaretTimeout(std::optional<std::chrono::milliseconds> timeout) override {
    m_inner.SetCaretTimeout(timeout);
  }
  std::unique_ptr<tk::Form> CreateForm() override { return m_inner.CreateForm(); }
  std::unique_ptr<tk::Label> CreateLabel(tk::Form& parent) override {
    return m_inner.CreateLabel(parent);
  }
  std::unique_ptr<tk::Edit> CreateEdit(tk::Form& parent) override {
    return m_inner.CreateEdit(parent);
  }
  std::unique_ptr<tk::Panel> CreatePanel(tk::Form& parent) override {
    return m_inner.CreatePanel(parent);
  }
  std::unique_ptr<tk::SpeedButton> CreateSpeedButton(tk::Form& parent) override {
    return m_inner.CreateSpeedButton(parent);
  }
  std::unique_ptr<tk::Image> CreateImage(tk::Form& parent) override {
    return m_inner.CreateImage(parent);
  }
  std::unique_ptr<tk::ComboBox> CreateComboBox(tk::Form& parent) override {
    return m_inner.CreateComboBox(parent);
  }
  std::unique_ptr<tk::Timer> CreateTimer() override { return m_inner.CreateTimer(); }
  std::unique_ptr<tk::ColorDialog> CreateColorDialog(tk::Form& owner) override {
    return colorDialogs ? colorDialogs() : m_inner.CreateColorDialog(owner);
  }
  std::unique_ptr<tk::Overlay> CreateOverlay() override {
    return overlays ? overlays(m_inner.CreateOverlay()) : m_inner.CreateOverlay();
  }
  tk::Clipboard& GetClipboard() override {
    return clipboard != nullptr ? *clipboard : m_inner.GetClipboard();
  }
  int Run(tk::Form& mainForm) override { return m_inner.Run(mainForm); }

 protected:
  void ShowMessageBox(const tk::MessageBoxRequest& request) override {
    m_inner.ShowMessage(request);
  }

 private:
  tk::Toolkit& m_inner;
};

}  // namespace vermandol::test

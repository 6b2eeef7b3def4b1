#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/win32/win32_control_core.h"
#include "toolkit/win32/win32_dpi.h"
#include "toolkit/win32/win32_hint.h"

namespace vermandol::tk::win32 {

class FormImpl final : public ControlImpl<Form> {
 public:
  explicit FormImpl(Toolkit& toolkit);
  ~FormImpl() override;

  void SetBounds(int left, int top, int width, int height) override;
  int Left() const override { return WindowRect().left; }
  int Top() const override { return WindowRect().top; }
  int Width() const override { return WindowRect().right - WindowRect().left; }
  int Height() const override { return WindowRect().bottom - WindowRect().top; }
  Rect OuterRect() const override {
    const RECT rect = WindowRect();
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  }
  void SetVisible(bool visible) override;
  bool Visible() const override { return m_hwnd != nullptr && IsWindowVisible(m_hwnd); }

  void SetCaption(const std::string& caption) override;
  std::string Caption() const override;
  // Positions are the screen's device pixels, sizes the layout's (see toolkit.h).
  void SetLeft(int left) override { PlaceOuter(left, Top(), Width(), Height()); }
  void SetTop(int top) override { PlaceOuter(Left(), top, Width(), Height()); }
  void SetWidth(int width) override {
    m_layout.width = width;
    PlaceOuter(Left(), Top(), OuterSize().width, Height());
  }
  void SetHeight(int height) override {
    m_layout.height = height;
    PlaceOuter(Left(), Top(), Width(), OuterSize().height);
  }
  int LayoutHeight() const override { return ToLayout(Height(), m_dpi); }
  int ClientOriginX() const override { return ClientOrigin().x; }
  int ClientOriginY() const override { return ClientOrigin().y; }
  std::uintptr_t NativeHandle() override { return reinterpret_cast<std::uintptr_t>(m_hwnd); }
  void Close() override {
    if (m_hwnd != nullptr) SendMessageW(m_hwnd, WM_CLOSE, 0, 0);
  }
  bool OnScreen() const override;

  void LookChanged() override;
  int Dpi() const override { return m_dpi; }

  // The child's creation index.
  int AddChild(ControlCore* child) {
    m_children.push_back(child);
    return ++m_created;
  }
  void RemoveChild(ControlCore* child);
  // A control of this form received the input focus.
  void FocusEntered(ControlCore* control);
  // Tab and Shift+Tab: the next tab stop in tab order, round the form.
  void SelectNext(ControlCore* from, bool forward);
  // A key that went down in the form or one of its controls goes to OnKeyPreview first; true
  // when the handler took it, and then the character it types is no input either.
  bool PreviewKey(WPARAM key);
  // True once for the character of a key that OnKeyPreview took.
  bool TakePreviewedCharacter() { return std::exchange(m_previewTookKey, false); }
  FormImpl* HintHost() override { return this; }
  void RelayHint(HWND window, const std::string& hint, UINT message) {
    if (m_hints) m_hints->Relay(window, hint, message);
  }
  void Show(bool quitOnDestroy);
  bool Activated() const { return m_activationDone; }

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  RECT WindowRect() const;
  // The outer rectangle in device pixels.
  void PlaceOuter(int left, int top, int width, int height);
  // The outer size that the layout's asks for at `dpi`.
  DeviceSize OuterSize(int dpi) const {
    return OuterDeviceSize(m_layout.width, m_layout.height, FactorAt(dpi));
  }
  DeviceSize OuterSize() const { return OuterSize(m_dpi); }
  // The window's size changed: one that the user or the system gave becomes the layout's.
  void Resized(const WINDOWPOS& position);
  // The window came onto a monitor of another DPI; `suggested` is the system's rectangle for it.
  void DpiChanged(int dpi, const RECT& suggested);
  POINT ClientOrigin() const;
  ControlCore* ComboOfList(HWND list) const;

  std::vector<ControlCore*> m_children;
  bool m_previewTookKey = false;
  int m_created = 0;
  ControlCore* m_activeControl = nullptr;
  HWND m_savedFocus = nullptr;
  std::unique_ptr<Hints> m_hints;
  RECT m_lastRect{};
  // The outer size in layout pixels, kept as set: a window laid out again at another DPI
  // stretches it, not a rounded copy of it at the old DPI.
  struct LayoutSize {
    int width = 0;
    int height = 0;
  } m_layout;
  int m_dpi = kLayoutDpi;
  // Inside a move or resize of the program's own.
  bool m_placing = false;
  // Set when the first activation posts its message; m_activationDone follows once that message
  // has been handled.
  bool m_activated = false;
  bool m_activationDone = false;
  bool m_quitOnDestroy = false;
};

// The form of this backend, or nullptr for another toolkit's.
FormImpl* FormOf(Form& form);

}  // namespace vermandol::tk::win32

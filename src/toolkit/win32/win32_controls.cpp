#include "toolkit/win32/win32_controls.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/cp1252.h"
#include "runtime/cp1252_win32.h"
#include "toolkit/control_rules.h"
#include "toolkit/win32/win32_control_core.h"
#include "toolkit/win32/win32_dpi.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace vermandol::tk::win32 {
namespace {

// Room below a drop-down list's field for the list it opens.
constexpr int kDropDownHeight = 120;

// A picture's resource, loaded once for the whole run; null when the program has none by that
// number.
HANDLE Resource(const Picture& picture, UINT type, UINT flags) {
  static std::map<std::pair<int, UINT>, HANDLE> loaded;
  if (picture.resource == 0) return nullptr;
  const auto [it, added] = loaded.try_emplace({picture.resource, type}, nullptr);
  if (added) {
    it->second = LoadImageW(Instance(), MAKEINTRESOURCEW(picture.resource), type, picture.width,
                            picture.height, flags);
  }
  return it->second;
}

// An edge of the system's style (BDR_* bits) whose every line is one layout pixel wide: at
// twice the layout's DPI each line takes two device pixels. The rectangle becomes what lies
// inside the edge.
void DrawScaledEdge(HDC dc, RECT& rect, UINT edge, int dpi) {
  const int lines = std::max(1, ToDevice(1, dpi));
  for (const UINT part : {edge & BDR_OUTER, edge & BDR_INNER}) {
    if (part == 0) continue;
    for (int i = 0; i < lines; ++i) DrawEdge(dc, &rect, part, BF_RECT | BF_ADJUST);
  }
}

// A control that paints the whole of itself, on screen and into WM_PRINTCLIENT's context alike;
// there is no background to erase first.
template <class Face>
class PaintedImpl : public PlacedImpl<Face> {
 public:
  using PlacedImpl<Face>::PlacedImpl;

 protected:
  // Draws on `client`, the whole control, already filled with the background colour.
  virtual void Paint(HDC dc, RECT client) = 0;

  // `text` in the control's font and colour, over what is painted in `rect`.
  void DrawCaption(HDC dc, const std::string& text, RECT rect, UINT format) {
    HGDIOBJ old = SelectObject(dc, this->DeviceFont());
    SetTextColor(dc, ResolveColor(this->EffectiveFont().color));
    SetBkMode(dc, TRANSPARENT);
    const std::wstring wide = Wide(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, format);
    SelectObject(dc, old);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(this->m_hwnd, &ps);
        PaintWhole(dc);
        EndPaint(this->m_hwnd, &ps);
        return 0;
      }
      case WM_PRINTCLIENT:
        PaintWhole(reinterpret_cast<HDC>(wParam));
        return 0;
      case WM_ERASEBKGND:
        return 1;
      default:
        return this->Default(message, wParam, lParam);
    }
  }

 private:
  void PaintWhole(HDC dc) {
    RECT client;
    GetClientRect(this->m_hwnd, &client);
    FillRect(dc, &client, this->BackgroundBrush());
    Paint(dc, client);
  }
};

class LabelImpl final : public PaintedImpl<Label> {
 public:
  LabelImpl(Toolkit& toolkit, FormImpl* form) : PaintedImpl<Label>(toolkit, form, std::nullopt) {
    CreateChild(0, kLabelClass, 0);
    // Gives the label a size before any caption has been set.
    AutoSize();
  }

  // The size follows the caption, whatever was asked.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the layout's SetBounds.
  void SetBounds(int left, int top, int, int) override {
    m_left = left;
    m_top = top;
    AutoSize();
  }
  void SetCaption(const std::string& caption) override {
    if (!m_caption.Set(caption)) return;
    // The window's text is what it paints, for whoever reads windows' texts.
    SetWindowTextTo(m_hwnd, caption);
    AutoSize();
    Invalidate();
  }
  std::string Caption() const override { return m_caption.Text(); }
  void LookChanged() override {
    AutoSize();
    Invalidate();
  }

 private:
  // Used for both measuring and painting, so the window fits the text drawn in it. Without
  // DT_NOPREFIX an ampersand would disappear and underline the next character.
  static constexpr UINT kTextFormat = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS;

  // Labels size themselves to their caption; an empty one keeps the height of a line. The
  // size read back is the caption's in the layout's font; the window takes the caption's in the
  // font it shows, which a fractional DPI does not stretch evenly.
  void AutoSize() {
    const SIZE layout = Measure(FontHandle(EffectiveFont(), kLayoutDpi));
    m_width = layout.cx;
    m_height = layout.cy;
    m_deviceSize = Dpi() == kLayoutDpi ? layout : Measure(DeviceFont());
    Place();
  }
  SIZE Measure(HFONT font) const {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect{0, 0, 0, 0};
    const std::wstring measured = Wide(m_caption.Measured());
    DrawTextW(dc, measured.c_str(), static_cast<int>(measured.size()), &rect,
              kTextFormat | DT_CALCRECT);
    SelectObject(dc, old);
    DeleteDC(dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
  }
  void Place() override {
    if (m_hwnd == nullptr) return;
    MoveWindow(m_hwnd, ToDevice(m_left, Dpi()), ToDevice(m_top, Dpi()), m_deviceSize.cx,
               m_deviceSize.cy, TRUE);
  }

  void Paint(HDC dc, RECT client) override {
    DrawCaption(dc, m_caption.Text(), client, kTextFormat);
  }

  LabelCaption m_caption;
  SIZE m_deviceSize{0, 0};
};

// Press and release over the same control make a click, as with a push button.
class ClickTracker {
 public:
  // True when the message completed a click.
  bool Track(HWND hwnd, UINT message, LPARAM lParam) {
    switch (message) {
      case WM_LBUTTONDOWN:
        m_tracking = true;
        m_inside = true;
        // With the capture, moves and the release still arrive when the pointer has left the
        // window, so dragging off and back can be followed.
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return false;
      case WM_MOUSEMOVE:
        if (m_tracking) {
          const bool inside = Inside(hwnd, lParam);
          // Repaints when the pointer crosses the edge, not for each move.
          if (inside != m_inside) {
            m_inside = inside;
            InvalidateRect(hwnd, nullptr, FALSE);
          }
        }
        return false;
      case WM_LBUTTONUP: {
        // A release whose press began elsewhere is no click.
        if (!m_tracking) return false;
        const bool clicked = Inside(hwnd, lParam);
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that case then
        // finds no press under way and does nothing.
        m_tracking = false;
        m_inside = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        // Draws the released look now, before the caller raises the click event, whose handler may
        // run for long.
        UpdateWindow(hwnd);
        return clicked;
      }
      case WM_CAPTURECHANGED:
        // Another window took the capture in the middle of a press. The press is dropped, and a
        // later release counts for nothing.
        if (m_tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
          m_tracking = false;
          m_inside = false;
          InvalidateRect(hwnd, nullptr, FALSE);
        }
        return false;
      default:
        return false;
    }
  }
  // False while the pointer is dragged off the control, although the press is still tracked and
  // becomes a click if the pointer returns before the release.
  bool Pressed() const { return m_tracking && m_inside; }

 private:
  static bool Inside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The coordinates are signed: under capture a point left of the window can be -3, which LOWORD
    // would read as 65533. PtInRect leaves out the right and bottom edges, so in a control 20 wide
    // x = 19 is inside and x = 20 is not.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&client, point) != FALSE;
  }

  bool m_tracking = false;
  bool m_inside = false;
};

// A painted control that raises OnClick for a click of the left button.
template <class Face>
class ClickableImpl : public PaintedImpl<Face> {
 public:
  using PaintedImpl<Face>::PaintedImpl;

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The tracker sees each message first. A completed click ends here; the rest, presses
    // included, go on to the painting base. By the time OnClick runs the tracker is reset and
    // Pressed is false.
    if (m_clicks.Track(this->m_hwnd, message, lParam)) {
      if (this->OnClick) this->Fire([this] { this->OnClick(); });
      return 0;
    }
    return PaintedImpl<Face>::Handle(message, wParam, lParam);
  }
  bool Pressed() const { return m_clicks.Pressed(); }

 private:
  ClickTracker m_clicks;
};

class PanelImpl final : public ClickableImpl<Panel> {
 public:
  PanelImpl(Toolkit& toolkit, FormImpl* form) : ClickableImpl<Panel>(toolkit, form, clBtnFace) {
    CreateChild(0, kPanelClass, 0);
  }

  void SetCaption(const std::string& caption) override {
    if (caption == m_caption) return;
    m_caption = caption;
    SetWindowTextTo(m_hwnd, caption);
    Invalidate();
  }
  std::string Caption() const override { return m_caption; }
  void SetBorderWidth(int width) override {
    width = ClampedSize(width);
    if (width == m_borderWidth) return;
    m_borderWidth = width;
    Invalidate();
  }
  void Repaint() override {
    if (m_hwnd == nullptr) return;
    InvalidateRect(m_hwnd, nullptr, FALSE);
    UpdateWindow(m_hwnd);
  }

 private:
  // A raised bevel one layout pixel wide, then the border, then the caption centred in what is
  // left.
  void Paint(HDC dc, RECT rect) override {
    DrawScaledEdge(dc, rect, BDR_RAISEDINNER, Dpi());
    const int border = ToDevice(m_borderWidth, Dpi());
    InflateRect(&rect, -border, -border);
    if (m_caption.empty()) return;
    DrawCaption(dc, m_caption, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }

  std::string m_caption;
  int m_borderWidth = 0;
};

// Never takes the focus: a click leaves the focused field focused, so no exit event runs.
class SpeedButtonImpl final : public ClickableImpl<SpeedButton> {
 public:
  SpeedButtonImpl(Toolkit& toolkit, FormImpl* form)
      : ClickableImpl<SpeedButton>(toolkit, form, clBtnFace) {
    CreateChild(0, kSpeedButtonClass, 0);
  }

  void SetGlyph(const Picture& picture) override {
    m_glyph = static_cast<HBITMAP>(Resource(picture, IMAGE_BITMAP, LR_CREATEDIBSECTION));
    Invalidate();
  }

 private:
  void Paint(HDC dc, RECT rect) override {
    const bool pressed = Pressed();
    const int dpi = Dpi();
    RECT inside = rect;
    DrawScaledEdge(dc, inside, pressed ? EDGE_SUNKEN : EDGE_RAISED, dpi);
    if (m_glyph == nullptr) return;
    BITMAP bitmap{};
    GetObjectW(m_glyph, sizeof(bitmap), &bitmap);
    const int width = ToDevice(bitmap.bmWidth, dpi);
    const int height = ToDevice(bitmap.bmHeight, dpi);
    const int offset = pressed ? ToDevice(1, dpi) : 0;
    const int x = (rect.right - width) / 2 + offset;
    const int y = (rect.bottom - height) / 2 + offset;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, m_glyph);
    // Whole factors repeat each pixel exactly; others blend rather than drop rows.
    SetStretchBltMode(dc, dpi % kLayoutDpi == 0 ? COLORONCOLOR : HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, x, y, width, height, source, 0, 0, bitmap.bmWidth, bitmap.bmHeight, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }

  HBITMAP m_glyph = nullptr;
};

// A picture on the form's background; its own window keeps the mouse from the form.
class ImageImpl final : public PaintedImpl<Image> {
 public:
  ImageImpl(Toolkit& toolkit, FormImpl* form) : PaintedImpl<Image>(toolkit, form, std::nullopt) {
    CreateChild(0, kImageClass, 0);
  }

  void SetPicture(const Picture& picture, bool stretch) override {
    m_icon = static_cast<HICON>(Resource(picture, IMAGE_ICON, 0));
    m_size = {picture.width, picture.height};
    m_stretch = stretch;
    Invalidate();
  }

 private:
  void Paint(HDC dc, RECT rect) override {
    if (m_icon == nullptr) return;
    const int width = m_stretch ? rect.right : ToDevice(m_size.cx, Dpi());
    const int height = m_stretch ? rect.bottom : ToDevice(m_size.cy, Dpi());
    DrawIconEx(dc, 0, 0, m_icon, width, height, 0, nullptr, DI_NORMAL);
  }

  HICON m_icon = nullptr;
  SIZE m_size{};
  bool m_stretch = false;
};

// A system control that takes the focus: Tab and Shift+Tab move it round the form's tab stops,
// and its receiving the focus is a move inside the window.
template <class Face>
class TabStopImpl : public PlacedImpl<Face> {
 public:
  using PlacedImpl<Face>::PlacedImpl;

  void SetFocus() override {
    if (this->m_hwnd != nullptr) ::SetFocus(this->m_hwnd);
  }
  bool IsTabStop() const override { return true; }

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_KEYDOWN:
        // The form sees every key first, whichever control has the focus.
        if (this->m_form != nullptr && this->m_form->PreviewKey(wParam)) return 0;
        if (wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
          if (this->m_form != nullptr) this->m_form->SelectNext(this, GetKeyState(VK_SHIFT) >= 0);
          return 0;
        }
        break;
      case WM_CHAR:
        // Tab moved the focus on its key-down, and a key the form took types nothing: their
        // characters are no input.
        if (this->m_form != nullptr && this->m_form->TakePreviewedCharacter()) return 0;
        if (wParam == '\t') return 0;
        break;
      case WM_SETFOCUS: {
        const LRESULT result = this->Default(message, wParam, lParam);
        if (this->m_form != nullptr) this->m_form->FocusEntered(this);
        return result;
      }
      default:
        break;
    }
    return HandleOther(message, wParam, lParam);
  }
  // The messages other than Tab and the focus.
  virtual LRESULT HandleOther(UINT message, WPARAM wParam, LPARAM lParam) {
    return this->Default(message, wParam, lParam);
  }
};

// The system's single-line edit, with its keys and characters passing the handlers first.
class EditImpl final : public TabStopImpl<Edit> {
 public:
  EditImpl(Toolkit& toolkit, FormImpl* form, Win32CaretRest& caret)
      : TabStopImpl<Edit>(toolkit, form, clWindow), m_caret(caret) {
    CreateChild(WS_EX_CLIENTEDGE, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT);
    Subclass();
    LookChanged();
  }
  ~EditImpl() override { m_caret.FocusOut(m_hwnd); }

  void SetText(const std::string& text) override {
    if (m_hwnd == nullptr || text == Text()) return;
    SetWindowTextTo(m_hwnd, text);
    // The system puts the caret before the new text; typing goes on after it. Each byte is one
    // character, one UTF-16 code unit.
    const auto length = static_cast<WPARAM>(text.size());
    SendMessageW(m_hwnd, EM_SETSEL, length, static_cast<LPARAM>(length));
  }
  std::string Text() const override { return WindowText(m_hwnd); }
  bool Focused() const override { return m_hwnd != nullptr && GetFocus() == m_hwnd; }
  void SelectAll() override {
    if (m_hwnd != nullptr) SendMessageW(m_hwnd, EM_SETSEL, 0, -1);
  }
  void CopyToClipboard() override {
    if (m_hwnd != nullptr) SendMessageW(m_hwnd, WM_COPY, 0, 0);
  }

  void LookChanged() override {
    if (m_hwnd == nullptr) return;
    SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DeviceFont()), TRUE);
    Invalidate();
  }
  // Tab selects the whole text before the field's enter event runs.
  void PrepareTabEntry() override { SelectAll(); }
  void FireEnter() override {
    if (OnEnter) Fire([&] { OnEnter(); });
  }
  void FireExit() override {
    if (OnExit) Fire([&] { OnExit(); });
  }

 protected:
  // The caret's events, before the field's own handling of them.
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_SETFOCUS:
        m_caret.FocusIn(m_hwnd);
        break;
      case WM_KILLFOCUS: {
        const LRESULT result = Default(message, wParam, lParam);
        m_caret.FocusOut(m_hwnd);
        return result;
      }
      case WM_KEYDOWN:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        m_caret.Input();
        break;
      case WM_TIMER:
        if (wParam != Win32CaretRest::kCheckTimer) break;
        m_caret.Check();
        return 0;
      case WM_PAINT: {
        const LRESULT result = Default(message, wParam, lParam);
        m_caret.Painted(m_hwnd);
        return result;
      }
      default:
        break;
    }
    return TabStopImpl<Edit>::Handle(message, wParam, lParam);
  }

  LRESULT HandleOther(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_KEYDOWN: {
        auto key = static_cast<std::uint16_t>(wParam);
        if (OnKeyDown) {
          const ShiftState shift = CurrentShift();
          Fire([&] { OnKeyDown(key, shift); });
        }
        if (key == 0) return 0;
        return Default(message, key, lParam);
      }
      case WM_CHAR: {
        // A UTF-16 code unit. The handler sees the character as the program's texts hold it,
        // '?' for one that Windows-1252 lacks; the field types the user's own character unless
        // the handler replaced it. Half of a surrogate pair is no character for the handler.
        const auto unit = static_cast<char16_t>(wParam);
        if (unit >= 0xD800 && unit < 0xE000) return Default(message, wParam, lParam);
        const char typed = Utf16ToCp1252(std::u16string_view(&unit, 1))[0];
        const char ch = RunKeyPress(m_toolkit, OnKeyPress, typed);
        if (ch == 0) return 0;
        if (ch == typed) return Default(message, wParam, lParam);
        return Default(message, Cp1252ToUtf16(std::string_view(&ch, 1))[0], lParam);
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN: {
        // Wine's edit pastes the X selection on a middle click; a Windows edit ignores it.
        const LRESULT result = message == WM_MBUTTONDOWN
                                   ? DefWindowProcW(m_hwnd, message, wParam, lParam)
                                   : Default(message, wParam, lParam);
        MouseButton button = MouseButton::Left;
        MouseButtonOf(message, button);
        const ShiftState shift = MouseShift(wParam);
        const LocalPoint at{ToLayout(GET_X_LPARAM(lParam), Dpi()),
                            ToLayout(GET_Y_LPARAM(lParam), Dpi())};
        if (OnMouseDown) Fire([&] { OnMouseDown(button, shift, at); });
        return result;
      }
      default:
        return Default(message, wParam, lParam);
    }
  }

 private:
  Win32CaretRest& m_caret;
};

// The system's combo box in drop-down-list style: the user picks, cannot type. Selecting from
// code sends no notification, so OnChange fires on the user's pick only.
class ComboBoxImpl final : public TabStopImpl<ComboBox> {
 public:
  ComboBoxImpl(Toolkit& toolkit, FormImpl* form) : TabStopImpl<ComboBox>(toolkit, form, clWindow) {
    CreateChild(0, L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    Subclass();
    LookChanged();
  }

  void SetItems(const std::vector<std::string>& items) override {
    if (m_hwnd == nullptr) return;
    SendMessageW(m_hwnd, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items) {
      SendMessageW(m_hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
    }
  }
  int ItemCount() const override {
    return m_hwnd == nullptr ? 0 : static_cast<int>(SendMessageW(m_hwnd, CB_GETCOUNT, 0, 0));
  }
  std::string ItemText(int index) const override {
    if (m_hwnd == nullptr) return {};
    const LRESULT length = SendMessageW(m_hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(m_hwnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return FromWide(text);
  }
  int ItemIndex() const override {
    if (m_hwnd == nullptr) return -1;
    const LRESULT index = SendMessageW(m_hwnd, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
  }
  void SetItemIndex(int index) override {
    if (m_hwnd != nullptr) SendMessageW(m_hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  void SetItemHeight(int height) override {
    m_itemHeight = height;
    if (m_hwnd != nullptr) SendMessageW(m_hwnd, CB_SETITEMHEIGHT, 0, ToDevice(height, Dpi()));
  }
  void LookChanged() override {
    if (m_hwnd == nullptr) return;
    SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DeviceFont()), TRUE);
    if (m_itemHeight > 0) {
      SendMessageW(m_hwnd, CB_SETITEMHEIGHT, 0, ToDevice(m_itemHeight, Dpi()));
    }
    Place();
    Invalidate();
  }
  void Command(WORD code) override {
    if (code == CBN_SELCHANGE && OnChange) Fire([&] { OnChange(); });
  }

 protected:
  // The window's height includes the opened list; the field gets the layout's height, stretched.
  void Place() override {
    if (m_hwnd == nullptr || m_width <= 0 || m_height <= 0) return;
    const int dpi = Dpi();
    const int height = ToDevice(m_height, dpi);
    MoveWindow(m_hwnd, ToDevice(m_left, dpi), ToDevice(m_top, dpi), ToDevice(m_width, dpi),
               height + ToDevice(kDropDownHeight, dpi), TRUE);
    RECT rect;
    GetWindowRect(m_hwnd, &rect);
    const LRESULT field = SendMessageW(m_hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    const int frame = (rect.bottom - rect.top) - static_cast<int>(field);
    if (field != CB_ERR && height - frame > 0 && rect.bottom - rect.top != height) {
      SendMessageW(m_hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height - frame);
    }
  }

 private:
  // Zero means no height was asked for, and the system's own is kept.
  int m_itemHeight = 0;
};

}  // namespace

std::unique_ptr<Label> Win32Toolkit::CreateLabel(Form& parent) {
  return std::make_unique<LabelImpl>(*this, FormOf(parent));
}
std::unique_ptr<Edit> Win32Toolkit::CreateEdit(Form& parent) {
  return std::make_unique<EditImpl>(*this, FormOf(parent), m_caret);
}
std::unique_ptr<Panel> Win32Toolkit::CreatePanel(Form& parent) {
  return std::make_unique<PanelImpl>(*this, FormOf(parent));
}
std::unique_ptr<SpeedButton> Win32Toolkit::CreateSpeedButton(Form& parent) {
  return std::make_unique<SpeedButtonImpl>(*this, FormOf(parent));
}
std::unique_ptr<Image> Win32Toolkit::CreateImage(Form& parent) {
  return std::make_unique<ImageImpl>(*this, FormOf(parent));
}
std::unique_ptr<ComboBox> Win32Toolkit::CreateComboBox(Form& parent) {
  return std::make_unique<ComboBoxImpl>(*this, FormOf(parent));
}

}  // namespace vermandol::tk::win32

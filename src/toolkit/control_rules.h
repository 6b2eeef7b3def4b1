#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "toolkit/toolkit.h"

// The edge rules of the controls that every backend keeps alike, written once.
namespace vermandol::tk {

// What the clipboard's calls throw when the clipboard cannot be opened.
inline constexpr char kClipboardError[] = "Ne peut ouvrir le Presse-papiers";

// A width, height or border as set: a negative one counts as 0.
int ClampedSize(int size);

// The font of a form that was given none, and so of its controls.
inline const Font kDefaultFont{"MS Sans Serif", -11, clWindowText};

// The one rounding rule between the layout's pixels and a monitor's device pixels: a length of
// the layout stretched by the factor, to the nearest whole pixel, a half away from zero (as
// Windows' MulDiv rounds). Whole factors give exact multiples; at 1.5, 148 gives 222 and 297
// gives 446 (445.5).
int DeviceLength(int layout, double factor);
// The layout length a device length stands for, by the same rule: the inverse of DeviceLength
// for every factor of at least 1.
int LayoutLength(int device, double factor);

// A window's outer size, frame included, in device pixels: the layout's outer size (what the
// handlers set and compare: 330 high in full view, 148 in compact view) stretched by the factor,
// each length by DeviceLength, whatever the size of the frame. A frame that the system or the
// window manager draws at a size of its own takes its room from the client area; it never makes
// the window larger or smaller.
struct DeviceSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const DeviceSize&, const DeviceSize&) = default;
};
DeviceSize OuterDeviceSize(int layoutWidth, int layoutHeight, double factor);

// A control's background colour and font: its own once set, else its parent's as the parent
// has them now. Setting the value that the control already shows changes nothing, so a
// control that follows its parent goes on following it.
class ControlLook {
 public:
  ControlLook(std::optional<TColor> color, std::optional<Font> font)
      : m_color(color), m_font(std::move(font)) {}

  TColor Color(TColor parentColor) const { return m_color.value_or(parentColor); }
  Font GetFont(const Font& parentFont) const { return m_font.value_or(parentFont); }
  const std::optional<TColor>& OwnColor() const { return m_color; }
  const std::optional<Font>& OwnFont() const { return m_font; }

  // Each returns whether what the control shows changed.
  bool SetColor(TColor color, TColor parentColor);
  bool SetFont(const Font& font, const Font& parentFont);
  bool SetFontColor(TColor color, const Font& parentFont);

 private:
  std::optional<TColor> m_color;
  std::optional<Font> m_font;
};

// A tab stop's place in the Tab key's order: the controls given an order come first, by order
// and then by creation; those never given one follow in the order they were created.
struct TabPlace {
  std::optional<int> order;
  int creation = 0;
};
bool TabsBefore(const TabPlace& a, const TabPlace& b);

// What a control of every backend keeps: the toolkit that guards its events, the form it lies
// on (the backend's own form type; none for the form itself), its place in the Tab order, its
// look and its hint. A control shows its form's font and colour until it has its own; the form
// shows the default font and the button face.
template <class FormType>
class ControlState {
 public:
  ControlState(const ControlState&) = delete;
  ControlState& operator=(const ControlState&) = delete;

  void DetachFromForm() { m_form = nullptr; }
  TabPlace TabPosition() const { return {m_tabOrder, m_creationIndex}; }
  Font EffectiveFont() const { return m_look.GetFont(ParentFont()); }
  TColor EffectiveColor() const { return m_look.Color(ParentColor()); }

 protected:
  ControlState(Toolkit& toolkit, FormType* form, std::optional<TColor> ownColor)
      : m_toolkit(toolkit),
        m_form(form),
        m_look(ownColor, form != nullptr ? std::nullopt : std::optional<Font>(kDefaultFont)) {}
  ~ControlState() = default;

  Font ParentFont() const { return m_form != nullptr ? m_form->GetFont() : kDefaultFont; }
  TColor ParentColor() const { return m_form != nullptr ? m_form->Color() : clBtnFace; }

  Toolkit& m_toolkit;
  FormType* m_form;
  std::optional<int> m_tabOrder;
  int m_creationIndex = 0;
  ControlLook m_look;
  std::string m_hint;
};

// A label's caption. The label sizes itself to it in its font, whatever size was asked.
class LabelCaption {
 public:
  // False when the label shows this caption already: nothing to measure or repaint.
  bool Set(const std::string& caption);
  const std::string& Text() const { return m_caption; }
  // What the label measures: an empty caption measures as one space, so the label keeps the
  // height of a line.
  const std::string& Measured() const;

 private:
  std::string m_caption;
};

// The switch and the interval of every backend's timer: off, with one second, at first.
// Setting the state it has already changes nothing, so a running timer keeps its interval and
// a stream of switchings on (every mouse move over the window) cannot starve its ticks.
class TimerState : public Timer {
 public:
  void SetInterval(int milliseconds) final;
  int Interval() const final { return m_interval; }
  void SetEnabled(bool enabled) final;
  bool Enabled() const final { return m_enabled; }

 protected:
  // After a change: the system timer starts afresh when on with a positive interval, and
  // stops otherwise.
  virtual void Rearm() = 0;

 private:
  int m_interval = 1000;
  bool m_enabled = false;
};

// Tab (forward) or Shift+Tab among `count` stops in tab order, round the form: the index that
// gets the focus from `current`, or from outside the stops (the first or the last).
std::size_t NextTabStop(std::size_t count, std::optional<std::size_t> current, bool forward);

// The handlers of a focus move inside the window: the exit of the control left runs before the
// enter of the one entered; a move to the control that has the focus runs neither.
template <class Control, class Exit, class Enter>
void RunFocusMove(Control* from, Control* to, Exit&& exit, Enter&& enter) {
  if (from == to) return;
  if (from != nullptr) exit(*from);
  if (to != nullptr) enter(*to);
}

// Runs a field's key-press handler on a typed character through the toolkit's error display;
// the character the field receives, 0 for none. A handler that raises gives the field nothing:
// whatever it made of the character before failing is not typed.
char RunKeyPress(Toolkit& toolkit, const KeyPressEvent& handler, char typed);

}  // namespace vermandol::tk

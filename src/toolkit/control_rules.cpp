/*
 * Works out what a control shows or does from the state it holds, leaving drawing and system
 * timers to the backends. The setters first compare with the value in effect and act only on a
 * change. TabsBefore orders the tab stops, and NextTabStop steps through positions in that order.
 */
#include "toolkit/control_rules.h"

#include <algorithm>
#include <cmath>

namespace vermandol::tk {

int ClampedSize(int size) { return std::max(0, size); }

int DeviceLength(int layout, double factor) {
  return static_cast<int>(std::lround(static_cast<double>(layout) * factor));
}

int LayoutLength(int device, double factor) {
  return factor > 0 ? static_cast<int>(std::lround(static_cast<double>(device) / factor)) : device;
}

DeviceSize OuterDeviceSize(int layoutWidth, int layoutHeight, double factor) {
  return {DeviceLength(layoutWidth, factor), DeviceLength(layoutHeight, factor)};
}

bool ControlLook::SetColor(TColor color, TColor parentColor) {
  if (color == Color(parentColor)) return false;
  m_color = color;
  return true;
}

bool ControlLook::SetFont(const Font& font, const Font& parentFont) {
  if (font == GetFont(parentFont)) return false;
  m_font = font;
  return true;
}

bool ControlLook::SetFontColor(TColor color, const Font& parentFont) {
  // Starts from the font in effect, so a changed colour makes the whole font the control's own:
  // later changes of the parent's font no longer reach it.
  Font font = GetFont(parentFont);
  font.color = color;
  return SetFont(font, parentFont);
}

bool LabelCaption::Set(const std::string& caption) {
  if (caption == m_caption) return false;
  m_caption = caption;
  return true;
}

const std::string& LabelCaption::Measured() const {
  static const std::string kSpace = " ";
  return m_caption.empty() ? kSpace : m_caption;
}

void TimerState::SetInterval(int milliseconds) {
  if (milliseconds == m_interval) return;
  m_interval = milliseconds;
  // The new value is stored first, so that Rearm reads it.
  Rearm();
}

void TimerState::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  Rearm();
}

bool TabsBefore(const TabPlace& a, const TabPlace& b) {
  if (a.order.has_value() != b.order.has_value()) return a.order.has_value();
  // Past the first test both orders are set or both are missing; unequal ones are therefore both
  // set and can be dereferenced.
  if (a.order != b.order) return *a.order < *b.order;
  return a.creation < b.creation;
}

std::size_t NextTabStop(std::size_t count, std::optional<std::size_t> current, bool forward) {
  if (count == 0) return 0;
  if (!current || *current >= count) return forward ? 0 : count - 1;
  // Adding count before subtracting keeps the unsigned index from wrapping: back from 0 among 3
  // stops gives (0 + 3 - 1) % 3 = 2.
  return forward ? (*current + 1) % count : (*current + count - 1) % count;
}

char RunKeyPress(Toolkit& toolkit, const KeyPressEvent& handler, char typed) {
  if (!handler) return typed;
  char key = typed;
  return toolkit.Guard([&] { handler(key); }) ? key : '\0';
}

}  // namespace vermandol::tk

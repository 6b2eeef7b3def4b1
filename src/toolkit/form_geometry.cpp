/*
 * Keeps one outer rectangle and turns a change by the program into at most one request for the
 * client area. The setters fill a Changes that Change passes on to Ask, or merges into m_whileHeld
 * during a hold; Hold and Framed release it later through GiveBack. The caller reports each
 * request it sends with Sent, because Configured and Framed decide by m_inFlight and m_lastSent
 * whose word counts.
 */
#include "toolkit/form_geometry.h"

#include <utility>

namespace vermandol::tk {

FormGeometry::Request FormGeometry::SetLeft(int left) { return Change({left, {}, {}, {}}); }
FormGeometry::Request FormGeometry::SetTop(int top) { return Change({{}, top, {}, {}}); }
FormGeometry::Request FormGeometry::SetWidth(int width) { return Change({{}, {}, width, {}}); }
FormGeometry::Request FormGeometry::SetHeight(int height) { return Change({{}, {}, {}, height}); }

FormGeometry::Request FormGeometry::Place(DevicePoint topLeft) {
  return Change({topLeft.x, topLeft.y, {}, {}});
}

FormGeometry::Request FormGeometry::Resize(DeviceSize size) {
  return Change({{}, {}, size.width, size.height});
}

void FormGeometry::Sent(std::uint32_t serial) {
  m_lastSent = serial;
  m_inFlight = true;
}

void FormGeometry::Configured(const DeviceRect& clientArea, std::uint32_t serial) {
  // Request numbers wrap around: the difference tells which came first.
  if (m_inFlight && static_cast<std::int32_t>(serial - m_lastSent) < 0) return;
  // With 5 sent last, report 4 gives -1 and is dropped, while 5 ends the wait. Across the wrap,
  // 0xFFFFFFFF sent and 1 reported give 2, which is later.
  m_inFlight = false;
  m_outer = OuterAround(clientArea, m_frame);
}

FormGeometry::Request FormGeometry::Framed(const DeviceMargins& frame) {
  // Worked out before m_framedOnMap is set below, so that the first frame after Mapped still
  // leaves the outer rectangle to the program.
  const bool programsOuter = (!m_framedOnMap || m_inFlight) && !m_held;
  if (m_mapped) m_framedOnMap = true;
  if (frame == m_frame) return std::nullopt;
  // Taken with the old frame: after the next line the same call gives another rectangle.
  const DeviceRect clientArea = ClientArea();
  m_frame = frame;
  if (!programsOuter) {
    m_outer = OuterAround(clientArea, frame);
    return m_givingBack && !m_held ? GiveBack() : std::nullopt;
  }
  const DeviceRect inside = ClientArea();
  if (inside == clientArea) return std::nullopt;
  return inside;
}

FormGeometry::Request FormGeometry::Hold(bool held, bool putBack) {
  if (held == m_held) return std::nullopt;
  m_held = held;
  if (held) {
    m_beforeHold = m_outer;
    m_frameBeforeHold = m_frame;
    // A new hold cancels a give-back still waiting for its frame, but m_whileHeld keeps its
    // changes for the next release.
    m_givingBack = false;
    return std::nullopt;
  }
  const Changes& changes = m_whileHeld;
  const bool changed = changes.left || changes.top || changes.width || changes.height;
  // The window manager's own restore stands when there is nothing to add to it.
  if (!changed && !putBack) return std::nullopt;
  m_givingBack = true;
  return GiveBack();
}

FormGeometry::Request FormGeometry::GiveBack() {
  // Asked with the held window's frame, the client area would be off by the difference.
  if (m_frame != m_frameBeforeHold) return std::nullopt;
  m_givingBack = false;
  return Ask(Changed(m_beforeHold, std::exchange(m_whileHeld, {})));
}

FormGeometry::Request FormGeometry::Change(const Changes& changes) {
  if (!m_held) return Ask(Changed(m_outer, changes));
  // Kept on top of what was kept before: the last word on each side counts.
  m_whileHeld = {changes.left ? changes.left : m_whileHeld.left,
                 changes.top ? changes.top : m_whileHeld.top,
                 changes.width ? changes.width : m_whileHeld.width,
                 changes.height ? changes.height : m_whileHeld.height};
  return std::nullopt;
}

FormGeometry::Request FormGeometry::Ask(const DeviceRect& outer) {
  if (outer == m_outer) return std::nullopt;
  // Stored without waiting for the report, so that a second setter builds on the first one's
  // change.
  m_outer = outer;
  return ClientArea();
}

DeviceRect FormGeometry::Changed(DeviceRect outer, const Changes& changes) {
  outer.left = changes.left.value_or(outer.left);
  outer.top = changes.top.value_or(outer.top);
  outer.width = changes.width.value_or(outer.width);
  outer.height = changes.height.value_or(outer.height);
  return outer;
}

}  // namespace vermandol::tk

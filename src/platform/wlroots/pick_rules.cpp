/*
 * Translates keysyms into pick actions and keeps the sampled pixel with the time of its last
 * change. The arrows are held as an offset from the pointer, which Sampled adds and clamps to the
 * output. PointerAt has to come first: until then Nudge does nothing and CaptureTime gives none.
 */
#include "platform/wlroots/pick_rules.h"

#include <algorithm>

namespace vermandol::os {
namespace {

// The keysyms of xkbcommon's keysym table, which are X11's.
constexpr std::uint32_t kSpace = 0x0020;
constexpr std::uint32_t kReturn = 0xff0d;
constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kLeft = 0xff51;
constexpr std::uint32_t kUp = 0xff52;
constexpr std::uint32_t kRight = 0xff53;
constexpr std::uint32_t kDown = 0xff54;
constexpr std::uint32_t kKeypadEnter = 0xff8d;
constexpr std::uint32_t kKeypadLeft = 0xff96;
constexpr std::uint32_t kKeypadUp = 0xff97;
constexpr std::uint32_t kKeypadRight = 0xff98;
constexpr std::uint32_t kKeypadDown = 0xff99;

}  // namespace

PickKey PickKeyOf(std::uint32_t keysym, bool shift) {
  const int step = shift ? 10 : 1;
  switch (keysym) {
    case kReturn:
    case kKeypadEnter:
    case kSpace:
      return {PickKey::Kind::Capture};
    case kEscape:
      return {PickKey::Kind::Cancel};
    case kLeft:
    case kKeypadLeft:
      return {PickKey::Kind::Nudge, -step, 0};
    case kRight:
    case kKeypadRight:
      return {PickKey::Kind::Nudge, step, 0};
    case kUp:
    case kKeypadUp:
      return {PickKey::Kind::Nudge, 0, -step};
    case kDown:
    case kKeypadDown:
      return {PickKey::Kind::Nudge, 0, step};
    default:
      return {};
  }
}

void PickPoint::PointerAt(std::size_t output, Size pixels, OutputPixel pixel, TimePoint now) {
  // Motion inside one device pixel neither drops the arrows' offset nor delays the capture.
  if (m_known && output == m_output && pixel == m_pointer) return;
  m_known = true;
  m_output = output;
  m_pixels = pixels;
  m_pointer = pixel;
  m_dx = m_dy = 0;
  m_since = now;
}

void PickPoint::Nudge(int dx, int dy, TimePoint now) {
  if (!m_known) return;
  // Kept within the output, so that a nudge past its edge is not stored to be undone later.
  const OutputPixel before = Sampled();
  // With the pointer at 1915 on an output 1920 wide, a step of 10 lands on 1919 and stores 4, so
  // one step back gives 1918.
  m_dx = std::clamp(before.x + dx, 0, std::max(m_pixels.width - 1, 0)) - m_pointer.x;
  m_dy = std::clamp(before.y + dy, 0, std::max(m_pixels.height - 1, 0)) - m_pointer.y;
  m_since = now;
}

OutputPixel PickPoint::Sampled() const {
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires, when the
  // size is zero.
  return {std::clamp(m_pointer.x + m_dx, 0, std::max(m_pixels.width - 1, 0)),
          std::clamp(m_pointer.y + m_dy, 0, std::max(m_pixels.height - 1, 0))};
}

std::optional<PickPoint::TimePoint> PickPoint::CaptureTime() const {
  if (!m_known) return std::nullopt;
  return m_since + m_rest;
}

}  // namespace vermandol::os

#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/wlroots/layout_space.h"

namespace vermandol::os {

// What a key does in a pick session, from its keysym: Enter (both) and Space capture, Escape
// cancels, an arrow moves the sampled point by one device pixel, by ten with Shift.
struct PickKey {
  enum class Kind { None, Capture, Cancel, Nudge };
  Kind kind = Kind::None;
  int dx = 0;
  int dy = 0;
  friend bool operator==(const PickKey&, const PickKey&) = default;
};
PickKey PickKeyOf(std::uint32_t keysym, bool shift);

// Where a pick session samples and when it captures: the device pixel under the pointer,
// moved by the arrows (the pointer itself cannot be moved), captured once it has stood still
// for the rest. A pointer that moves to another pixel drops the arrows' offset; a nudge starts
// the rest again, as a move does.
class PickPoint {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit PickPoint(std::chrono::milliseconds rest) : m_rest(rest) {}

  // The pointer over `output`, whose frames measure `pixels`, at device pixel `pixel`.
  void PointerAt(std::size_t output, Size pixels, OutputPixel pixel, TimePoint now);
  void Nudge(int dx, int dy, TimePoint now);

  // Whether the pointer has been seen yet.
  bool Known() const { return m_known; }
  std::size_t Output() const { return m_output; }
  // The pixel sampled: the pointer's, moved by the arrows, kept on the output.
  OutputPixel Sampled() const;
  // When the rest ends and the colour is captured; none before the pointer is known.
  std::optional<TimePoint> CaptureTime() const;

 private:
  std::chrono::milliseconds m_rest;
  bool m_known = false;
  std::size_t m_output = 0;
  Size m_pixels;
  OutputPixel m_pointer;
  int m_dx = 0;
  int m_dy = 0;
  TimePoint m_since;
};

}  // namespace vermandol::os

#pragma once
#include <chrono>
#include <optional>

#include "runtime/clock.h"

namespace vermandol::os {

// Tells a compositor that cannot stream images (KWin's headless mode sends cursor positions
// only) from one that merely had nothing new to send: a still screen costs no frames, and an
// initial frame that the compositor recorded before the stream's buffers were ready never
// comes again. Only a pointer move proves that the screen changed, as the picker's readout
// redraws its window after each one.
class ImageWatch {
 public:
  // How long a stream may stay without images, and how long after a move.
  static constexpr std::chrono::milliseconds kAfterStart{5000};
  static constexpr std::chrono::milliseconds kAfterMove{3000};

  void Streaming(Clock::TimePoint now) {
    if (!m_since) m_since = now;
  }
  void CursorMoved(Clock::TimePoint now) {
    if (m_since && !m_firstMove) m_firstMove = now;
  }
  void Frame() { m_frame = true; }
  // A stream stopped by its reader sends nothing, which proves nothing: the wait starts afresh
  // once it runs again.
  void Paused() { m_paused = true; }
  void Resumed(Clock::TimePoint now) {
    m_paused = false;
    if (m_since) m_since = now;
    m_firstMove.reset();
  }

  bool SendsNoImages(Clock::TimePoint now) const {
    return !m_frame && !m_paused && m_since && m_firstMove && now - *m_since >= kAfterStart &&
           now - *m_firstMove >= kAfterMove;
  }
  // Nothing left to decide: an image came.
  bool Settled() const { return m_frame; }

 private:
  std::optional<Clock::TimePoint> m_since;
  std::optional<Clock::TimePoint> m_firstMove;
  bool m_frame = false;
  bool m_paused = false;
};

}  // namespace vermandol::os

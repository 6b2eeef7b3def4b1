#pragma once
#include <optional>

#include "platform/platform.h"
#include "platform/wayland/frame_pixels.h"

struct spa_buffer;

namespace vermandol::os {

// What one stream buffer says about the pointer.
struct CursorUpdate {
  enum class Kind {
    None,     // the buffer carries no cursor metadata: the last position stands
    Unknown,  // the pointer is hidden or off this monitor
    At,       // the pointer is at `position`, in stream pixels
  };
  Kind kind = Kind::None;
  Point position;
};

CursorUpdate CursorFromBuffer(const spa_buffer& buffer);

// The frame a mapped buffer holds, checked against the memory it lies in; nothing for a buffer
// that carries no image (a cursor-only update), a corrupt one or one too small for its size.
std::optional<FrameView> FrameFromBuffer(const spa_buffer& buffer, int width, int height,
                                         const PixelLayout& layout);

}  // namespace vermandol::os

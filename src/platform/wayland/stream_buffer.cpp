/*
 * Reads the pointer's position and the image out of a PipeWire buffer through its metadata and its
 * first data block. Neither function keeps state or copies pixels: a returned frame points into
 * the buffer's own memory, so it must not be used once that buffer is given back or unmapped.
 */
#include "platform/wayland/stream_buffer.h"

#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>

#include <cstdint>

namespace vermandol::os {

CursorUpdate CursorFromBuffer(const spa_buffer& buffer) {
  const auto* cursor = static_cast<const spa_meta_cursor*>(
      spa_buffer_find_meta_data(&buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
  // The default result has kind None, which is not the same as Unknown: the caller can keep its
  // last position.
  if (cursor == nullptr) return {};
  // Id 0 marks a cursor the compositor does not show in this stream.
  if (cursor->id == 0) return {CursorUpdate::Kind::Unknown, {}};
  return {CursorUpdate::Kind::At, {cursor->position.x, cursor->position.y}};
}

std::optional<FrameView> FrameFromBuffer(const spa_buffer& buffer, int width, int height,
                                         const PixelLayout& layout) {
  if (buffer.n_datas < 1 || buffer.datas == nullptr || width <= 0 || height <= 0)
    return std::nullopt;
  const auto* header = static_cast<const spa_meta_header*>(
      spa_buffer_find_meta_data(&buffer, SPA_META_Header, sizeof(spa_meta_header)));
  if (header != nullptr && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED) != 0)
    return std::nullopt;
  const spa_data& data = buffer.datas[0];
  const spa_chunk* chunk = data.chunk;
  // A cursor-only update leaves the image out: its chunk is empty.
  if (data.data == nullptr || chunk == nullptr || chunk->size == 0 ||
      (chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) != 0)
    return std::nullopt;
  // Rejected before the cast below, which would turn a negative stride into a huge unsigned one.
  if (chunk->stride < 0) return std::nullopt;
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * layout.bytesPerPixel;
  // A stride of 0 is taken as rows packed without padding.
  const std::uint64_t stride =
      chunk->stride > 0 ? static_cast<std::uint64_t>(chunk->stride) : rowBytes;
  if (stride < rowBytes) return std::nullopt;
  // The test for 0 avoids a division by zero.
  const std::uint64_t offset = data.maxsize > 0 ? chunk->offset % data.maxsize : 0;
  // The last row counts without its padding: 1920x1080 at 4 bytes with a stride of 8192 needs 8192
  // * 1079 + 7680 = 8846848 bytes past the offset.
  const std::uint64_t needed = offset + stride * static_cast<std::uint64_t>(height - 1) + rowBytes;
  if (needed > data.maxsize) return std::nullopt;
  FrameView frame;
  frame.data = static_cast<const std::uint8_t*>(data.data) + offset;
  frame.width = width;
  frame.height = height;
  frame.stride = static_cast<std::size_t>(stride);
  frame.layout = layout;
  return frame;
}

}  // namespace vermandol::os

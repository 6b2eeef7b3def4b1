#pragma once
#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vermandol::test {

// A stream buffer as PipeWire hands it over: one block of memory, a header and, unless left out,
// cursor metadata. Its parts point at each other, so a copy would point into the original:
// copies are not allowed.
struct SyntheticStreamBuffer {
  spa_meta_header header{};
  spa_meta_cursor cursor{};
  spa_meta metas[2]{};
  spa_chunk chunk{};
  spa_data data{};
  spa_buffer buffer{};
  std::vector<std::uint8_t> memory;

  explicit SyntheticStreamBuffer(std::size_t bytes, bool withCursor = true, std::uint8_t fill = 0)
      : memory(bytes, fill) {
    metas[0] = {SPA_META_Header, sizeof(header), &header};
    metas[1] = {SPA_META_Cursor, sizeof(cursor), &cursor};
    data.type = SPA_DATA_MemFd;
    data.maxsize = static_cast<std::uint32_t>(bytes);
    data.data = memory.data();
    data.chunk = &chunk;
    chunk.size = static_cast<std::uint32_t>(bytes);
    buffer.n_metas = withCursor ? 2 : 1;
    buffer.metas = metas;
    buffer.n_datas = 1;
    buffer.datas = &data;
  }
  SyntheticStreamBuffer(const SyntheticStreamBuffer&) = delete;
  SyntheticStreamBuffer& operator=(const SyntheticStreamBuffer&) = delete;
};

}  // namespace vermandol::test

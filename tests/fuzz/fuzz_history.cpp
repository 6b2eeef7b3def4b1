#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "history/history.h"

// The history file's reader: never more than the limit, and what it keeps is written and read
// back as the same entries.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<vermandol::HistoryEntry> entries = vermandol::ParseHistory(bytes);
  if (entries.size() > vermandol::kHistoryLimit) std::abort();
  if (vermandol::ParseHistory(vermandol::FormatHistory(entries)) != entries) std::abort();
  return 0;
}

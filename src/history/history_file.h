#pragma once
#include <filesystem>
#include <vector>

#include "history/history.h"

namespace vermandol {

// Where the history lives: "vermandol/history" in the per-user state folder
// (~/.local/state/vermandol/history, %LOCALAPPDATA%\vermandol\history); empty when the
// environment names no such folder.
std::filesystem::path DefaultHistoryPath();

struct HistoryRead {
  std::vector<HistoryEntry> entries;
  // False when a file is there but cannot be read; a missing file is an empty history.
  bool readable = true;
};
// Read under the lock of AddToHistoryFile when it can be taken.
HistoryRead ReadHistoryFile(const std::filesystem::path& path);

// Adds a capture to the history file by AddCapture's rule, its folder made when missing. Two
// processes that add at the same moment both find their capture in the file: each reads, merges
// and writes under a lock held on "<file>.lock" beside it, and the file is replaced in one step.
// False when the history could not be written (nor read, which would lose its entries); the file
// is then as it was. Never throws.
bool AddToHistoryFile(const std::filesystem::path& path, const HistoryEntry& capture);

// Empties the history file, under the same lock; true also when there is no file. Never throws.
bool ClearHistoryFile(const std::filesystem::path& path);

}  // namespace vermandol

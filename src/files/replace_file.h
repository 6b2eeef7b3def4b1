#pragma once
#include <filesystem>
#include <string_view>

namespace vermandol {

// The file a path stands for: a link is written through, not replaced by a plain file.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

enum class ReplaceResult {
  Replaced,
  // No temporary file could be made beside the target (a folder that cannot be written).
  NoTemporaryFile,
  // The data could not be written, or the system refused the rename; the target is untouched.
  Failed,
};

// Writes `content` to a new temporary file beside `target`, puts it on the disk and renames it
// over `target`, so that an interrupted write never leaves a cut file: a reader sees the old
// content or the new one. With `keepAccess`, the new file gets the permission bits of the one it
// replaces. The temporary files that interrupted writes of processes no longer running left
// beside `target` are removed first. Never throws.
ReplaceResult ReplaceFileContent(const std::filesystem::path& target, std::string_view content,
                                 bool keepAccess);

}  // namespace vermandol

#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>

// What the settings file needs of the operating system; one implementation per platform,
// chosen by the build.
namespace vermandol::settings_platform {

// True when the existing file may be replaced: the user can write it and it is not marked
// read-only (no write permission at all counts as read-only, also for the superuser).
bool CanReplaceFile(const std::filesystem::path& file);

// True when the user can create files in the folder.
bool CanWriteFolder(const std::filesystem::path& folder);

// Creates `path` as a new file, open for binary writing; null when it cannot, with `exists` set
// when that is because a file of that name is there already.
std::FILE* CreateNewFile(const std::filesystem::path& path, bool& exists);

// The id of this process, as ProcessIsRunning takes it.
std::uint64_t CurrentProcessId();

// Gives the open temporary file the permission bits (and the owner, where allowed) of the
// file it is going to replace.
void CopyAccess(std::FILE* temp, const std::filesystem::path& original);

// Flushes the stream and asks the system to put the data on the disk; false on failure.
bool FlushToDisk(std::FILE* file);

// Puts `temp` in the place of `target` in one step; false when the system refuses.
bool MoveOver(const std::filesystem::path& temp, const std::filesystem::path& target);

// Whether a process with this id runs now; true also when it cannot be told.
bool ProcessIsRunning(std::uint64_t id);

}  // namespace vermandol::settings_platform

#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

// What writing a file in one step needs of the operating system; one implementation per
// platform, chosen by the build.
namespace vermandol::files {

// A path given as UTF-8 (a command-line argument), and a path as UTF-8 for a message. POSIX
// paths are bytes and pass as they are; Windows paths are UTF-16.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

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

// The system's handle of an open lock file; kNoLockHandle when there is none.
using LockHandle = std::intptr_t;
inline constexpr LockHandle kNoLockHandle = -1;
// Opens `path` for locking, creating it when missing.
LockHandle OpenLockFile(const std::filesystem::path& path);
// Takes the exclusive lock of the open file without waiting; false while another holder has it.
bool TryLock(LockHandle handle);
// Releases the lock, if held, and closes the file.
void CloseLockFile(LockHandle handle);

}  // namespace vermandol::files

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Reading and writing the user's files so that neither a hostile nor a damaged
// folder can crash, block or half-write them: only regular files are read
// (a folder, FIFO or device node in a file's place is reported, never opened
// for reading, so nothing waits on it), sizes are capped, and every write goes
// to a temporary file in the same folder that is renamed over the target.
namespace safefile {

// Largest file any reader takes in.
inline constexpr std::size_t kMaxFileBytes = 16u << 20;

enum class ReadStatus {
    kOk,
    kMissing,    // nothing at the path
    kNotRegular, // a folder, FIFO, socket or device node
    kUnreadable, // permissions, a symlink loop, an I/O error
    kTooLarge,   // above the cap
};

// Reads the whole regular file at path (symlinks to regular files are
// followed). On anything but kOk, bytes is empty and *why (when given) holds
// one line naming the file and the reason.
ReadStatus ReadRegularFile(const std::filesystem::path &path, std::string &bytes,
                           std::string *why = nullptr, std::size_t maxBytes = kMaxFileBytes);

// The two halves of ReadRegularFile: opening the file (checked as above; fd is
// the caller's to close on kOk, -1 otherwise) and reading all it holds, from
// its start, through an open descriptor.
ReadStatus OpenRegularFile(const std::filesystem::path &path, int &fd, std::string *why = nullptr,
                           std::size_t maxBytes = kMaxFileBytes);
ReadStatus ReadOpenFile(int fd, const std::filesystem::path &path, std::string &bytes,
                        std::string *why = nullptr, std::size_t maxBytes = kMaxFileBytes);

// Replaces the file at path by bytes through a temporary file and a rename,
// keeping the permission bits of the file it replaces. A symlink at path is
// written through (the link stays). Refused when something other than a
// regular file is in the way. False with *why set on any failure; the old
// file is then untouched. (CAtomicWrite, in two steps.)
bool WriteFileAtomically(const std::filesystem::path &path, const std::string &bytes,
                         std::string *why = nullptr);

// Moves a damaged file out of the way, keeping it beside its old place as
// "<name>.bad-YYYYMMDD-HHMMSS" (a counter is added when that exists). Returns
// the new path; empty when the rename failed.
std::filesystem::path SetAside(const std::filesystem::path &path, std::string *why = nullptr);

// Removes the temporary files that writers killed in the middle of a write
// left in folder (only those whose writing process is gone).
void RemoveStaleTemporaries(const std::filesystem::path &folder);

// Test seam for what a kill leaves behind: called at each stage of every
// atomic write (nullptr: none).
enum class WriteStage { kBeforeRename, kAfterRename };
void SetWriteHook(void (*hook)(const std::filesystem::path &target, WriteStage stage));

// For the atomic writers: the name pattern (for mkostemp) of a temporary file
// beside target that RemoveStaleTemporaries recognises, the hook call, the
// sync of a folder after a rename in it, and what a file that is not regular
// is ("a folder, not a file").
std::string TemporaryPattern(const std::filesystem::path &target);
void RunWriteHook(const std::filesystem::path &target, WriteStage stage);
void SyncFolder(const std::filesystem::path &folder);
std::string KindOf(unsigned mode);

// True when name holds a control character (below 0x20, or 0x7F).
bool HasControlCharacter(const std::string &name);

} // namespace safefile

#pragma once

#include <filesystem>
#include <string>

// One replacement of a file through a temporary file beside it, in two
// steps: Prepare writes and syncs the temporary file (the target is not
// touched), Commit renames it over the target and syncs the folder. Between
// the two the target shows its old content, so the slow part of a write can
// be done before the caller knows whether the new content is to stand; a
// write that is not to stand is discarded, and the temporary file goes.
//
// A symlink at the path is written through (the link stays); the permission
// bits and owner of the file replaced are kept. safefile::WriteFileAtomically
// is Prepare followed by Commit.
class CAtomicWrite
{
public:
    CAtomicWrite() = default;
    // Removes a temporary file not committed.
    ~CAtomicWrite();
    CAtomicWrite(const CAtomicWrite &) = delete;
    CAtomicWrite &operator=(const CAtomicWrite &) = delete;
    CAtomicWrite(CAtomicWrite &&other) noexcept;
    CAtomicWrite &operator=(CAtomicWrite &&other) noexcept;

    // Writes bytes to a temporary file beside the file at path and syncs it.
    // Refused when something other than a regular file is in the way. False
    // with *why set on any failure; nothing is left behind then. An earlier
    // write not committed is discarded first.
    bool Prepare(const std::filesystem::path &path, const std::string &bytes,
                 std::string *why = nullptr);
    // True when the path still leads to the file Prepare found there (the
    // same file, permissions and owner, or still nothing), so the prepared
    // content may replace it.
    bool TargetUnchanged() const;
    // Renames the prepared file over the target and syncs the folder. False
    // with *why set when nothing was prepared or the rename failed; the
    // target is then untouched and the temporary file is gone.
    bool Commit(std::string *why = nullptr);
    // Removes the prepared file, if any.
    void Discard();

    bool Prepared() const { return !m_temp.empty(); }

private:
    // Who a file is: enough to tell that it was replaced or changed hands.
    struct Identity
    {
        bool exists = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        unsigned mode = 0;
        unsigned owner = 0;
        unsigned group = 0;
        bool operator==(const Identity &) const = default;
    };
    // The file a write to path replaces (a symlink followed) and who it is;
    // false with *why set when it cannot be written to.
    static bool ResolveTarget(const std::filesystem::path &path, std::filesystem::path &target,
                              Identity &identity, std::string *why);

    std::filesystem::path m_path;   // as the caller named it
    std::filesystem::path m_target; // the file renamed over
    Identity m_replaced;
    std::string m_temp; // the prepared file; empty when none
};

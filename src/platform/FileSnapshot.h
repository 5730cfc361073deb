#pragma once

#include <filesystem>

// A regular file as it stood when taken, to put back later. The file is held
// open instead of read: every write of this program replaces a file by a
// rename, so what the file held stays readable through the open descriptor
// after the file has been written, and no copy of it is kept in memory.
class CFileSnapshot
{
public:
    enum class Outcome
    {
        Unchanged, // the file holds what it held when taken
        Restored,  // the file was put back
        Kept,      // the file could not be put back: it keeps the change
        Unknown,   // nothing was taken
    };

    CFileSnapshot() = default;
    ~CFileSnapshot();
    CFileSnapshot(CFileSnapshot &&other) noexcept;
    CFileSnapshot &operator=(CFileSnapshot &&other) noexcept;
    CFileSnapshot(const CFileSnapshot &) = delete;
    CFileSnapshot &operator=(const CFileSnapshot &) = delete;

    // Takes the regular file at path as it stands; false (and nothing taken)
    // when there is none or it cannot be read.
    bool Take(const std::filesystem::path &path);
    void Clear();
    // The file taken; empty when nothing was.
    const std::filesystem::path &Path() const { return m_path; }

    // Writes what the file held when taken back in its place, unless it
    // still holds that.
    Outcome Restore() const;

private:
    std::filesystem::path m_path;
    int m_fd = -1;
};

/*
 * Keeps a descriptor of the file taken, plus its path. Restore reads the old content through that
 * descriptor, compares it with what the path holds now, and writes it back atomically only when
 * the two differ.
 */
#include "platform/FileSnapshot.h"

#include "platform/SafeFile.h"

#include <string>
#include <unistd.h>
#include <utility>

CFileSnapshot::~CFileSnapshot()
{
    Clear();
}

CFileSnapshot::CFileSnapshot(CFileSnapshot &&other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1))
{
    // A moved-from path need not be empty, so other is cleared to report that nothing is taken.
    other.m_path.clear();
}

CFileSnapshot &CFileSnapshot::operator=(CFileSnapshot &&other) noexcept
{
    if (this != &other) {
        Clear();
        m_path = std::move(other.m_path);
        other.m_path.clear();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool CFileSnapshot::Take(const std::filesystem::path &path)
{
    Clear();
    int fd = -1;
    if (safefile::OpenRegularFile(path, fd) != safefile::ReadStatus::kOk)
        return false;
    m_fd = fd;
    m_path = path;
    return true;
}

void CFileSnapshot::Clear()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_path.clear();
}

CFileSnapshot::Outcome CFileSnapshot::Restore() const
{
    if (m_fd < 0)
        return Outcome::Unknown;
    std::string was;
    // When the old content cannot be read back, the file is left as it is and reported as kept.
    if (safefile::ReadOpenFile(m_fd, m_path, was) != safefile::ReadStatus::kOk)
        return Outcome::Kept;
    std::string now;
    if (safefile::ReadRegularFile(m_path, now) == safefile::ReadStatus::kOk && now == was)
        return Outcome::Unchanged;
    return safefile::WriteFileAtomically(m_path, was) ? Outcome::Restored : Outcome::Kept;
}

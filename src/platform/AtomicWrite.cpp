/*
 * Implements the two-step replacement. Prepare resolves the target through ResolveTarget, writes
 * and syncs an mkostemp file beside it with the replaced file's permission bits and owner, and
 * records path, target, identity and temporary name. Commit renames that file over the target and
 * syncs the folder; Discard unlinks it. m_temp ties the steps together: it is non-empty exactly
 * while a prepared file exists, so the destructor, move assignment and a second Prepare remove any
 * file not committed. TargetUnchanged re-runs ResolveTarget and compares the result with what
 * Prepare recorded.
 */
#include "platform/AtomicWrite.h"

#include "platform/SafeFile.h"
#include "platform/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Fills *why only when the caller asked for a reason, as the path, a colon and the reason.
void Explain(std::string *why, const fs::path &path, const std::string &reason)
{
    if (why != nullptr)
        *why = path.string() + ": " + reason;
}

// Loops because write may store fewer bytes than asked. EINTR is retried; any other error or a
// zero-byte write fails.
bool WriteAll(int fd, const std::string &bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

CAtomicWrite::~CAtomicWrite()
{
    Discard();
}

CAtomicWrite::CAtomicWrite(CAtomicWrite &&other) noexcept
    : m_path(std::move(other.m_path)), m_target(std::move(other.m_target)),
      m_replaced(other.m_replaced), m_temp(std::exchange(other.m_temp, {}))
{
}

CAtomicWrite &CAtomicWrite::operator=(CAtomicWrite &&other) noexcept
{
    if (this != &other) {
        Discard();
        m_path = std::move(other.m_path);
        m_target = std::move(other.m_target);
        m_replaced = other.m_replaced;
        m_temp = std::exchange(other.m_temp, {});
    }
    return *this;
}

bool CAtomicWrite::ResolveTarget(const fs::path &path, fs::path &target, Identity &identity,
                                 std::string *why)
{
    target = path;
    identity = {};
    struct stat info
    {
    };
    // lstat rather than stat, so a symlink at the path is seen as a link. A missing file is not an
    // error: it leaves identity.exists false and target equal to path.
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        Explain(why, path, std::strerror(errno));
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        // The user's link stays; its file gets the new content.
        std::error_code ec;
        // canonical follows the whole chain of links and fails when it ends at nothing.
        target = fs::canonical(path, ec);
        if (ec) {
            Explain(why, path, "a link that leads nowhere (" + ec.message() + ")");
            return false;
        }
        if (stat(target.c_str(), &info) != 0) {
            Explain(why, path, std::strerror(errno));
            return false;
        }
    }
    // Only a regular file may be replaced; anything else is refused, with its kind as the reason.
    if (!S_ISREG(info.st_mode)) {
        Explain(why, path, safefile::KindOf(info.st_mode));
        return false;
    }
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.mode = info.st_mode;
    identity.owner = info.st_uid;
    identity.group = info.st_gid;
    return true;
}

bool CAtomicWrite::Prepare(const fs::path &path, const std::string &bytes, std::string *why)
{
    Discard();
    if (path.empty() || !path.has_filename()) {
        Explain(why, path, "no file name");
        return false;
    }
    fs::path target;
    Identity replaced;
    if (!ResolveTarget(path, target, replaced, why))
        return false;
    std::string pattern = safefile::TemporaryPattern(target);
    // mkostemp fills the pattern's placeholder in place, so pattern afterwards holds the temporary
    // file's name.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        Explain(why, path, std::string("cannot create a file beside it: ") + std::strerror(errno));
        return false;
    }
    if (replaced.exists) {
        // The permissions (and, where allowed, the owner) the user gave the file.
        fchmod(fd, replaced.mode & 07777);
        if (fchown(fd, replaced.owner, replaced.group) != 0)
            Trace("CAtomicWrite: owner of %s not kept", path.c_str());
    } else {
        // The umask can only be read by setting it, so it is set to 0 and put back at once. The
        // new file then gets 0666 less the mask, as a plain create would.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    // errno is captured before close, so a failing close cannot overwrite the first failure's
    // reason. A close failure after a good write still fails the whole Prepare.
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(pattern.c_str());
        // EIO is reported when no errno was recorded.
        Explain(why, path, std::strerror(error != 0 ? error : EIO));
        Trace("CAtomicWrite: cannot write %s: %s", path.c_str(), std::strerror(error));
        return false;
    }
    // Reached only on success; on failure m_temp stays empty, so nothing counts as prepared.
    m_path = path;
    m_target = target;
    m_replaced = replaced;
    m_temp = pattern;
    return true;
}

bool CAtomicWrite::TargetUnchanged() const
{
    fs::path target;
    Identity now;
    // A path that was missing at Prepare and is still missing compares equal, since both
    // identities stay default.
    return Prepared() && ResolveTarget(m_path, target, now, nullptr) && target == m_target &&
           now == m_replaced;
}

bool CAtomicWrite::Commit(std::string *why)
{
    if (!Prepared()) {
        Explain(why, m_path, "nothing prepared to write");
        return false;
    }
    // m_temp is emptied before the rename, so whatever the rename does the object counts as
    // unprepared, and neither Discard nor the destructor will unlink a name that may now be the
    // target.
    const std::string temp = std::exchange(m_temp, {});
    safefile::RunWriteHook(m_target, safefile::WriteStage::kBeforeRename);
    // Renames over m_target, the resolved file, so a symlink at m_path stays in place.
    if (std::rename(temp.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        Explain(why, m_path, std::strerror(error));
        Trace("CAtomicWrite: cannot write %s: %s", m_path.c_str(), std::strerror(error));
        return false;
    }
    // Syncs the folder so the rename itself lasts; a target without a parent path means the
    // current folder.
    safefile::SyncFolder(m_target.has_parent_path() ? m_target.parent_path() : fs::path("."));
    safefile::RunWriteHook(m_target, safefile::WriteStage::kAfterRename);
    return true;
}

void CAtomicWrite::Discard()
{
    if (!m_temp.empty())
        unlink(m_temp.c_str());
    m_temp.clear();
}

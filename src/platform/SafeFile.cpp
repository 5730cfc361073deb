/*
 * Reads and replaces files through POSIX descriptors, checking each file's kind and size, and
 * holds the helpers that the atomic writers share. Reading comes in two steps. OpenRegularFile
 * opens without blocking, refuses anything but a regular file within the cap, and hands out the
 * descriptor; ReadOpenFile then reads it from offset zero under the same cap. Temporary names
 * carry the writer's pid, so RemoveStaleTemporaries deletes only files whose writer is gone.
 * SetAside renames a damaged file out of the way under a timestamped name.
 */
#include "platform/SafeFile.h"

#include "platform/AtomicWrite.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace safefile {

namespace {

// Temporary files are named ".<target>.<pid>.tmp-XXXXXX" so that a later run
// can tell whether their writer is still alive.
constexpr const char *kTempMarker = ".tmp-";
// Bounded scan of a folder for leftovers.
constexpr int kMaxFolderEntries = 100000;

// One process-wide hook, called by RunWriteHook at each stage of an atomic write; nullptr means
// none.
void (*g_writeHook)(const fs::path &, WriteStage) = nullptr;

void Explain(std::string *why, const fs::path &path, const std::string &reason)
{
    if (why != nullptr)
        *why = path.string() + ": " + reason;
}

// Owns a descriptor and closes it at scope exit. Release hands the descriptor to the caller and
// leaves -1 behind, so nothing is closed.
class CFd
{
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CFd(const CFd &) = delete;
    CFd &operator=(const CFd &) = delete;
    int Get() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace

ReadStatus OpenRegularFile(const fs::path &path, int &fd, std::string *why, std::size_t maxBytes)
{
    fd = -1;
    if (path.empty()) {
        Explain(why, path, "no file name");
        return ReadStatus::kMissing;
    }
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    CFd opened(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (opened.Get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            Explain(why, path, "missing");
            return ReadStatus::kMissing;
        }
        Explain(why, path, std::strerror(error));
        return ReadStatus::kUnreadable;
    }
    struct stat info
    {
    };
    if (fstat(opened.Get(), &info) != 0) {
        Explain(why, path, std::strerror(errno));
        return ReadStatus::kUnreadable;
    }
    // fstat on the open descriptor checks the file that was actually opened. A FIFO opened above
    // is refused here without ever being read.
    if (!S_ISREG(info.st_mode)) {
        Explain(why, path, KindOf(info.st_mode));
        return ReadStatus::kNotRegular;
    }
    // The error gives the cap in whole MiB: the default 16u << 20 reads as "16 MiB".
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        Explain(why, path, "larger than " + std::to_string(maxBytes >> 20) + " MiB");
        return ReadStatus::kTooLarge;
    }
    // Ownership passes to the caller only on kOk; every other return closes the descriptor through
    // CFd.
    fd = opened.Release();
    return ReadStatus::kOk;
}

ReadStatus ReadOpenFile(int fd, const fs::path &path, std::string &bytes, std::string *why,
                        std::size_t maxBytes)
{
    bytes.clear();
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0) {
        Explain(why, path, std::strerror(errno));
        return ReadStatus::kUnreadable;
    }
    // The size may change while reading; the cap holds whatever happens.
    std::string text;
    // Reserves the reported size but never more than maxBytes, so a huge st_size does not force a
    // huge allocation.
    text.reserve(static_cast<size_t>(std::min<std::uintmax_t>(
        info.st_size > 0 ? static_cast<std::uintmax_t>(info.st_size) : 0, maxBytes)));
    char buffer[65536];
    for (off_t offset = 0;;) {
        // pread at an explicit offset reads from the start, whatever the descriptor's position is,
        // and leaves that position unchanged.
        const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Explain(why, path, std::strerror(errno));
            return ReadStatus::kUnreadable;
        }
        if (n == 0)
            break;
        // The cap is checked before each append, so a file that grew after fstat still stops at
        // maxBytes. With 10 bytes short of a 16 MiB cap already read, another full 64 KiB chunk
        // gives kTooLarge.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            Explain(why, path, "larger than " + std::to_string(maxBytes >> 20) + " MiB");
            return ReadStatus::kTooLarge;
        }
        text.append(buffer, static_cast<size_t>(n));
        offset += n;
    }
    bytes = std::move(text);
    return ReadStatus::kOk;
}

ReadStatus ReadRegularFile(const fs::path &path, std::string &bytes, std::string *why,
                           std::size_t maxBytes)
{
    bytes.clear();
    int opened = -1;
    const ReadStatus status = OpenRegularFile(path, opened, why, maxBytes);
    if (status != ReadStatus::kOk)
        return status;
    CFd fd(opened);
    return ReadOpenFile(fd.Get(), path, bytes, why, maxBytes);
}

bool WriteFileAtomically(const fs::path &path, const std::string &bytes, std::string *why)
{
    CAtomicWrite write;
    return write.Prepare(path, bytes, why) && write.Commit(why);
}

std::string TemporaryPattern(const fs::path &target)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // For target "d/a.Json" in process 1234 this gives "d/.a.Json.1234.tmp-XXXXXX"; a bare file
    // name uses "." as its folder.
    return (folder / ("." + target.filename().string() + "." + std::to_string(getpid()) +
                      kTempMarker + "XXXXXX"))
        .string();
}

void RunWriteHook(const fs::path &target, WriteStage stage)
{
    if (g_writeHook != nullptr)
        g_writeHook(target, stage);
}

void SyncFolder(const fs::path &folder)
{
    // Syncing the folder makes a rename in it durable. A folder that cannot be opened is skipped
    // without error.
    CFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        fsync(dir.Get());
}

std::string KindOf(unsigned mode)
{
    if (S_ISDIR(mode))
        return "a folder, not a file";
    if (S_ISFIFO(mode))
        return "a FIFO, not a file";
    if (S_ISSOCK(mode))
        return "a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device node, not a file";
    return "not a regular file";
}

void SetWriteHook(void (*hook)(const fs::path &, WriteStage))
{
    g_writeHook = hook;
}

fs::path SetAside(const fs::path &path, std::string *why)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // The stamp is local time to the second. Further set-asides with the same stamp get "-1", "-2"
    // and so on, up to "-999".
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".bad-" + stamp;
    for (int i = 0; i < 1000; ++i) {
        const fs::path aside = i == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(i));
        struct stat info
        {
        };
        // Any existing entry takes up the name, even a dangling symlink, because lstat does not
        // follow links.
        if (lstat(aside.c_str(), &info) == 0)
            continue;
        // link + unlink would refuse folders; rename keeps whatever it is.
        if (std::rename(path.c_str(), aside.c_str()) == 0) {
            SyncFolder(path.has_parent_path() ? path.parent_path() : fs::path("."));
            return aside;
        }
        Explain(why, path, std::string("cannot be set aside: ") + std::strerror(errno));
        return {};
    }
    Explain(why, path, "cannot be set aside: too many earlier copies");
    return {};
}

void RemoveStaleTemporaries(const fs::path &folder)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    int seen = 0;
    // Stops at the first iteration error or after 100000 entries, which bounds the work in a huge
    // or failing folder.
    for (; !ec && it != fs::directory_iterator() && seen < kMaxFolderEntries;
         it.increment(ec), ++seen) {
        const std::string name = it->path().filename().string();
        const size_t marker = name.rfind(kTempMarker);
        // Keeps only names that start with '.' and end in ".tmp-" followed by exactly six
        // characters.
        if (name.empty() || name[0] != '.' || marker == std::string::npos ||
            name.size() != marker + std::strlen(kTempMarker) + 6)
            continue;
        // marker points at the '.' of ".tmp-", so searching back from marker - 1 finds the dot
        // before the pid. In ".a.Json.1234.tmp-Ab12Cd" the digits are "1234".
        const size_t dot = name.rfind('.', marker - 1);
        if (dot == std::string::npos || dot + 1 >= marker)
            continue;
        const std::string digits = name.substr(dot + 1, marker - dot - 1);
        // At most nine digits, so stol cannot overflow and the value fits a pid_t.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // kill with signal 0 only probes. Success, or any error other than ESRCH (such as EPERM
        // for another user's process), keeps the file.
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // This process's own writes may be in flight; a live writer's too.
        if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        struct stat info
        {
        };
        // lstat does not follow links, so only a regular file itself is unlinked, never a symlink
        // or a folder.
        if (lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
            unlink(it->path().c_str());
    }
}

bool HasControlCharacter(const std::string &name)
{
    for (unsigned char c : name) {
        // Bytes are compared as unsigned, so UTF-8 bytes of 0x80 and above do not count as control
        // characters.
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

} // namespace safefile

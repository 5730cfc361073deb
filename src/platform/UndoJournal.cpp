/*
 * Keeps the current bytes of several files in one journal, written atomically before a multi-file
 * change, and deletes the journal on Commit. Begin reads each named file through safefile and
 * writes the journal; only then is m_begun set, so Commit after a failed Begin removes nothing.
 * RollBack reads and parses a journal strictly and sets aside one that fails. It leaves alone one
 * carrying its own pid, and otherwise restores or removes each file before unlinking the journal.
 */
#include "platform/UndoJournal.h"

#include "platform/SafeFile.h"
#include "platform/Trace.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char *kHeader = "vornel-undo 1";
// The folder's files together: far above what fifty profiles take.
constexpr std::size_t kMaxJournalBytes = 64u << 20;
// A journal that claims more entries than this is refused while parsing.
constexpr std::size_t kMaxEntries = 4096;

// present false records that the file did not exist, so a roll-back removes it.
struct Entry
{
    std::string name;
    bool present = false;
    std::string bytes;
};

bool PlainName(const std::string &name)
{
    // Refuses names that could reach outside the folder or break the line-based format: ".", "..",
    // a slash, or a newline or other control character.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           !safefile::HasControlCharacter(name);
}

// "<header>\n<pid>\n<count>\n" then per file "<name>\n<size or -1>\n<bytes>".
std::string Compose(const std::vector<Entry> &entries)
{
    // For pid 1234, file a holding "xy" and a missing file b, this gives "vornel-undo
    // 1\n1234\n2\na\n2\nxyb\n-1\n". Bytes follow their size line with no separator, so only the
    // size marks where they end.
    std::string text = std::string(kHeader) + "\n" + std::to_string(getpid()) + "\n" +
                       std::to_string(entries.size()) + "\n";
    for (const Entry &e : entries) {
        text += e.name + "\n" + (e.present ? std::to_string(e.bytes.size()) : "-1") + "\n";
        text += e.bytes;
    }
    return text;
}

bool ReadLine(const std::string &text, std::size_t &at, std::string &line)
{
    const std::size_t end = text.find('\n', at);
    // A missing newline, or a line longer than 4096 bytes, fails the read.
    if (end == std::string::npos || end - at > 4096)
        return false;
    line = text.substr(at, end - at);
    at = end + 1;
    return true;
}

bool ReadNumber(const std::string &text, std::size_t &at, long long &value)
{
    std::string line;
    // At most 18 characters, and only digits after an optional '-', so stoll neither throws nor
    // overflows; a lone "-" is refused.
    if (!ReadLine(text, at, line) || line.empty() || line.size() > 18)
        return false;
    std::size_t i = line[0] == '-' ? 1 : 0;
    if (i == line.size() || line.find_first_not_of("0123456789", i) != std::string::npos)
        return false;
    value = std::stoll(line);
    return true;
}

bool Parse(const std::string &text, long long &pid, std::vector<Entry> &entries)
{
    std::size_t at = 0;
    std::string line;
    long long count = 0;
    if (!ReadLine(text, at, line) || line != kHeader || !ReadNumber(text, at, pid) ||
        !ReadNumber(text, at, count) || count < 0 || count > static_cast<long long>(kMaxEntries))
        return false;
    for (long long i = 0; i < count; ++i) {
        Entry e;
        long long size = 0;
        if (!ReadLine(text, at, e.name) || !PlainName(e.name) || !ReadNumber(text, at, size) ||
            size < -1 || static_cast<unsigned long long>(size + 1) > text.size() - at + 1)
            return false;
        e.present = size >= 0;
        if (e.present) {
            e.bytes = text.substr(at, static_cast<std::size_t>(size));
            at += static_cast<std::size_t>(size);
        }
        entries.push_back(std::move(e));
    }
    // Any bytes after the last entry make the whole journal invalid.
    return at == text.size();
}

} // namespace

CUndoJournal::CUndoJournal(fs::path folder) : m_folder(std::move(folder)) {}

bool CUndoJournal::Begin(const std::vector<std::string> &names, std::string *why)
{
    std::vector<Entry> entries;
    for (const std::string &name : names) {
        if (!PlainName(name)) {
            if (why != nullptr)
                *why = name + ": not a file name of the folder";
            return false;
        }
        Entry e{name, false, {}};
        std::string reason;
        switch (safefile::ReadRegularFile(m_folder / name, e.bytes, &reason)) {
        case safefile::ReadStatus::kOk:
            e.present = true;
            break;
        case safefile::ReadStatus::kMissing:
            break;
        default:
            if (why != nullptr)
                *why = reason;
            return false;
        }
        entries.push_back(std::move(e));
    }
    const std::string text = Compose(entries);
    if (text.size() > kMaxJournalBytes) {
        if (why != nullptr)
            *why = (m_folder / kFileName).string() + ": too large";
        return false;
    }
    // Written before any file changes. On failure, WriteFileAtomically has set *why and m_begun
    // stays false.
    if (!safefile::WriteFileAtomically(m_folder / kFileName, text, why))
        return false;
    m_begun = true;
    return true;
}

void CUndoJournal::Commit()
{
    if (!m_begun)
        return;
    m_begun = false;
    // A journal already gone is not an error; any other unlink failure is only traced.
    if (unlink((m_folder / kFileName).c_str()) != 0 && errno != ENOENT)
        Trace("CUndoJournal: cannot remove %s: %s", (m_folder / kFileName).c_str(),
              std::strerror(errno));
}

bool CUndoJournal::RollBack(const fs::path &folder)
{
    const fs::path path = folder / kFileName;
    struct stat info
    {
    };
    // No journal at the path: nothing to roll back.
    if (lstat(path.c_str(), &info) != 0)
        return false;
    std::string text;
    if (safefile::ReadRegularFile(path, text, nullptr, kMaxJournalBytes) !=
        safefile::ReadStatus::kOk) {
        safefile::SetAside(path);
        return false;
    }
    long long pid = 0;
    std::vector<Entry> entries;
    if (!Parse(text, pid, entries)) {
        safefile::SetAside(path);
        return false;
    }
    // A journal carrying this process's pid is left in place untouched.
    if (pid == getpid())
        return false; // a change of this process, still running
    for (const Entry &e : entries) {
        const fs::path file = folder / e.name;
        if (e.present) {
            std::string now;
            // Files that already hold their kept bytes are skipped. A roll-back stopped part-way
            // can therefore be rerun and rewrites only what still differs.
            if (safefile::ReadRegularFile(file, now) == safefile::ReadStatus::kOk && now == e.bytes)
                continue;
            if (!safefile::WriteFileAtomically(file, e.bytes)) {
                Trace("CUndoJournal: cannot put back %s", file.c_str());
                return false; // the journal stays for the next try
            }
        } else if (lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            // Removes only a regular file that the change created; lstat leaves a symlink or
            // folder in its place alone.
            unlink(file.c_str());
        }
    }
    // Removed only once every entry is restored. The result is true even when every file already
    // matched.
    unlink(path.c_str());
    Trace("CUndoJournal: an interrupted change in %s was undone", folder.c_str());
    return true;
}

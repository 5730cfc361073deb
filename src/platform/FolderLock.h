#pragma once

#include <filesystem>
#include <string>

class CEvent;

// An advisory lock on one data folder, shared by every process of the
// program (flock on the folder itself, so a read-only folder can be locked
// too). Store operations hold it from their re-read of a list to its write,
// so two processes never lose each other's changes. Within a process the lock
// is re-entrant for the thread that holds it; other threads wait for it.
//
// Waiting is bounded: it ends when the process's cancel event is set (Ctrl+C
// in the command line) or after the time-out, and the lock is then not held.
class CFolderLock
{
public:
    static constexpr int kDefaultTimeoutMs = 15000;

    explicit CFolderLock(const std::filesystem::path &folder, int timeoutMs = kDefaultTimeoutMs);
    ~CFolderLock();
    CFolderLock(const CFolderLock &) = delete;
    CFolderLock &operator=(const CFolderLock &) = delete;

    bool Held() const { return m_held; }
    // Why the lock is not held: one line for the user.
    const std::string &Error() const { return m_error; }

    // The event whose setting ends every wait for a folder lock in this
    // process (nullptr: none).
    static void SetCancelEvent(CEvent *event);

private:
    std::string m_key;
    bool m_held = false;
    std::string m_error;
};

/*
 * Locks a folder in two layers. A process-wide map, keyed by the normalised absolute path, gives
 * re-entry to the owning thread and makes other threads wait. A flock on a descriptor of the
 * folder keeps other processes out. The map entry is claimed before flock is tried, so only one
 * thread of a process polls flock for a given folder. The destructor counts depth down and
 * releases both layers when it reaches zero.
 */
#include "platform/FolderLock.h"

#include "platform/Event.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both waits poll at this interval so the cancel event and the deadline are checked often; the
// non-blocking flock has no time-out of its own.
constexpr int kPollMs = 20;

// The folders this process holds, by path: the descriptor carrying the flock,
// the thread that holds it and how often it re-entered.
struct Holding
{
    int fd = -1;
    std::thread::id owner;
    int depth = 0;
};

std::mutex g_lock;
std::condition_variable g_released;
std::map<std::string, Holding> g_holdings;
// Atomic because SetCancelEvent may run while other threads are waiting.
std::atomic<CEvent *> g_cancel{nullptr};

bool Cancelled()
{
    CEvent *cancel = g_cancel.load();
    return cancel != nullptr && cancel->IsSet();
}

} // namespace

void CFolderLock::SetCancelEvent(CEvent *event)
{
    g_cancel.store(event);
}

CFolderLock::CFolderLock(const fs::path &folder, int timeoutMs)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    // Absolute and lexically normalised, so two spellings of one folder share an entry; links are
    // not resolved.
    m_key = (ec ? folder : absolute).lexically_normal().string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::thread::id self = std::this_thread::get_id();

    // Within this process: re-enter, or wait for the other thread.
    {
        std::unique_lock guard(g_lock);
        for (;;) {
            auto found = g_holdings.find(m_key);
            if (found == g_holdings.end())
                break;
            if (found->second.owner == self) {
                ++found->second.depth;
                m_held = true;
                return;
            }
            if (Cancelled() || std::chrono::steady_clock::now() >= deadline) {
                m_error = folder.string() + " is in use by another task of this program";
                return;
            }
            // Waits with a short limit rather than indefinitely, so a cancel or deadline is
            // noticed even when no release notification comes.
            g_released.wait_for(guard, std::chrono::milliseconds(kPollMs));
        }
        // Claimed with fd -1 before flock is tried, so other threads of this process wait on the
        // map instead of calling flock themselves.
        g_holdings[m_key] = Holding{-1, self, 1};
    }

    // Between processes.
    const int fd = open(m_key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool locked = false;
    if (fd < 0) {
        m_error = folder.string() + ": cannot be locked (" + std::strerror(errno) + ")";
    } else {
        for (;;) {
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                m_error = folder.string() + ": cannot be locked (" + std::strerror(errno) + ")";
                break;
            }
            if (Cancelled()) {
                m_error = "interrupted while waiting for " + folder.string();
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                m_error = folder.string() + " is locked by another running copy of the program";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        }
    }
    std::lock_guard guard(g_lock);
    if (locked) {
        g_holdings[m_key].fd = fd;
        m_held = true;
    } else {
        if (fd >= 0)
            close(fd);
        // On failure the claimed entry goes and waiting threads are woken to try for themselves.
        g_holdings.erase(m_key);
        g_released.notify_all();
    }
}

CFolderLock::~CFolderLock()
{
    if (!m_held)
        return;
    std::lock_guard guard(g_lock);
    auto found = g_holdings.find(m_key);
    // Depth counts re-entries; only the outermost holder unlocks and closes.
    if (found == g_holdings.end() || --found->second.depth > 0)
        return;
    if (found->second.fd >= 0) {
        flock(found->second.fd, LOCK_UN);
        close(found->second.fd);
    }
    g_holdings.erase(found);
    g_released.notify_all();
}

#include "device/HidrawChannel.h"

#include "platform/Trace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// hidraw hands out at most 4096 bytes per report; one more for the 0 byte put
// in front of reports without id.
constexpr std::size_t kMaxReport = 4096 + 1;

using Clock = std::chrono::steady_clock;

} // namespace

CHidrawChannel::CHidrawChannel(int fd, HidCollection collection, bool nodeUsesIds)
    : m_fd(fd), m_cancel(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_collection(std::move(collection)), m_nodeUsesIds(nodeUsesIds)
{
}

CHidrawChannel::~CHidrawChannel()
{
    if (m_fd >= 0)
        close(m_fd);
    if (m_cancel >= 0)
        close(m_cancel);
}

void CHidrawChannel::Cancel()
{
    // The counter is never read back, so the eventfd stays readable: every
    // later wait ends at once too.
    const std::uint64_t one = 1;
    if (m_cancel >= 0 && write(m_cancel, &one, sizeof one) < 0)
        Trace("hidraw: could not signal the cancel event: %s", std::strerror(errno));
}

CHidrawChannel::Wait CHidrawChannel::WaitFor(short events, int timeoutMs) const
{
    pollfd fds[2] = {{m_fd, events, 0}, {m_cancel, POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (ready < 0)
        return errno == EINTR ? Wait::TimedOut : Wait::Failed;
    if (ready == 0)
        return Wait::TimedOut;
    if (fds[1].revents != 0)
        return Wait::Cancelled;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
        return Wait::Failed; // the device is gone
    return Wait::Ready;
}

int CHidrawChannel::Read(std::uint8_t *buffer, std::size_t length, int timeoutMs)
{
    if (!Valid() || buffer == nullptr || length == 0)
        return -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::uint8_t report[kMaxReport];
    for (;;) {
        int wait = timeoutMs;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            wait = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
        }
        switch (WaitFor(POLLIN, wait)) {
        case Wait::Cancelled:
            return 0;
        case Wait::Failed:
            return -1;
        case Wait::TimedOut:
            if (timeoutMs >= 0 && Clock::now() >= deadline)
                return 0;
            continue; // interrupted by a signal: wait out the rest
        case Wait::Ready:
            break;
        }
        std::uint8_t *into = m_nodeUsesIds ? report : report + 1;
        const ssize_t got = read(m_fd, into, kMaxReport - 1);
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            Trace("hidraw: read failed: %s", std::strerror(errno));
            return -1;
        }
        if (got == 0)
            continue;
        std::size_t size = static_cast<std::size_t>(got);
        if (!m_nodeUsesIds) {
            report[0] = 0;
            ++size;
        } else if (!m_collection.HasReportId(report[0])) {
            continue; // a report of another collection of this node
        }
        const std::size_t copied = std::min(size, length);
        std::memcpy(buffer, report, copied);
        return static_cast<int>(copied);
    }
}

int CHidrawChannel::Write(const std::uint8_t *data, std::size_t length, int timeoutMs)
{
    if (!Valid() || data == nullptr || length == 0 || length > kMaxReport)
        return -1;
    switch (WaitFor(POLLOUT, timeoutMs)) {
    case Wait::Cancelled:
    case Wait::TimedOut:
        return 0;
    case Wait::Failed:
        return -1;
    case Wait::Ready:
        break;
    }
    // hidraw takes the Windows shape as it is: the report id first, or a 0
    // byte that the kernel's transport drops for devices without report ids.
    const ssize_t put = write(m_fd, data, length);
    if (put < 0) {
        Trace("hidraw: write failed: %s", std::strerror(errno));
        return errno == EAGAIN ? 0 : -1;
    }
    return static_cast<int>(put);
}

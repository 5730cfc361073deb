/*
 * Holds the one process-wide back-end and the switch and formatter of the frame trace. The
 * back-end is created as hidraw on first use unless SetHidBackend installed another; callers get
 * shared ownership, so a back-end replaced later lives on for whoever still holds it.
 */
#include "device/HidBackend.h"

#include "device/HidrawBackend.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::mutex g_backendLock;
std::shared_ptr<IHidBackend> g_backend;
std::atomic<bool> g_traceFrames{false};

} // namespace

std::shared_ptr<IHidBackend> CurrentHidBackend()
{
    std::lock_guard guard(g_backendLock);
    // After SetHidBackend(nullptr), the next call creates a fresh hidraw back-end.
    if (!g_backend)
        g_backend = std::make_shared<CHidrawBackend>();
    return g_backend;
}

void SetHidBackend(std::shared_ptr<IHidBackend> backend)
{
    std::lock_guard guard(g_backendLock);
    g_backend = std::move(backend);
}

void SetHidFrameTrace(bool enabled)
{
    g_traceFrames = enabled;
}

bool HidFrameTraceEnabled()
{
    return g_traceFrames;
}

std::string FormatHidFrame(char direction, const std::uint8_t *data, std::size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string line(1, direction);
    line.reserve(1 + 3 * length);
    // Example: '<' with bytes 0x06 0xab gives "< 06 ab"; the reserve is exact, one direction
    // character plus three per byte.
    for (std::size_t i = 0; i < length; ++i) {
        line += ' ';
        line += kDigits[data[i] >> 4];
        line += kDigits[data[i] & 0xF];
    }
    return line;
}

void TraceHidFrame(char direction, const std::uint8_t *data, std::size_t length)
{
    if (!g_traceFrames)
        return;
    static std::mutex lock;
    // Formatted before the lock is taken, so only the write itself is serialised.
    std::string line = FormatHidFrame(direction, data, length);
    line += '\n';
    // One write per line so the lines of two threads never interleave.
    std::lock_guard guard(lock);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

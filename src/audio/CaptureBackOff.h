#pragma once

#include <algorithm>
#include <cstdint>

// How long the capture waits before it tries again after a failure: 1 s,
// doubling up to 30 s while attempts keep failing (a server that is gone, a
// format it will not give), back to 1 s once a stream has run for a while.
class CCaptureBackOff
{
public:
    static constexpr std::uint32_t kFirstMs = 1000;
    static constexpr std::uint32_t kLimitMs = 30000;
    // A stream that ran this long counts as working again.
    static constexpr std::uint32_t kHealthyMs = 5000;

    // The delay before the next attempt, after a session that failed having
    // streamed for ranMs.
    std::uint32_t AfterFailure(std::uint32_t ranMs)
    {
        if (ranMs >= kHealthyMs)
            m_next = kFirstMs;
        const std::uint32_t delay = m_next;
        m_next = std::min(m_next * 2, kLimitMs);
        return delay;
    }
    void Reset() { m_next = kFirstMs; }

private:
    std::uint32_t m_next = kFirstMs;
};

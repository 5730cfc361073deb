#pragma once

#include <chrono>

// The deadlines of a frame stream that repeats every period. Frames are due
// at start + n × period whatever time sending one took, so a frame that went
// out late does not push the ones after it back. A wake more than a whole
// period late (the thread was held up) starts counting again from then
// instead of sending the missed frames in a burst.
class CFrameCadence
{
public:
    using Clock = std::chrono::steady_clock;

    explicit CFrameCadence(Clock::duration period) : m_period(period) {}

    // The first frame is due at now.
    void Start(Clock::time_point now);
    void Stop() { m_running = false; }
    bool Running() const { return m_running; }
    // A new period takes effect from the next frame on.
    void SetPeriod(Clock::duration period) { m_period = period; }
    Clock::duration Period() const { return m_period; }

    // True when a frame is due at now; the next deadline then moves on.
    bool Due(Clock::time_point now);
    // When the next frame is due (only while running).
    Clock::time_point Next() const { return m_next; }

private:
    Clock::duration m_period;
    Clock::time_point m_next{};
    bool m_running = false;
};

#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// An event a thread can wait on, set from another thread. A manual-reset
// event stays set until Reset(); an auto-reset event wakes one waiter and
// resets itself.
class CEvent
{
public:
    enum class Reset { Manual, Auto };
    static constexpr int kInfinite = -1;

    explicit CEvent(Reset mode = Reset::Manual, bool initiallySet = false);
    CEvent(const CEvent &) = delete;
    CEvent &operator=(const CEvent &) = delete;

    void Set();
    void ResetEvent();
    bool IsSet() const;

    // Blocks until the event is set or timeoutMs milliseconds have passed
    // (kInfinite: no limit). True when the event was set.
    bool Wait(int timeoutMs = kInfinite);
    // Blocks until the event is set or the steady clock reaches deadline.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    const Reset m_mode;
    bool m_set;
};

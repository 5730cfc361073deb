#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// Things a device does a little later on its own: a late answer, pulling
// itself off the bus. One thread per owner, started on first use; actions
// run in the order they fall due. Destroying the owner drops what is still
// pending.
class CDelayedActions
{
public:
    CDelayedActions() = default;
    CDelayedActions(const CDelayedActions &) = delete;
    CDelayedActions &operator=(const CDelayedActions &) = delete;
    ~CDelayedActions();

    void Schedule(int delayMs, std::function<void()> action);

    // Drops every pending action and waits for a running one to finish.
    void Stop();

private:
    void Run(std::stop_token stop);

    std::mutex m_lock;
    std::condition_variable_any m_changed;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> m_pending;
    std::jthread m_thread;
};

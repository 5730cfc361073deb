/*
 * Pending actions live in a multimap keyed by due time. One jthread runs them, and Schedule starts
 * it on first use. Actions with equal due times run in the order they were added. Stop empties the
 * map before stopping the thread, so nothing still queued runs after it.
 */
#include "emulator/DelayedActions.h"

CDelayedActions::~CDelayedActions()
{
    Stop();
}

void CDelayedActions::Schedule(int delayMs, std::function<void()> action)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    m_pending.emplace(due, std::move(action));
    if (!m_thread.joinable())
        m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    m_changed.notify_all();
}

void CDelayedActions::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pending.clear();
    }
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_changed.notify_all();
        m_thread.join();
    }
    m_thread = std::jthread();
}

void CDelayedActions::Run(std::stop_token stop)
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!stop.stop_requested()) {
        if (m_pending.empty()) {
            m_changed.wait(lock, stop, [this] { return !m_pending.empty(); });
            continue;
        }
        auto due = m_pending.begin()->first;
        if (std::chrono::steady_clock::now() < due) {
            // The wait also ends when the head of the map changes, for example when Schedule adds
            // an earlier action, so the loop goes back and reads the new first due time.
            m_changed.wait_until(lock, stop, due, [this, due] {
                return m_pending.empty() || m_pending.begin()->first != due;
            });
            continue;
        }
        std::function<void()> action = std::move(m_pending.begin()->second);
        m_pending.erase(m_pending.begin());
        // The lock is released while the action runs, so an action may call Schedule on this same
        // object.
        lock.unlock();
        action();
        lock.lock();
    }
}

/*
 * Implements the event with a mutex-guarded flag and one condition variable. Set raises the flag
 * and wakes waiters; Wait and WaitUntil sleep on the flag and, in auto-reset mode, lower it again
 * under the lock, so each Set lets one waiter through.
 */
#include "platform/Event.h"

#include <chrono>

CEvent::CEvent(Reset mode, bool initiallySet) : m_mode(mode), m_set(initiallySet) {}

void CEvent::Set()
{
    {
        std::lock_guard guard(m_lock);
        m_set = true;
    }
    // Notifies after the lock is released; manual mode wakes every waiter, since all may pass,
    // auto mode just one.
    if (m_mode == Reset::Manual)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void CEvent::ResetEvent()
{
    std::lock_guard guard(m_lock);
    m_set = false;
}

bool CEvent::IsSet() const
{
    std::lock_guard guard(m_lock);
    return m_set;
}

bool CEvent::Wait(int timeoutMs)
{
    std::unique_lock guard(m_lock);
    const auto isSet = [this] { return m_set; };
    bool set;
    if (timeoutMs < 0) {
        m_changed.wait(guard, isSet);
        set = true;
    } else {
        set = m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), isSet);
    }
    if (set && m_mode == Reset::Auto)
        m_set = false;
    return set;
}

bool CEvent::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock guard(m_lock);
    const bool set = m_changed.wait_until(guard, deadline, [this] { return m_set; });
    if (set && m_mode == Reset::Auto)
        m_set = false;
    return set;
}

/*
 * A one-slot handoff where the latest frame wins, behind one mutex: Put overwrites the slot and
 * wakes one waiter, Take waits for an unread frame or an interrupt, and Interrupt and Reopen
 * switch a flag that makes every Take return false until it is cleared.
 */
#include "audio/AudioBinMailbox.h"

#include <chrono>

void CAudioBinMailbox::Put(const AudioBinFrame &frame)
{
    {
        std::lock_guard lock(m_lock);
        // A frame still unread when the next one arrives is counted as replaced; for example,
        // three Puts with no Take give Delivered 3 and Replaced 2.
        if (m_unread)
            ++m_replaced;
        m_frame = frame;
        m_unread = true;
        ++m_delivered;
    }
    m_changed.notify_one();
}

bool CAudioBinMailbox::Take(AudioBinFrame &frame, int timeoutMs)
{
    std::unique_lock lock(m_lock);
    const auto ready = [this] { return m_unread || m_interrupted; };
    if (timeoutMs < 0)
        m_changed.wait(lock, ready);
    else if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return false;
    // An interrupt wins over a waiting frame, which stays unread and can still be taken after
    // Reopen.
    if (m_interrupted)
        return false;
    frame = m_frame;
    m_unread = false;
    return true;
}

void CAudioBinMailbox::Interrupt()
{
    {
        std::lock_guard lock(m_lock);
        m_interrupted = true;
    }
    m_changed.notify_all();
}

void CAudioBinMailbox::Reopen()
{
    std::lock_guard lock(m_lock);
    m_interrupted = false;
}

std::uint64_t CAudioBinMailbox::Delivered() const
{
    std::lock_guard lock(m_lock);
    return m_delivered;
}

std::uint64_t CAudioBinMailbox::Replaced() const
{
    std::lock_guard lock(m_lock);
    return m_replaced;
}

bool CAudioBinMailbox::Pending() const
{
    std::lock_guard lock(m_lock);
    return m_unread;
}

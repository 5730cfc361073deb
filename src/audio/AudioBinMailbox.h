#pragma once

#include "audio/AudioBinFrame.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Hands spectra from the capture thread to the thread that lights the
// devices without ever holding up the capture: one slot, and a new frame
// replaces one that has not been taken yet.
class CAudioBinMailbox
{
public:
    // Never blocks beyond the slot's lock.
    void Put(const AudioBinFrame &frame);
    // Waits up to timeoutMs (negative: no limit) for a frame not taken
    // before. False on time-out or when Interrupt() was called.
    bool Take(AudioBinFrame &frame, int timeoutMs);
    // Wakes a waiting Take (and every later one) with false, until Reopen().
    void Interrupt();
    void Reopen();

    std::uint64_t Delivered() const;
    // Frames replaced before anyone took them.
    std::uint64_t Replaced() const;
    // A frame waits to be taken.
    bool Pending() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    AudioBinFrame m_frame{};
    bool m_unread = false;
    bool m_interrupted = false;
    std::uint64_t m_delivered = 0;
    std::uint64_t m_replaced = 0;
};

#pragma once

#include "coordination/DeviceRoster.h"
#include "coordination/SyncEffect.h"
#include "platform/WorkerThread.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>

// Synchronised lighting: one effect shown on every connected device at once.
// Begin takes the effect of the selected device, gives every connected device
// the same effect in its own family's numbering and holds their lighting
// (the link's light hold flag: the devices' own lighting threads then draw
// nothing); from then on this class's thread computes the effect and sets
// every zone of every held device. The user leaves it on a device by changing
// that device's lighting, which clears its hold flag.
class CSyncLighting
{
public:
    // While no device takes part the thread looks again once a second.
    static constexpr int kIdlePeriodMs = 1000;

    explicit CSyncLighting(CDeviceRoster &roster);
    ~CSyncLighting();
    CSyncLighting(const CSyncLighting &) = delete;
    CSyncLighting &operator=(const CSyncLighting &) = delete;

    void Start();
    void Stop();

    // The screen size written with the mouse's settings.
    void SetScreenSize(int width, int height);
    // Starts synchronised lighting from selected's effect. False (and nothing
    // changed) when that effect has no synchronised form. Talks to every
    // device: call it off the UI thread.
    bool Begin(CIlvaneUSBDevice &selected);
    // Begin on this class's thread (for the UI thread, which must not wait
    // on devices); selected must stay in the roster.
    void RequestBegin(CIlvaneUSBDevice *selected);
    // Requests handled so far (tests).
    unsigned BeginsHandled() const { return m_beginsHandled.load(); }

    SyncSettings Settings() const;
    // Whether some connected device is held, i.e. takes part.
    bool AnyParticipant() const;
    // One effect step on every participating device (the thread's work).
    void StepOnce();
    std::uint64_t Steps() const { return m_steps.load(); }

private:
    void Loop(const ThreadParam &param);

    CDeviceRoster &m_roster;
    mutable std::mutex m_lock; // settings and effect state
    SyncSettings m_settings;
    CSyncEffect m_effect;
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    std::atomic<std::uint64_t> m_steps{0};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    CIlvaneUSBDevice *m_beginRequest = nullptr;
    std::atomic<unsigned> m_beginsHandled{0};
    CWorkerThread m_thread;
};

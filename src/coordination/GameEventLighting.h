#pragma once

#include "coordination/DeviceRoster.h"
#include "platform/WorkerThread.h"
#include "profile/LightRecords.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// Lighting for game events ("Game_Start", "Game_End", "Game_Kill",
// "Game_Death", sent by a game companion): every connected device shows the
// event's effect for five seconds, then each is back on its own lighting.
// Each device's own selection is remembered once, when the first event of a
// run changes it, so events in a row still restore the user's effect; the
// temporary effect is written to the device but never saved in a profile.
// The work runs on this class's own thread, never on the caller's.
class CGameEventLighting
{
public:
    static constexpr int kRestoreMs = 5000;

    struct Event
    {
        std::string name;
        int variant = 0; // 0-2 change the lighting; others only restart the 5 s
        int effect = 0;
        // No number given: each device flashes, in its own family's numbering.
        bool flashing = false;
    };

    explicit CGameEventLighting(CDeviceRoster &roster);
    ~CGameEventLighting();
    CGameEventLighting(const CGameEventLighting &) = delete;
    CGameEventLighting &operator=(const CGameEventLighting &) = delete;

    void Start();
    // Stops the thread; devices still showing an event's effect get their
    // own lighting back first.
    void Stop();
    void SetScreenSize(int width, int height);
    // How long an event's effect stays (kRestoreMs unless a test shortens it).
    void SetRestoreDelay(int ms);

    static bool IsEventName(const std::string &name);
    // Whether effect is one of the family's built-in effect numbers.
    static bool EffectValid(int family, int effect);

    // Queues an event; false (and nothing queued) for an unknown name.
    bool Post(const Event &event);
    // Devices currently showing an event's effect.
    std::size_t Pending() const;
    // Events handled and restores done so far.
    unsigned Handled() const;
    unsigned Restores() const;

private:
    struct Remembered
    {
        CIlvaneUSBDevice *device;
        LightInfoRecord selection;
    };
    using Clock = std::chrono::steady_clock;

    void Loop(const ThreadParam &param);
    void Apply(const Event &event);
    void RestoreAll();
    void Show(CIlvaneUSBDevice &device, const LightInfoRecord &selection);

    CDeviceRoster &m_roster;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Event> m_queue;
    bool m_stopping = false;
    bool m_restoreArmed = false;
    Clock::time_point m_restoreAt;
    std::vector<Remembered> m_remembered; // the thread's own
    unsigned m_handled = 0;
    unsigned m_restores = 0;
    int m_restoreMs = kRestoreMs;
    int m_width = 0;
    int m_height = 0;
    CWorkerThread m_thread;
};

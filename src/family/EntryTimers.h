#pragma once

#include <array>
#include <atomic>
#include <vector>

class CIlvaneUSBDevice;

// The one-shot UI timers of a device's list entry and what each does to the
// device. The shell owns the timers (one per entry and id); when one fires it
// hands CEntryTimers::Fire to the device's worker (Fire talks to the device)
// and arms what Fire returns. Light frames have no timer: the family's
// lighting thread sends them on its own deadlines.

enum EntryTimerId : unsigned {
    kTimerDeviceOpened = 1001, // first contact after the link opened
    kTimerReadSettings = 1002, // the device reported a change of its settings
    kTimerUnused1 = 1003,
    kTimerUnused2 = 1004,
    kTimerPowerStatus = 1005, // battery display of the devices that have one
    kTimerPresence = 1007,    // a wireless device still answers
};

// One row of the timer table: the periods it is re-armed with (0: it is not
// re-armed by itself) and the device operation it runs.
struct EntryTimerInfo
{
    unsigned id;
    unsigned wiredMs;
    unsigned wirelessMs;
    const char *operation;
};

const std::array<EntryTimerInfo, 6> &EntryTimerTable();

struct TimerArm
{
    unsigned id;
    unsigned ms;
    bool operator==(const TimerArm &) const = default;
};

// The timer rules of one list entry; holds the entry's retry counter of the
// wireless first contact.
class CEntryTimers
{
public:
    static constexpr unsigned kRetryOpenedMs = 3000;
    static constexpr unsigned kFirstPowerStatusMs = 50;
    static constexpr unsigned kPowerStatusMs = 5000;
    static constexpr unsigned kFirstPresenceMs = 2000;
    static constexpr unsigned kPresenceMs = 3000;
    static constexpr int kRetryWrap = 20;

    // Runs timer id on device (and its bound entry) and returns the timers to
    // arm next. Unknown ids do nothing.
    std::vector<TimerArm> Fire(unsigned id, CIlvaneUSBDevice &device);

    int Retries() const { return m_retries; }

private:
    std::atomic<int> m_retries{0}; // written by the worker, read anywhere
};

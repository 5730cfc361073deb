/*
 * Maps each entry timer id to the device operation it runs and to the timers that should follow
 * it. EntryTimerTable lists, per id, the re-arm periods for wired and wireless links. Fire runs
 * the operation of one fired id against the device, its link and its bound list entry, and returns
 * the arms to set next. Fire arms nothing itself, so any timer chain continues only if the caller
 * sets what the returned vector holds.
 */
#include "family/EntryTimers.h"

#include "family/IlvaneUSBDevice.h"

const std::array<EntryTimerInfo, 6> &EntryTimerTable()
{
    // Function-local static, built on first call and shared by all callers; rows follow the enum
    // order, and a zero period means the timer does not re-arm itself on that link type.
    static const std::array<EntryTimerInfo, 6> table = {{
        {kTimerDeviceOpened, 0, CEntryTimers::kRetryOpenedMs, "OnDeviceOpened"},
        {kTimerReadSettings, 0, 0, "ReadDeviceSettings"},
        {kTimerUnused1, 0, 0, "UnusedOperation1"},
        {kTimerUnused2, 0, 0, "UnusedOperation2"},
        {kTimerPowerStatus, CEntryTimers::kPowerStatusMs, CEntryTimers::kPowerStatusMs,
         "ReadPowerStatus"},
        {kTimerPresence, 0, CEntryTimers::kPresenceMs, "IsWirelessPeerPresent"},
    }};
    return table;
}

std::vector<TimerArm> CEntryTimers::Fire(unsigned id, CIlvaneUSBDevice &device)
{
    CDeviceLink &link = device.Link();
    IDeviceEntry *entry = device.Entry();
    // Both lambdas treat a missing entry as hidden and make showing it a no-op, so Fire works
    // before an entry is bound.
    const auto visible = [entry] { return entry != nullptr && entry->IsEntryVisible(); };
    const auto show = [entry](bool on) {
        if (entry != nullptr)
            entry->ShowEntry(on);
    };
    std::vector<TimerArm> arm;

    switch (id) {
    case kTimerDeviceOpened:
        if (link.IsWireless() && link.IsOpen()) {
            if (!device.IsWirelessPeerPresent()) {
                // Asleep or out of range: keep the entry hidden and ask again.
                m_retries = m_retries >= kRetryWrap ? 0 : m_retries + 1;
                // The counter runs 0 to 20; a miss at 20 starts it again at 0.
                if (visible())
                    show(false);
                // Breaking before OnDeviceOpened retries first contact every 3000 ms until the
                // peer answers; no power or presence timer starts meanwhile.
                arm.push_back({kTimerDeviceOpened, kRetryOpenedMs});
                break;
            }
            show(true);
        }
        // The family reads the device and starts its lighting thread, which
        // sends the light frames from then on.
        device.OnDeviceOpened();
        m_retries = 0;
        // Wired devices and answering wireless ones get here; the link is checked again after
        // OnDeviceOpened, so a link that closed during it starts neither follow-up timer.
        if (device.PowerLayoutShown() && link.IsOpen())
            arm.push_back({kTimerPowerStatus, kFirstPowerStatusMs});
        if (link.IsWireless() && link.IsOpen())
            arm.push_back({kTimerPresence, kFirstPresenceMs});
        break;

    case kTimerReadSettings:
        device.ReadDeviceSettings();
        break;

    case kTimerUnused1:
        device.UnusedOperation1();
        break;

    case kTimerUnused2:
        device.UnusedOperation2();
        break;

    case kTimerPowerStatus:
        device.ReadPowerStatus();
        // Re-arms every 5000 ms while the device has a power layout, on either link type; without
        // one the chain ends.
        if (device.PowerLayoutShown())
            arm.push_back({kTimerPowerStatus, kPowerStatusMs});
        break;

    case kTimerPresence:
        // A wired link arms nothing here, so presence polling never runs over the cable.
        if (link.IsWireless()) {
            const bool present = device.IsWirelessPeerPresent();
            // Only changes act: a returning peer is shown and, with a power layout, gets an
            // immediate power read; a vanished peer is hidden.
            if (present && !visible()) {
                show(true);
                if (device.PowerLayoutShown())
                    device.ReadPowerStatus();
            } else if (!present && visible()) {
                show(false);
            }
            if (link.IsOpen())
                arm.push_back({kTimerPresence, kPresenceMs});
        }
        break;

    default:
        break;
    }
    return arm;
}

/*
 * Runs CDeviceDiscovery's polling on a worker thread. Each Cycle binds arrivals while a slot is
 * free, posts the first-pass message once, and then probes bound slots for departures. One
 * CHidDevice both lists the paths and opens each candidate briefly to read its attributes and
 * caps. It is closed again before FullMatch and before the window is told.
 */
#include "device/DeviceDiscovery.h"

#include "device/DeviceMessages.h"
#include "platform/Trace.h"

namespace {

bool IsFree(const InterfaceRow &slot)
{
    return slot.connected == 0 && slot.devicePath.empty();
}

// A null stop, as when tests call Cycle directly, never stops anything.
bool Stopping(CEvent *stop)
{
    return stop != nullptr && stop->IsSet();
}

} // namespace

CDeviceDiscovery::CDeviceDiscovery(IMainWindowPort &window, std::vector<InterfaceRow> &slots,
                                   std::shared_ptr<IHidBackend> backend)
    : m_window(window), m_slots(slots),
      m_enumerator(backend ? std::move(backend) : CurrentHidBackend())
{
}

CDeviceDiscovery::~CDeviceDiscovery()
{
    // The thread's lambda uses this, so it is stopped before any member is destroyed.
    Stop();
}

bool CDeviceDiscovery::Start()
{
    return m_thread.Start(this, [this](const ThreadParam &param) {
        SetCurrentThreadName("discovery");
        while (!param.StopRequested()) {
            Cycle(param.stop);
            // SleepOrStop returns true once stop is set, so the thread ends within one wait
            // instead of after another cycle.
            if (param.SleepOrStop(kPollPeriodMs))
                break;
        }
        Trace("device polling thread told to stop");
    });
}

bool CDeviceDiscovery::Stop(int timeoutMs)
{
    return m_thread.Stop(timeoutMs);
}

bool CDeviceDiscovery::AnySlotFree() const
{
    for (const InterfaceRow &slot : m_slots)
        if (IsFree(slot))
            return true;
    return false;
}

void CDeviceDiscovery::Cycle(CEvent *stop)
{
    // With every slot bound, nothing is listed, but departures are still probed.
    if (AnySlotFree())
        BindArrivals(stop);
    // The window shows itself on this message, so it is posted after the
    // first cycle even when listing the interfaces failed: a window that
    // never appears would be worse than one that shows no device yet.
    if (!m_firstPassPosted && !Stopping(stop)) {
        m_firstPassPosted = true;
        m_window.Post(kUwmProductMsg, 0, 0);
    }
    FreeDepartures(stop);
}

void CDeviceDiscovery::BindArrivals(CEvent *stop)
{
    if (!m_enumerator.Enumerate()) {
        // Tried again next cycle: a passing failure must not end discovery.
        Trace("device polling: listing the HID interfaces failed; retrying");
        return;
    }
    // After a break on stop, the list is still freed below.
    while (const auto path = m_enumerator.NextPath()) {
        if (Stopping(stop))
            break;
        const catalogue::PathFields fields = catalogue::ReadPathFields(*path);
        if (!catalogue::PreMatch(fields, m_slots))
            continue;
        if (!m_enumerator.Open(*path, true, false, true, false))
            continue; // not ours to open, or gone already: skipped silently
        const HidAttributes attributes = m_enumerator.Attributes();
        const HidCaps caps = m_enumerator.Caps();
        // Closed before the window is told, so no handle stays open while the window handles the
        // message.
        m_enumerator.Close();
        const int slot =
            catalogue::FullMatch(*path, fields, attributes.vendorId, attributes.productId,
                                 caps.usagePage, caps.usage, m_slots);
        if (slot >= 0) {
            Trace("device polling: %s bound to slot %d", path->c_str(), slot);
            // Send waits for the window unless stop is set.
            m_window.Send(kMsgInterfaceArrived, static_cast<WParam>(slot), 0, stop);
        }
    }
    m_enumerator.FreePathList();
}

void CDeviceDiscovery::FreeDepartures(CEvent *stop)
{
    for (std::size_t i = 0; i < m_slots.size() && !Stopping(stop); ++i) {
        InterfaceRow &slot = m_slots[i];
        // Only bound slots are probed; free slots have no path.
        if (slot.connected != 1)
            continue;
        if (m_enumerator.ProbePresent(slot.devicePath))
            continue;
        Trace("device polling: %s is gone from slot %zu", slot.devicePath.c_str(), i);
        // Cleared before Send, so the window sees the slot free, and the next cycle may bind it
        // again.
        slot.connected = 0;
        slot.devicePath.clear();
        m_window.Send(kMsgInterfaceRemoved, static_cast<WParam>(i), 0, stop);
    }
}

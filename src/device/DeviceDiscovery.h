#pragma once

#include "device/DeviceCatalogue.h"
#include "device/HidDevice.h"
#include "platform/MainWindowPort.h"
#include "platform/WorkerThread.h"

#include <memory>
#include <vector>

// Finds the supported devices, and notices when they go, by polling: every
// 100 ms the thread lists the HID interfaces present (only while some slot is
// free), binds new ones that match the interface table to free slots and
// probes every bound slot's path. Each change is sent to the main window
// (kMsgInterfaceArrived / kMsgInterfaceRemoved with the slot index); the end
// of the first pass is posted once (kUwmProductMsg).
//
// The slots are the main window's; the thread changes a slot only before it
// sends the message about it, and waits while the window handles it, so the
// window reads them without a lock while handling these messages.
class CDeviceDiscovery
{
public:
    static constexpr int kPollPeriodMs = 100;

    // backend: the one to poll; nullptr for the process's back-end.
    CDeviceDiscovery(IMainWindowPort &window, std::vector<InterfaceRow> &slots,
                     std::shared_ptr<IHidBackend> backend = nullptr);
    ~CDeviceDiscovery();
    CDeviceDiscovery(const CDeviceDiscovery &) = delete;
    CDeviceDiscovery &operator=(const CDeviceDiscovery &) = delete;

    bool Start();
    // Sets the stop event and waits for the thread (a send in progress gives
    // up at once). True when it has ended.
    bool Stop(int timeoutMs = 1000);
    bool Running() const { return m_thread.Running(); }

    // One polling cycle: bind what arrived, free what left, post the
    // first-pass message after the first cycle. The thread calls it; tests
    // may call it directly (stop may then be nullptr).
    void Cycle(CEvent *stop);

private:
    void BindArrivals(CEvent *stop);
    void FreeDepartures(CEvent *stop);
    bool AnySlotFree() const;

    IMainWindowPort &m_window;
    std::vector<InterfaceRow> &m_slots;
    CHidDevice m_enumerator;
    bool m_firstPassPosted = false;
    CWorkerThread m_thread;
};

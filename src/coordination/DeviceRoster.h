#pragma once

#include <mutex>
#include <vector>

class CIlvaneUSBDevice;

// The device objects the lighting coordination acts on, and which of them
// the user has selected. The main window (or vornelctl) adds a device when it
// creates it and removes it before destroying it. The coordination threads
// work on a snapshot taken under the roster's lock, so a device list being
// changed on another thread is never read half-way.
class CDeviceRoster
{
public:
    void Add(CIlvaneUSBDevice *device);
    void Remove(CIlvaneUSBDevice *device);
    void SetSelected(CIlvaneUSBDevice *device);

    // The devices, keyboards first, then mice, mousepads and headsets (each
    // family in the order added).
    std::vector<CIlvaneUSBDevice *> Snapshot() const;
    // The selected device (null when none is, or it was removed).
    CIlvaneUSBDevice *Selected() const;
    bool Contains(const CIlvaneUSBDevice *device) const;

    // The family of a type code: 1 keyboard, 2 mouse, 3 mousepad, 7 headset
    // (through its receiver a keyboard is 9 and a mouse 6); 0 for others.
    static int Family(int typeCode);

private:
    mutable std::mutex m_lock;
    std::vector<CIlvaneUSBDevice *> m_devices;
    CIlvaneUSBDevice *m_selected = nullptr;
};

/*
 * Keeps the device pointers and the selected one under a single mutex. Add skips null and
 * duplicates. Remove drops the device and clears the selection when it was that device. Snapshot
 * copies the list under the lock and orders the copy by family outside it, so callers iterate
 * without holding the lock.
 */
#include "coordination/DeviceRoster.h"

#include "device/DeviceCatalogue.h"
#include "family/IlvaneUSBDevice.h"

#include <algorithm>

namespace {

int FamilyRank(int family)
{
    // Ranks for Snapshot's sort; family 0, an unknown type code, ranks 4, after headsets.
    switch (family) {
    case kTypeKeyboard:
        return 0;
    case kTypeMouse:
        return 1;
    case kTypeMousePad:
        return 2;
    case kTypeHeadset:
        return 3;
    default:
        return 4;
    }
}

} // namespace

int CDeviceRoster::Family(int typeCode)
{
    // Wireless keyboard and mouse codes fold into the wired family, so the coordination classes
    // treat both alike.
    switch (typeCode) {
    case kTypeKeyboard:
    case kTypeKeyboardWireless:
        return kTypeKeyboard;
    case kTypeMouse:
    case kTypeMouseWireless:
        return kTypeMouse;
    case kTypeMousePad:
    case kTypeHeadset:
        return typeCode;
    default:
        return 0;
    }
}

void CDeviceRoster::Add(CIlvaneUSBDevice *device)
{
    if (device == nullptr)
        return;
    std::lock_guard lock(m_lock);
    if (std::find(m_devices.begin(), m_devices.end(), device) == m_devices.end())
        m_devices.push_back(device);
}

void CDeviceRoster::Remove(CIlvaneUSBDevice *device)
{
    std::lock_guard lock(m_lock);
    std::erase(m_devices, device);
    if (m_selected == device)
        m_selected = nullptr;
}

void CDeviceRoster::SetSelected(CIlvaneUSBDevice *device)
{
    std::lock_guard lock(m_lock);
    m_selected = device;
}

std::vector<CIlvaneUSBDevice *> CDeviceRoster::Snapshot() const
{
    std::vector<CIlvaneUSBDevice *> devices;
    {
        std::lock_guard lock(m_lock);
        devices = m_devices;
    }
    // stable_sort keeps the add order within a family: mice added as A then B stay A, B, after all
    // keyboards.
    std::stable_sort(devices.begin(), devices.end(), [](auto *a, auto *b) {
        return FamilyRank(Family(a->TypeCode())) < FamilyRank(Family(b->TypeCode()));
    });
    return devices;
}

CIlvaneUSBDevice *CDeviceRoster::Selected() const
{
    std::lock_guard lock(m_lock);
    // SetSelected does not check membership, so a selected device that is not in the list reads as
    // null.
    return std::find(m_devices.begin(), m_devices.end(), m_selected) != m_devices.end() ? m_selected
                                                                                        : nullptr;
}

bool CDeviceRoster::Contains(const CIlvaneUSBDevice *device) const
{
    std::lock_guard lock(m_lock);
    return std::find(m_devices.begin(), m_devices.end(), device) != m_devices.end();
}

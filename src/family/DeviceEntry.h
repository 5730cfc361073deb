#pragma once

#include <cstdint>
#include <span>

// What a device object and its timers do to the device's entry in the device
// list (the entry and its power indicator). The UI implements it.
class IDeviceEntry
{
public:
    virtual ~IDeviceEntry() = default;

    virtual bool IsEntryVisible() = 0;
    virtual void ShowEntry(bool visible) = 0;
    // True while the entry is the selected one of the list.
    virtual bool IsEntrySelected() = 0;

    // Shows a status block read from the device (battery, connection) on the
    // power indicator; bytes as the family reads them.
    virtual void ShowPowerStatus(std::span<const std::uint8_t> status) = 0;
    virtual void RepaintPowerIndicator() = 0;
};

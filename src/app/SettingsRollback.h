#pragma once

#include "platform/FileSnapshot.h"

#include <filesystem>
#include <map>

class CIlvaneUSBDevice;

// Keeps each device's profile in step with what the device holds: the
// selected profile file is remembered as it stood when a write last landed
// on the device (or when the profile was chosen); when the device then
// refuses or misses a write, the file is put back as it was.
class CSettingsRollback
{
public:
    using Outcome = CFileSnapshot::Outcome;

    // The device and its file agree now (a write landed, a profile was
    // chosen and sent): remember the file as it stands.
    void Remember(const CIlvaneUSBDevice *device, const std::filesystem::path &file);
    // A write failed: put the file back as it was remembered.
    Outcome Restore(const CIlvaneUSBDevice *device, const std::filesystem::path &file) const;
    void Forget(const CIlvaneUSBDevice *device) { m_files.erase(device); }

private:
    std::map<const CIlvaneUSBDevice *, CFileSnapshot> m_files;
};

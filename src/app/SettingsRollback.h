#pragma once

#include <filesystem>
#include <map>
#include <string>

class CIlvaneUSBDevice;

// Keeps each device's profile in step with what the device holds: the
// selected profile file is remembered as it stood when a write last landed
// on the device (or when the profile was chosen); when the device then
// refuses or misses a write, the file is put back as it was.
class CSettingsRollback
{
public:
    enum class Outcome
    {
        Unchanged, // the file already held what the device has
        Restored,  // the file was put back
        Kept,      // the file could not be put back: it keeps the change
        Unknown,   // nothing was remembered for this file
    };

    // The device and its file agree now (a write landed, a profile was
    // chosen and sent): remember the file as it stands.
    void Remember(const CIlvaneUSBDevice *device, const std::filesystem::path &file);
    // A write failed: put the file back as it was remembered.
    Outcome Restore(const CIlvaneUSBDevice *device, const std::filesystem::path &file) const;
    void Forget(const CIlvaneUSBDevice *device) { m_files.erase(device); }

private:
    struct Snapshot
    {
        std::filesystem::path file;
        std::string bytes;
    };
    std::map<const CIlvaneUSBDevice *, Snapshot> m_files;
};

#include "app/SettingsRollback.h"

#include "platform/SafeFile.h"

void CSettingsRollback::Remember(const CIlvaneUSBDevice *device, const std::filesystem::path &file)
{
    std::string bytes;
    if (file.empty() || safefile::ReadRegularFile(file, bytes) != safefile::ReadStatus::kOk) {
        m_files.erase(device);
        return;
    }
    m_files[device] = {file, std::move(bytes)};
}

CSettingsRollback::Outcome CSettingsRollback::Restore(const CIlvaneUSBDevice *device,
                                                      const std::filesystem::path &file) const
{
    const auto found = m_files.find(device);
    if (found == m_files.end() || found->second.file != file)
        return Outcome::Unknown;
    std::string now;
    if (safefile::ReadRegularFile(file, now) == safefile::ReadStatus::kOk &&
        now == found->second.bytes)
        return Outcome::Unchanged;
    return safefile::WriteFileAtomically(file, found->second.bytes) ? Outcome::Restored
                                                                    : Outcome::Kept;
}

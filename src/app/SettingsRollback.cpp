/*
 * Keeps at most one file snapshot per device, and restores it only when asked about the same path
 * the snapshot was taken from.
 */
#include "app/SettingsRollback.h"

void CSettingsRollback::Remember(const CIlvaneUSBDevice *device, const std::filesystem::path &file)
{
    CFileSnapshot snapshot;
    // A failed snapshot also drops the older one, so a later Restore reports Unknown instead of
    // putting back stale contents.
    if (!snapshot.Take(file)) {
        m_files.erase(device);
        return;
    }
    m_files[device] = std::move(snapshot);
}

CSettingsRollback::Outcome CSettingsRollback::Restore(const CIlvaneUSBDevice *device,
                                                      const std::filesystem::path &file) const
{
    const auto found = m_files.find(device);
    // A different path means another profile file is selected now, so nothing is restored.
    if (found == m_files.end() || found->second.Path() != file)
        return Outcome::Unknown;
    return found->second.Restore();
}

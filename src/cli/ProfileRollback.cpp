#include "cli/ProfileRollback.h"

#include "cli/FamilyData.h"
#include "platform/SafeFile.h"
#include "profile/BasicProfiledata.h"
#include "profile/ProfileStore.h"

#include <filesystem>
#include <mutex>

namespace {

std::mutex g_lock;
std::filesystem::path g_path;
std::string g_bytes;

} // namespace

namespace profilerollback {

void Take(const std::string &word)
{
    std::lock_guard guard(g_lock);
    g_path.clear();
    g_bytes.clear();
    FamilyData family;
    if (!ResolveFamily(word, family))
        return;
    CProfileStore store;
    store.SetFolders(family.folder, family.defaultProfile);
    store.InitProfiles();
    const std::filesystem::path path = store.GetSelectedPath();
    if (!path.empty() && safefile::ReadRegularFile(path, g_bytes) == safefile::ReadStatus::kOk)
        g_path = path;
}

std::string Restore()
{
    // A save the device objects still hold back never reaches the file.
    CBasicProfiledata::DropHeldSaves();
    std::lock_guard guard(g_lock);
    if (g_path.empty())
        return {};
    std::string now;
    if (safefile::ReadRegularFile(g_path, now) == safefile::ReadStatus::kOk && now == g_bytes)
        return "; the profile was not changed";
    if (!safefile::WriteFileAtomically(g_path, g_bytes))
        return "; the profile keeps the change, but the device does not have it";
    return "; the profile was put back as it was";
}

} // namespace profilerollback

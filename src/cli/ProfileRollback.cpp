/*
 * Take and Restore share one CFileSnapshot under one mutex, so only the most recent Take is
 * remembered. Take clears the snapshot before resolving the word; an unknown family, or a selected
 * file that is not there, leaves nothing remembered, and Restore then answers with an empty
 * string. Restore first drops the saves the device objects still hold, then maps the snapshot's
 * outcome to a clause appended to a failure message.
 */
#include "cli/ProfileRollback.h"

#include "cli/FamilyData.h"
#include "platform/FileSnapshot.h"
#include "profile/BasicProfiledata.h"
#include "profile/ProfileStore.h"

#include <filesystem>
#include <mutex>

namespace {

std::mutex g_lock;
CFileSnapshot g_snapshot;

} // namespace

namespace profilerollback {

void Take(const std::string &word)
{
    std::lock_guard guard(g_lock);
    g_snapshot.Clear();
    FamilyData family;
    if (!ResolveFamily(word, family))
        return;
    CProfileStore store;
    store.SetFolders(family.folder, family.defaultProfile);
    store.InitProfiles();
    g_snapshot.Take(store.GetSelectedPath());
}

std::string Restore()
{
    // A save the device objects still hold back never reaches the file.
    CBasicProfiledata::DropHeldSaves();
    std::lock_guard guard(g_lock);
    // Each outcome gives the ending of the failure message; Unknown adds nothing because nothing
    // was remembered.
    switch (g_snapshot.Restore()) {
    case CFileSnapshot::Outcome::Unknown:
        return {};
    case CFileSnapshot::Outcome::Unchanged:
        return "; the profile was not changed";
    case CFileSnapshot::Outcome::Kept:
        return "; the profile keeps the change, but the device does not have it";
    case CFileSnapshot::Outcome::Restored:
        break;
    }
    return "; the profile was put back as it was";
}

} // namespace profilerollback

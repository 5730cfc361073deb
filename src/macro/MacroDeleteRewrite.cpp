/*
 * Updates buttons' macro references when a macro leaves the list, first on a key list in memory
 * and then on each profile file of a store. RewriteProfiles loads every file through the secondary
 * entry of one shared CBasicProfiledata, applies RewriteAfterDelete to its key list, and saves
 * only the files that changed. ProfileFileNames lists the same files by name.
 */
#include "macro/MacroDeleteRewrite.h"

#include "macro/AssignmentRules.h"
#include "profile/BasicProfiledata.h"
#include "profile/ProfileStore.h"

#include <system_error>

namespace macro {

bool UsesMacro(const std::vector<KeyListEntry> &keys, int macroIndex)
{
    for (const KeyListEntry &key : keys) {
        // Only macro assignments count, since other functions use param1 for their own values.
        if (assignment::IsMacroAssignment(key.current) && key.current.param1 == macroIndex)
            return true;
    }
    return false;
}

bool RewriteAfterDelete(std::vector<KeyListEntry> &keys, int deletedIndex)
{
    // A negative index names no macro, so nothing changes.
    if (deletedIndex < 0)
        return false;
    bool changed = false;
    for (KeyListEntry &key : keys) {
        if (!assignment::IsMacroAssignment(key.current))
            continue;
        if (key.current.param1 == deletedIndex) {
            // Example for deletedIndex 2: a key on macro 2 takes its default assignment but keeps
            // its own keyIndex, a key on macro 5 moves to 4, and a key on macro 1 is left alone.
            const std::uint16_t keyIndex = key.current.keyIndex;
            key.current = key.defaultAssignment;
            key.current.keyIndex = keyIndex;
            changed = true;
        } else if (key.current.param1 > deletedIndex) {
            --key.current.param1;
            changed = true;
        }
    }
    return changed;
}

int RewriteProfiles(CProfileStore &store, CBasicProfiledata &profile, int deletedIndex,
                    bool includeSelected)
{
    int rewritten = 0;
    const int count = store.GetProfileCount();
    for (int i = 0; i < count; ++i) {
        // The selected index is read again on each pass; the selected profile is skipped unless
        // includeSelected.
        if (i == store.GetSelectedIndex() && !includeSelected)
            continue;
        const auto path = store.GetProfilePathAt(i);
        // The error_code overload keeps a file system error from throwing; such a path is treated
        // as missing.
        std::error_code ec;
        if (path.empty() || !std::filesystem::is_regular_file(path, ec))
            continue;
        profile.LoadSecondaryProfile(path);
        // A damaged or unreadable profile is not turned into the factory
        // profile by a macro delete: it is left for the user to see.
        if (!profile.LastLoadIntact())
            continue;
        std::vector<KeyListEntry> keys = profile.GetSecondaryKeyList();
        // Files with no change are neither written back nor counted.
        if (!RewriteAfterDelete(keys, deletedIndex))
            continue;
        profile.SetSecondaryKeyList(keys);
        profile.SaveSecondaryProfile(path);
        ++rewritten;
    }
    return rewritten;
}

std::vector<std::string> ProfileFileNames(CProfileStore &store)
{
    std::vector<std::string> names;
    const int count = store.GetProfileCount();
    for (int i = 0; i < count; ++i) {
        const auto path = store.GetProfilePathAt(i);
        // Profiles without a path are left out, so positions in the result need not match store
        // indices.
        if (!path.empty())
            names.push_back(path.filename().string());
    }
    return names;
}

} // namespace macro

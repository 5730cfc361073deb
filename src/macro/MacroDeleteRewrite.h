#pragma once

#include "profile/KeyAssignment.h"

#include <string>
#include <vector>

class CBasicProfiledata;
class CProfileStore;

// Buttons refer to macros by their position in the macro list, so deleting a
// macro has to rewrite the assignments of every profile: a button that ran
// the deleted macro goes back to its default assignment, and one that ran a
// later macro follows it down by one place.

namespace macro {

// True when some key's current assignment runs macro macroIndex.
bool UsesMacro(const std::vector<KeyListEntry> &keys, int macroIndex);

// Rewrites the current assignments of keys after macro deletedIndex was
// deleted. True when anything changed.
bool RewriteAfterDelete(std::vector<KeyListEntry> &keys, int deletedIndex);

// Applies the rewrite to the profile files of the store's list, through the
// secondary entry of profile (whose default path must be set): every profile
// but the selected one, or all of them when includeSelected. Missing profile
// files are skipped. Returns the number of profile files rewritten.
int RewriteProfiles(CProfileStore &store, CBasicProfiledata &profile, int deletedIndex,
                    bool includeSelected = false);

// The file names (in the store's folder) of the profiles of its list: what
// a macro delete may rewrite, for CMacroStore::DeleteMacro to keep.
std::vector<std::string> ProfileFileNames(CProfileStore &store);

} // namespace macro

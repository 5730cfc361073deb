// A device folder's "ProfileList.ini" as the profile store reads it.
#include "FuzzFolder.h"
#include "profile/ProfileStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const auto &folder = fuzz::FreshFolder();
    fuzz::WriteFile(folder / CProfileStore::kListFileName, bytes, size);
    CProfileStore store;
    store.SetFolders(folder, fuzz::DefaultData("mouse.Json"));
    store.InitProfiles();
    const int count = store.GetProfileCount();
    // -1 and count lie just outside each end of the list, so both bounds of GetProfilePathAt are
    // tried.
    for (int i = -1; i <= count; ++i)
        (void)store.GetProfilePathAt(i);
    // Bounded by Items().size() rather than count, so every listed entry is selected in turn
    // before the selected path is read.
    for (int i = 0; i < static_cast<int>(store.Items().size()); ++i)
        store.SelectProfile(i);
    (void)store.GetSelectedPath();
    return 0;
}

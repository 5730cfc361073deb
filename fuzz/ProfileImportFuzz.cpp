// A profile file a person imports, then the imported profile opened.
#include "FuzzFolder.h"
#include "profile/MouseProfiledata.h"
#include "profile/ProfileStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const auto &folder = fuzz::FreshFolder();
    const auto device = folder / "device";
    std::filesystem::create_directories(device);
    const auto file = folder / "Game.Json";
    fuzz::WriteFile(file, bytes, size);

    CProfileStore store;
    // The store lists the device folder and uses the mouse defaults file as its default data.
    store.SetFolders(device, fuzz::DefaultData("mouse.Json"));
    store.InitProfiles();
    std::string error;
    if (!store.ImportProfile(file, &error))
        return 0;
    // Profiles are read again so the import shows in the list. The imported profile is taken to be
    // the last entry, and fewer than two profiles or a refused selection ends the input.
    store.InitProfiles();
    const int count = store.GetProfileCount();
    if (count < 2 || !store.SelectProfile(count - 1))
        return 0;
    CMouseProfiledata mouse;
    mouse.SetDefaultPath(fuzz::DefaultData("mouse.Json"));
    // The selected profile is opened as mouse data against the same defaults file.
    mouse.LoadProfile(store.GetSelectedPath());
    (void)mouse.GetDpiStages();
    (void)mouse.GetSystemSettings();
    (void)mouse.GetKeyList();
    (void)mouse.GetLightList();
    return 0;
}

// A profile file (and light configuration) as every family's profile data
// reads it: load, then every reader.
#include "FuzzFolder.h"
#include "profile/Hs6533Profiledata.h"
#include "profile/KeyboardProfiledata.h"
#include "profile/MouseProfiledata.h"

#include <cstddef>
#include <cstdint>

namespace {

// Readers that every family shares, reached through the common base class.
void ReadShared(CBasicProfiledata &data)
{
    (void)data.GetLightInfo();
    (void)data.GetAudioLightInfo();
    (void)data.GetLightList();
    (void)data.GetKeyList();
    (void)data.GetCustomEffects();
}

// Uses the one fuzzed file as light configuration, profile and secondary profile, loaded in that
// order, then runs the shared readers; defaultName picks the family's default file.
template <class T>
T &Prepare(T &data, const std::filesystem::path &file, const char *defaultName)
{
    data.SetDefaultPath(fuzz::DefaultData(defaultName));
    data.SetLightConfigPath(file);
    data.LoadLightConfig(file);
    data.LoadProfile(file);
    data.LoadSecondaryProfile(file);
    (void)data.GetSecondaryKeyList();
    ReadShared(data);
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const auto file = fuzz::FreshFolder() / "profile.Json";

    fuzz::WriteFile(file, bytes, size);
    CMouseProfiledata mouse;
    Prepare(mouse, file, "mouse.Json");
    (void)mouse.GetDpiStages();
    (void)mouse.GetSystemSettings();
    (void)mouse.GetCorrectInfo();

    // The bytes are written again before each family, so each one loads the same input whatever
    // the previous family left in the file.
    fuzz::WriteFile(file, bytes, size);
    CKeyboardProfiledata keyboard;
    Prepare(keyboard, file, "keyboard.Json");
    (void)keyboard.GetSystemSettings();
    // The group index comes from the parsed profile and is passed unchecked, next to a fixed call
    // on group 0.
    const int group = keyboard.GetCustomGroupIndex();
    (void)keyboard.GetKeyColors(group, 128);
    (void)keyboard.GetKeyColors(0, 512);

    fuzz::WriteFile(file, bytes, size);
    CHs6533Profiledata headset;
    Prepare(headset, file, "HD.Json");
    (void)headset.GetSystemSettings();
    // Presets start at -1 so that an index below zero is also tried.
    for (int preset = -1; preset < 12; ++preset)
        (void)headset.GetPresetBands(preset);
    const auto names = headset.GetCustomNames();
    // Indices run from -1 to names.size(), one step past each end of the name list.
    for (int i = -1; i <= static_cast<int>(names.size()); ++i)
        (void)headset.GetCustomBands(i);
    return 0;
}

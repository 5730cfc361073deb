#pragma once

#include "profile/BasicProfiledata.h"
#include "profile/HeadsetRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// The headset's profile: the shared lighting sections plus its settings
// ("SystemSetStages"), the band values of the twelve preset curves
// ("EQHzValueInfo", indexed by preset number 1-12) and the user's custom
// curves with their names ("CustomEQNameInfo", "CustomEQHzValueInfo").
class CHs6533Profiledata : public CBasicProfiledata
{
public:
    // Highest custom curve index the profile accepts.
    static constexpr int kMaxCustomCurves = 64;

    // Zeros when the entry has no "SystemSetStages".
    HeadsetSystemRecord GetSystemSettings();
    void SetSystemSettings(const HeadsetSystemRecord &record);

    // The ten band values of a preset curve. Preset 0 and numbers above 13
    // stand for preset 1; 13 (the custom curves) has no preset bands and
    // gives an empty list. A curve missing from the entry is created with ten
    // zero bands and read as zeros.
    std::vector<std::int32_t> GetPresetBands(int preset);
    // Writes the first ten values; nothing for preset 13.
    void SetPresetBands(int preset, const std::vector<std::int32_t> &values);

    std::vector<std::string> GetCustomNames();
    // Replaces the whole name list.
    void SetCustomNames(const std::vector<std::string> &names);

    // As the preset bands, on the custom curves and without the preset
    // mapping. An index out of range gives an empty list and changes nothing.
    std::vector<std::int32_t> GetCustomBands(int index);
    void SetCustomBands(int index, const std::vector<std::int32_t> &values);

private:
    std::vector<std::int32_t> ReadBands(const char *section, unsigned index);
    void WriteBands(const char *section, unsigned index, const std::vector<std::int32_t> &values);

    HeadsetSystemRecord m_system;
    std::vector<std::int32_t> m_bands;
};

#pragma once

#include <array>
#include <cstdint>

// The headset's settings ("SystemSetStages").
struct HeadsetSystemRecord
{
    std::int32_t magicEnable = 0; // voice effect on
    std::int32_t magicType = 0;
    std::int32_t eqType = 0; // 1-12 presets, 13 the custom curves
    std::int32_t customEqSelectIndex = 0;
    std::int32_t micInSelect = 0;
    std::int32_t micInValue = 0;
    std::int32_t micMonitorSelect = 0;
    std::int32_t micMonitorValue = 0;

    bool operator==(const HeadsetSystemRecord &) const = default;
};

// The gains of the equaliser's ten bands.
inline constexpr int kEqBandCount = 10;
using EqBands = std::array<std::int32_t, kEqBandCount>;

// Preset number that selects the user's custom curves instead of a preset.
inline constexpr int kEqTypeCustom = 13;

#pragma once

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

// The equaliser has ten bands; a curve is their ten gain values.
inline constexpr int kEqBandCount = 10;

// Preset number that selects the user's custom curves instead of a preset.
inline constexpr int kEqTypeCustom = 13;

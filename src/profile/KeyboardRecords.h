#pragma once

#include <cstdint>

// The keyboard's system settings ("SystemStages"); the keyboard firmware
// gives them their meaning, the profile carries them unchanged.
struct KeyboardSystemRecord
{
    std::uint16_t repeat = 0;
    std::uint16_t repeatDelay = 0;
    std::uint16_t key6Flag = 0; // six-key rollover
    std::uint16_t pollingRate = 0;
    std::uint16_t wFlag = 0;
    std::uint16_t winFlag = 0; // Windows-key lock

    bool operator==(const KeyboardSystemRecord &) const = default;
};

// The custom colour of one key ("CustomLightMode"."LightColorInfo").
struct KeyColor
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    bool operator==(const KeyColor &) const = default;
};

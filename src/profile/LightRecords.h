#pragma once

#include <cstdint>

// The plain lighting records a profile carries. Every field is a byte unless
// stated; the spare bytes are never stored in a profile file.

// The lighting selection of a device ("LightInfo").
struct LightInfoRecord
{
    std::uint8_t selectItem = 0; // effect number; also picks the custom light
    std::uint8_t light = 0;      // brightness index
    std::uint8_t speed = 0;      // speed index
    std::uint8_t fx = 0;         // direction or effect variant
    std::uint8_t multiColor = 0; // colour cycling, 0 or 1
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t device[3] = {}; // set by the device code only
    std::uint8_t zzccLedMode = 0;
    std::uint8_t customGroup = 0;
    std::uint8_t oldLedMode = 0; // mode selected before the current one

    bool operator==(const LightInfoRecord &) const = default;
};

// Audio-reactive lighting ("AudioLightInfo"), used by the keyboard.
struct AudioLightRecord
{
    std::uint8_t audioMode = 0;
    std::uint8_t bkRed = 0;
    std::uint8_t bkGreen = 0;
    std::uint8_t bkBlue = 0;
    std::uint8_t fgRed = 0;
    std::uint8_t fgGreen = 0;
    std::uint8_t fgBlue = 0;
    std::uint8_t sevenColor = 0; // 0 or 1
    std::uint8_t colorType = 0;  // 0 or 1
    std::uint8_t spare[3] = {};

    bool operator==(const AudioLightRecord &) const = default;
};

// The settings of one light zone ("LightList" element). A zone without
// settings has present 0 and every other field 0.
struct LightListEntry
{
    std::uint8_t mode = 0; // 0 breathing, 1 steady, 2 flashing, 3 spectrum, 4 off
    std::uint8_t brightness = 0;
    std::uint8_t speed = 0;
    std::uint8_t direction = 0;  // 0 or 1
    std::uint8_t multiColor = 0; // 0 or 1
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t spare1[2] = {};
    std::uint8_t present = 0;
    std::uint8_t spare2[3] = {};

    bool operator==(const LightListEntry &) const = default;
};

// One step of a custom light effect (".light" file "LEDEffectList" element).
struct LightEffectStep
{
    std::uint8_t mode = 0; // 0 breathing, 1 steady, 2 flashing, 4 wave, 5 spectrum
    std::uint8_t brightness = 0;
    std::uint8_t speed = 0;
    std::uint8_t direction = 0;
    std::uint8_t multiColor = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t spare[8] = {};
    std::int32_t time = 0; // milliseconds the step lasts
    std::int32_t cyle = 0; // carried along unchanged

    bool operator==(const LightEffectStep &) const = default;
};

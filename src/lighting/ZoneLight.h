#pragma once

#include <cstdint>

// One colour as the lights take it.
struct RgbColour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const RgbColour &) const = default;
};

// What one light zone shows: a colour and a level 0-255. The device receives
// each colour byte scaled by the level (colour * level >> 8).
struct ZoneLight
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t level = 0;

    bool operator==(const ZoneLight &) const = default;
};

// The packed form the device object hands around: R | G << 8 | B << 16 | level << 24.
constexpr std::uint32_t PackZone(const ZoneLight &zone)
{
    return std::uint32_t(zone.red) | std::uint32_t(zone.green) << 8 |
           std::uint32_t(zone.blue) << 16 | std::uint32_t(zone.level) << 24;
}

constexpr std::uint32_t PackZone(const RgbColour &colour, std::uint8_t level)
{
    return PackZone(ZoneLight{colour.red, colour.green, colour.blue, level});
}

constexpr ZoneLight UnpackZone(std::uint32_t packed)
{
    return ZoneLight{std::uint8_t(packed), std::uint8_t(packed >> 8), std::uint8_t(packed >> 16),
                     std::uint8_t(packed >> 24)};
}

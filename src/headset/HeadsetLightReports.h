#pragma once

#include "lighting/ZoneState.h"

#include <array>
#include <cstdint>

// The headset takes each light frame as twelve 17-byte output reports
// (report id 0xFF): per colour channel and half of its 13 LEDs (0-6, 7-12),
// once for each of its two banks 0x22 and 0x44. A value is the LED's colour
// channel scaled by its level (c * level / 256); the headset's LEDs take at
// most 247.
namespace headsetlight {

inline constexpr int kLeds = 13;
inline constexpr int kReportCount = 12;
inline constexpr std::size_t kReportSize = 17;
inline constexpr std::uint8_t kReportId = 0xFF;
inline constexpr std::uint8_t kMaxValue = 247;

using Report = std::array<std::uint8_t, kReportSize>;
using Frame = std::array<Report, kReportCount>;

// The value an LED channel goes out with.
constexpr std::uint8_t Scaled(std::uint8_t channel, std::uint8_t level)
{
    const int value = channel * level / 256;
    return static_cast<std::uint8_t>(value > kMaxValue ? kMaxValue : value);
}

// The twelve reports of the frame the zones hold, in the order they are
// sent: for red, then green, then blue: bank 0x22 first half, 0x22 second
// half, 0x44 first half, 0x44 second half.
Frame BuildFrame(const CZoneState &zones);

} // namespace headsetlight

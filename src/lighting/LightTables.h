#pragma once

#include "lighting/ZoneLight.h"

#include <array>
#include <cstdint>

// The constant tables every lighting effect draws from.
namespace lighting {

// One step of a colour's rise and fall between two corners of the wheel.
inline constexpr std::array<std::uint8_t, 32> kWheelRise = {
    1,  3,  5,  7,   10,  14,  18,  22,  26,  32,  38,  44,  50,  57,  65,  73,
    81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
inline constexpr std::array<std::uint8_t, 32> kWheelFall = {
    248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
    69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0};

// One turn of the wheel takes 192 entries; entries 192-255 repeat 0-63, so
// any byte is a valid index.
inline constexpr int kWheelTurn = 192;

constexpr std::array<RgbColour, 256> MakeColourWheel()
{
    std::array<RgbColour, 256> wheel{};
    for (int i = 0; i < 32; ++i) {
        const std::uint8_t up = kWheelRise[i];
        const std::uint8_t down = kWheelFall[i];
        wheel[i] = {255, up, 0};         // red, green rising
        wheel[32 + i] = {down, 255, 0};  // green, red falling
        wheel[64 + i] = {0, 255, up};    // green, blue rising
        wheel[96 + i] = {0, down, 255};  // blue, green falling
        wheel[128 + i] = {up, 0, 255};   // blue, red rising
        wheel[160 + i] = {255, 0, down}; // red, blue falling
    }
    for (int i = 0; i < 64; ++i)
        wheel[kWheelTurn + i] = wheel[i];
    return wheel;
}

inline constexpr std::array<RgbColour, 256> kColourWheel = MakeColourWheel();

inline constexpr std::array<RgbColour, 4> kPalette = {
    RgbColour{0, 255, 180}, RgbColour{0, 255, 0}, RgbColour{255, 255, 255}, RgbColour{255, 0, 0}};

inline constexpr std::array<std::uint8_t, 64> kBreathingRise = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

// Rise and fall of one breath.
constexpr std::array<std::uint8_t, 128> MakeBreathingCurve()
{
    std::array<std::uint8_t, 128> curve{};
    for (int i = 0; i < 64; ++i) {
        curve[i] = kBreathingRise[i];
        curve[127 - i] = kBreathingRise[i];
    }
    return curve;
}

// A breath that never goes fully dark: rise entries 16-63 up and down.
constexpr std::array<std::uint8_t, 96> MakeShortBreathingCurve()
{
    std::array<std::uint8_t, 96> curve{};
    for (int i = 0; i < 48; ++i) {
        curve[i] = kBreathingRise[16 + i];
        curve[95 - i] = kBreathingRise[16 + i];
    }
    return curve;
}

inline constexpr std::array<std::uint8_t, 128> kBreathingCurve = MakeBreathingCurve();
inline constexpr std::array<std::uint8_t, 96> kShortBreathingCurve = MakeShortBreathingCurve();

// Indexed by the brightness index 0-4.
inline constexpr std::array<std::uint8_t, 5> kBrightnessLevels = {0, 80, 135, 195, 255};
// Indexed by the speed index 0-4 (4 fastest): the blink toggles every entry x 200 ms.
inline constexpr std::array<std::uint8_t, 5> kFlashPeriods = {28, 23, 18, 13, 7};
// Indexed by the speed index 0-4: ticks between two frames, the same for every effect.
inline constexpr std::array<std::uint8_t, 5> kFrameIntervals = {28, 23, 18, 13, 7};

// The mouse's 15 zones in seven groups that light together, from the front.
struct ZoneGroup
{
    int count;
    std::array<int, 3> zones;
};
inline constexpr std::array<ZoneGroup, 7> kMouseZoneGroups = {
    ZoneGroup{2, {0, 13, 0}}, ZoneGroup{2, {1, 12, 0}}, ZoneGroup{2, {2, 11, 0}},
    ZoneGroup{2, {3, 10, 0}}, ZoneGroup{2, {4, 9, 0}},  ZoneGroup{2, {5, 8, 0}},
    ZoneGroup{3, {6, 14, 7}}};

// Brightness and speed indices come from profiles and devices: an index past
// the table is taken as the highest one (4).
constexpr int BoundIndex(int index)
{
    return index < 0 ? 0 : index > 4 ? 4 : index;
}
constexpr std::uint8_t BrightnessLevel(int brightnessIndex)
{
    return kBrightnessLevels[BoundIndex(brightnessIndex)];
}
constexpr std::uint32_t FlashPeriodMs(int speedIndex)
{
    return std::uint32_t(kFlashPeriods[BoundIndex(speedIndex)]) * 200;
}
constexpr int FrameInterval(int speedIndex)
{
    return kFrameIntervals[BoundIndex(speedIndex)];
}

// A level scaled by another: a x b >> 8.
constexpr std::uint8_t Scale(int a, int b)
{
    return std::uint8_t((a & 0xFF) * (b & 0xFF) >> 8);
}

// Moves a wheel or curve position by one within 0..n-1: up wraps n to 0,
// down wraps below 0 to n-1. A position already past n comes back inside.
constexpr std::uint8_t StepWithin(std::uint8_t position, int n, bool up)
{
    if (up) {
        const int next = position + 1;
        return std::uint8_t(next >= n ? 0 : next);
    }
    const std::uint8_t next = std::uint8_t(position - 1);
    return std::uint8_t(next >= n ? n - 1 : next);
}

} // namespace lighting

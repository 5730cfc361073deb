#pragma once

#include "lighting/ZoneState.h"
#include "profile/LightRecords.h"

#include <array>
#include <cstdint>

// The mousepad's own effects over its 15 zones. Each call computes one frame
// into the zone state and sends nothing.
namespace mousepad {

enum EffectNumber : int {
    kWave = 0,
    kSpectrum = 1,
    kBreathing = 2,
    kSteady = 3,
    kFlashing = 4,
    kCustom = 5, // as every number from 9 on: the custom light player
    kRippleAll = 6,
    kRipplePairs = 7,
    kOff = 8,
};

inline constexpr int kZones = 15;
// Zones 1-14 light in seven pairs along the pad's edge; zone 0 belongs to none.
inline constexpr std::array<std::array<int, 2>, 7> kZonePairs = {
    {{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}}};

// The ripples start a new wave every second frame.
struct RippleState
{
    std::uint8_t frame = 0;
};

// A colour wave running along the zones.
void StepWave(CZoneState &state, const LightInfoRecord &selection);
// Ripples running over the zone pairs; zone 0 is left as it was.
void StepRipplePairs(CZoneState &state, RippleState &ripple, const LightInfoRecord &selection);
// Ripples running over every zone.
void StepRippleAll(CZoneState &state, RippleState &ripple, const LightInfoRecord &selection);

// True for the effect numbers the mousepad computes itself.
constexpr bool IsBuiltInEffect(int number)
{
    return number >= kWave && number <= kOff && number != kCustom;
}

// One frame of built-in effect number; false (nothing drawn) for the others.
bool StepEffect(CZoneState &state, RippleState &ripple, const LightInfoRecord &selection,
                int number);

} // namespace mousepad

#pragma once

#include "lighting/ZoneState.h"
#include "profile/LightRecords.h"

#include <array>
#include <cstdint>

// The headset's own effects over its 13 LEDs. Each call computes one frame
// into the zone state and sends nothing.
namespace headseteffects {

enum EffectNumber : int {
    kWave = 0,
    kSpectrum = 1,
    kBreathing = 2,
    kSteady = 3,
    kFlashing = 4,
    kCustom = 5, // as every number from 9 on: the custom light player
    kRingRipple = 6,
    kPairRipple = 7,
    kOff = 8,
};

inline constexpr int kLeds = 13;
// LEDs 1-12 light in pairs around the ear cups; a member past LED 12 is not
// fitted on this headset.
inline constexpr std::array<std::array<int, 2>, 7> kLedPairs = {
    {{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}}};

constexpr bool IsBuiltInEffect(int number)
{
    return number >= kWave && number <= kOff && number != kCustom;
}

constexpr bool IsRipple(int number)
{
    return number == kRingRipple || number == kPairRipple;
}

// Nothing on the headset itself starts a ripple, so the ring is seeded with
// one wave front whenever a ripple effect is chosen; rotating the ring then
// sends that front round the LEDs again and again.
void SeedRipple(CZoneState &state);

// The ripples advance their ring every second frame.
struct RippleState
{
    std::uint8_t frame = 0;
};

void StepWave(CZoneState &state, const LightInfoRecord &selection);
void StepRingRipple(CZoneState &state, RippleState &ripple, const LightInfoRecord &selection);
void StepPairRipple(CZoneState &state, RippleState &ripple, const LightInfoRecord &selection);

// One frame of built-in effect number; false (nothing drawn) for the others.
bool StepEffect(CZoneState &state, RippleState &ripple, const LightInfoRecord &selection,
                int number);

} // namespace headseteffects

#pragma once

#include "lighting/ZoneState.h"
#include "profile/LightRecords.h"

// The mouse's own effects over its seven zone groups, and the table of what
// each of its effect numbers runs. Like the base effects, each step computes
// one frame into the zone state and sends nothing.
namespace lighting {

enum MouseEffectNumber : int {
    kMouseWave = 0,
    kMouseSpectrum = 1,
    kMouseBreathing = 2,
    kMouseSteady = 3,
    kMouseFlashing = 4,
    kMouseRipple = 5,
    kMouseReactive = 6,
    kMouseBreathingPalette = 7,
    kMouseFlashingPalette = 8,
    kMouseOff = 9,
    kMouseFirstCustom = 10, // this and every higher number play a custom light
};

// A colour wave running across the groups.
void StepMouseWave(CZoneState &state, const LightInfoRecord &selection);
// Ripples started by the ring, fading group by group.
void StepMouseRipple(CZoneState &state, const LightInfoRecord &selection);
// Every zone flares and fades after a click (see TriggerMouseReactive).
void StepMouseReactive(CZoneState &state, const LightInfoRecord &selection);
// The mouse reported a click (notification 0x0403): while the reactive effect
// is selected every zone flares up with a random wheel colour at its next
// step. Safe to call from a listener thread; does nothing for other effects.
void TriggerMouseReactive(CZoneState &state, const LightInfoRecord &selection);

// True for the effect numbers the mouse computes itself (0-9); every other
// number plays the custom light player.
constexpr bool IsMouseBuiltInEffect(int number)
{
    return number >= kMouseWave && number <= kMouseOff;
}

// One frame of built-in effect `number`. Returns false, drawing nothing, for
// a number that is not a built-in effect.
bool StepMouseEffect(CZoneState &state, const LightInfoRecord &selection, int number);

} // namespace lighting

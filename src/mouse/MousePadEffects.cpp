/*
 * Computes one frame of the mousepad's built-in lighting into a CZoneState. StepEffect dispatches
 * on the effect number, either to the wave and ripple steps here or to the shared lighting steps.
 * The mousepad-only steps read and advance the state's phase position and, for the ripples,
 * RippleState.frame. Calling them once per frame with the same state and ripple objects carries an
 * animation forward. Colours come from kColourWheel when multiColor is set and from the
 * selection's RGB otherwise, scaled by a level taken from selection.light.
 */
#include "mouse/MousePadEffects.h"

#include "lighting/BaseEffects.h"
#include "lighting/LightTables.h"

namespace mousepad {

namespace {

using lighting::kColourWheel;
using lighting::kShortBreathingCurve;
using lighting::kWheelTurn;

// This reads back the zone's current RGB, so a unit can keep the colour it already shows.
RgbColour ZoneColour(const CZoneState &state, int zone)
{
    const ZoneLight light = state.Zone(zone);
    return RgbColour{light.red, light.green, light.blue};
}

// The colour of ripple unit j (a pair or a zone) whose first zone is
// firstZone; units count units in all.
RgbColour RippleColour(CZoneState &state, const LightInfoRecord &selection, int firstZone,
                       int units)
{
    // Without colour cycling, every unit gets the selection's single colour.
    if (!selection.multiColor)
        return RgbColour{selection.red, selection.green, selection.blue};
    // While the ripple's leading unit is lit the colours stand still.
    const int lead = selection.fx != 0 ? 0 : units - 1;
    if (state.FadeLevel(lead) != 0)
        return ZoneColour(state, firstZone);
    EffectPhase &phase = state.Phase();
    // The phase moves 12 entries for each unit coloured, so successive units get wheel colours 12
    // apart. The uint8_t wraps at 256.
    phase.position = std::uint8_t(phase.position + 12);
    // A single subtraction folds a position at or past one wheel turn back into the table.
    const int entry = phase.position >= kWheelTurn ? phase.position - kWheelTurn : phase.position;
    return kColourWheel[entry];
}

// Advances the ripple: the wheel moves on, and every second frame the ring
// starts the next wave.
void Advance(CZoneState &state, RippleState &ripple, const LightInfoRecord &selection,
             int ringEntries, int ringDirection)
{
    EffectPhase &phase = state.Phase();
    // The phase is stepped within the wheel's length, and fx picks the direction.
    phase.position = lighting::StepWithin(phase.position, kWheelTurn, selection.fx != 0);
    // frame alternates between 1 and 0, so the keys are lit and the ring rotated only on every
    // second call.
    ripple.frame ^= 1;
    if (ripple.frame != 0) {
        state.LightFlaggedKeys();
        state.RotateRingPart(ringEntries, ringDirection);
    }
}

} // namespace

void StepWave(CZoneState &state, const LightInfoRecord &selection)
{
    EffectPhase &phase = state.Phase();
    const std::uint8_t level = lighting::BrightnessLevel(selection.light);
    const bool up = selection.fx != 0;
    if (selection.multiColor) {
        // Zone i takes wheel entry (position + 1 + 7i) mod the turn. For example, position 0 gives
        // zone 0 entry 1, zone 1 entry 8 and zone 2 entry 15.
        phase.position = lighting::StepWithin(phase.position, kWheelTurn, up);
        for (int i = 0; i < kZones; ++i)
            state.SetZone(i, kColourWheel[(phase.position + 1 + 7 * i) % kWheelTurn], level);
        return;
    }
    constexpr int kCurve = int(kShortBreathingCurve.size());
    // The single-colour wave uses the same 7-entry offsets along the short breathing curve,
    // scaling brightness instead of changing colour.
    phase.position = lighting::StepWithin(phase.position, kCurve, up);
    const RgbColour colour{selection.red, selection.green, selection.blue};
    for (int i = 0; i < kZones; ++i) {
        const int entry = (phase.position + 1 + 7 * i) % kCurve;
        state.SetZone(i, colour, lighting::Scale(level, kShortBreathingCurve[entry]));
    }
}

void StepRipplePairs(CZoneState &state, RippleState &ripple, const LightInfoRecord &selection)
{
    // The pairs' ring runs against the direction over its first 8 entries.
    Advance(state, ripple, selection, 8, selection.fx != 0 ? 0 : 1);
    const std::uint8_t level = lighting::BrightnessLevel(selection.light);
    const int pairs = int(kZonePairs.size());
    for (int j = 0; j < pairs; ++j) {
        // Pair j's fade level is updated before its colour is picked, and both zones of the pair
        // get the same colour and level.
        state.FadeKeyLevel(j, kRipplePairs);
        const RgbColour colour = RippleColour(state, selection, kZonePairs[j][0], pairs);
        for (int zone : kZonePairs[j])
            state.SetZone(zone, colour, lighting::Scale(level, state.FadeLevel(j)));
    }
}

void StepRippleAll(CZoneState &state, RippleState &ripple, const LightInfoRecord &selection)
{
    // Here the ring rotates over all of its entries.
    Advance(state, ripple, selection, CZoneState::kRingSize, selection.fx);
    const std::uint8_t level = lighting::BrightnessLevel(selection.light);
    // Every zone is its own unit, 15 in all, so the lead unit is zone 0 or zone 14.
    for (int i = 0; i < kZones; ++i) {
        state.FadeKeyLevel(i, kRippleAll);
        const RgbColour colour = RippleColour(state, selection, i, kZones);
        state.SetZone(i, colour, lighting::Scale(level, state.FadeLevel(i)));
    }
}

bool StepEffect(CZoneState &state, RippleState &ripple, const LightInfoRecord &selection,
                int number)
{
    // kCustom and every number from 9 on fall through to false, matching IsBuiltInEffect. Only the
    // ripple cases use ripple.
    switch (number) {
    case kWave:
        StepWave(state, selection);
        return true;
    case kSpectrum:
        lighting::StepSpectrum(state, selection);
        return true;
    case kBreathing:
        lighting::StepBreathing(state, selection);
        return true;
    case kSteady:
        lighting::StepSteady(state, selection);
        return true;
    case kFlashing:
        lighting::StepFlashing(state, selection);
        return true;
    case kRippleAll:
        StepRippleAll(state, ripple, selection);
        return true;
    case kRipplePairs:
        StepRipplePairs(state, ripple, selection);
        return true;
    case kOff:
        lighting::StepOff(state);
        return true;
    default:
        return false;
    }
}

} // namespace mousepad

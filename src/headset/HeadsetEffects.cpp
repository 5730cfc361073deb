/*
 * Computes one lighting frame of the headset's built-in effects into the zone state and sends
 * nothing. StepEffect picks the frame by effect number: the wave and the two ripples are drawn
 * here, and the remaining built-ins by the shared lighting effects. Both ripples go through
 * Advance, which toggles RippleState::frame and, on every second call, lights each unit whose ring
 * entry is set and then rotates the ring. RippleColour takes their colours from the zone state's
 * shared phase position. A ripple only lights a unit once SeedRipple, or the ring itself, holds a
 * set entry.
 */
#include "headset/HeadsetEffects.h"

#include "lighting/BaseEffects.h"
#include "lighting/LightTables.h"

namespace headseteffects {

namespace {

using lighting::kColourWheel;
using lighting::kShortBreathingCurve;
using lighting::kWheelTurn;

// Ring length passed to RotateRingPart for the pair ripple, so only the first 8 ring entries turn
// there.
constexpr int kPairRingEntries = 8;

// The selection's own colour, used whenever colour cycling is off.
RgbColour Fixed(const LightInfoRecord &s)
{
    return RgbColour{s.red, s.green, s.blue};
}

// The colour the LED shows now, so a unit can keep the colour it already has.
RgbColour Present(const CZoneState &state, int led)
{
    const ZoneLight light = state.Zone(led);
    return RgbColour{light.red, light.green, light.blue};
}

// The colour of a ripple unit: with colour cycling each unit takes the wheel
// colour 12 entries on, except while the leading unit is lit, when the
// colours stand still.
RgbColour RippleColour(CZoneState &state, const LightInfoRecord &s, int leadUnit, int firstLed)
{
    if (!s.multiColor)
        return Fixed(s);
    // While the lead unit still has fade level, the colour is read back from the unit's first LED,
    // so a running wave keeps its colours and the position does not move.
    if (state.FadeLevel(leadUnit) != 0)
        return Present(state, firstLed);
    EffectPhase &phase = state.Phase();
    // The position moves on each call, and the call is made once per unit, so from position p unit
    // 0 gets p+12, unit 1 gets p+24 and so on, wrapping at kWheelTurn.
    phase.position = static_cast<std::uint8_t>((phase.position + 12) % kWheelTurn);
    return kColourWheel[phase.position];
}

// Moves the step on and, every second step, starts the next wave: units
// whose ring entry is set light up, then the ring turns.
void Advance(CZoneState &state, RippleState &ripple, int units, int ringEntries, int direction)
{
    EffectPhase &phase = state.Phase();
    // The phase moves on every call, whether or not a wave starts.
    phase.phase = static_cast<std::uint8_t>((phase.phase + 1) % kWheelTurn);
    ripple.frame ^= 1;
    // frame goes 0, 1, 0, 1: a wave starts on the calls that set it to 1, the first of them being
    // the first call after a fresh RippleState.
    if (ripple.frame == 0)
        return;
    for (int u = 0; u < units; ++u) {
        // A set entry puts its unit at full fade level 255, from which FadeKeyLevel brings it down
        // frame by frame.
        if (state.RingEntry(u) != 0)
            state.SetFadeLevel(u, 255);
    }
    state.RotateRingPart(ringEntries, direction);
}

} // namespace

void SeedRipple(CZoneState &state)
{
    state.ClearKeyEffects();
    state.SetRingEntry(0, 1);
}

void StepWave(CZoneState &state, const LightInfoRecord &s)
{
    EffectPhase &phase = state.Phase();
    // One brightness level for all LEDs, taken from the selection's light byte.
    const std::uint8_t level = lighting::BrightnessLevel(s.light);
    if (s.multiColor) {
        phase.phase = static_cast<std::uint8_t>((phase.phase + 1) % kWheelTurn);
        for (int i = 0; i < kLeds; ++i)
            state.SetZone(i, kColourWheel[(phase.phase + 1 + 16 * i) % kWheelTurn], level);
        return;
    }
    constexpr int kCurve = static_cast<int>(kShortBreathingCurve.size());
    // The breathing curve advances 3 entries a frame, and LED i reads it 10 entries later than LED
    // 0, so the LEDs breathe out of step.
    phase.phase = static_cast<std::uint8_t>((phase.phase + 3) % kCurve);
    for (int i = 0; i < kLeds; ++i) {
        const std::uint8_t curve = kShortBreathingCurve[(phase.phase + 10 * i) % kCurve];
        state.SetZone(i, Fixed(s), lighting::Scale(level, curve));
    }
}

void StepRingRipple(CZoneState &state, RippleState &ripple, const LightInfoRecord &s)
{
    // The direction byte fx is passed on as the ring's rotation direction.
    Advance(state, ripple, kLeds, CZoneState::kRingSize, s.fx);
    const std::uint8_t level = lighting::BrightnessLevel(s.light);
    // The lead unit is LED 0 when fx is set, else LED 12.
    const int lead = s.fx != 0 ? 0 : kLeds - 1;
    for (int i = 0; i < kLeds; ++i) {
        state.FadeKeyLevel(i, kRingRipple);
        const RgbColour colour = RippleColour(state, s, lead, i);
        // The fade level scales the brightness, so a unit dims as its fade runs down.
        state.SetZone(i, colour, lighting::Scale(level, state.FadeLevel(i)));
    }
}

void StepPairRipple(CZoneState &state, RippleState &ripple, const LightInfoRecord &s)
{
    const int pairs = static_cast<int>(kLedPairs.size());
    // The pairs' ring turns against the direction over its first 8 entries.
    Advance(state, ripple, pairs, kPairRingEntries, s.fx != 0 ? 0 : 1);
    const std::uint8_t level = lighting::BrightnessLevel(s.light);
    // The lead pair is pair 0 when fx is set, else the last pair.
    const int lead = s.fx != 0 ? 0 : pairs - 1;
    for (int j = 0; j < pairs; ++j) {
        state.FadeKeyLevel(j, kPairRipple);
        const RgbColour colour = RippleColour(state, s, lead, kLedPairs[j][0]);
        for (int led : kLedPairs[j]) {
            // Members 13 and 14 are past the 13 LEDs and are skipped, so the first two pairs light
            // one LED each; LED 0 is in no pair and is never set here.
            if (led < kLeds)
                state.SetZone(led, colour, lighting::Scale(level, state.FadeLevel(j)));
        }
    }
}

bool StepEffect(CZoneState &state, RippleState &ripple, const LightInfoRecord &s, int number)
{
    // kCustom (5), numbers from 9 on and negative numbers draw nothing and return false.
    switch (number) {
    case kWave:
        StepWave(state, s);
        return true;
    case kSpectrum:
        lighting::StepSpectrum(state, s);
        return true;
    case kBreathing:
        lighting::StepBreathing(state, s);
        return true;
    case kSteady:
        lighting::StepSteady(state, s);
        return true;
    case kFlashing:
        lighting::StepFlashing(state, s);
        return true;
    case kRingRipple:
        StepRingRipple(state, ripple, s);
        return true;
    case kPairRipple:
        StepPairRipple(state, ripple, s);
        return true;
    case kOff:
        lighting::StepOff(state);
        return true;
    default:
        return false;
    }
}

} // namespace headseteffects

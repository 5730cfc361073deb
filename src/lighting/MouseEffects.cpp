/*
 * Computes the mouse's own effect frames into a CZoneState. StepMouseEffect maps an effect number
 * to one of the mouse steps here or to a shared base effect. The wave and ripple steps draw
 * through kMouseZoneGroups and keep their progress in the EffectPhase position. The ripple also
 * drives the state's ring and per-group fade levels. The reactive step works per zone and flares
 * only when a request left by TriggerMouseReactive is taken.
 */
#include "lighting/MouseEffects.h"

#include "lighting/BaseEffects.h"
#include "lighting/LightTables.h"

namespace lighting {

namespace {

constexpr int kGroups = int(kMouseZoneGroups.size());
constexpr int kReactiveStep = 15;

// Writes one colour and level to each zone the group lists; SetZone drops zones beyond the state's
// zone count.
void SetGroup(CZoneState &state, const ZoneGroup &group, const RgbColour &colour,
              std::uint8_t level)
{
    for (int i = 0; i < group.count; ++i)
        state.SetZone(group.zones[i], colour, level);
}

// Gives the colour a zone shows now, without its level, so a ripple group can keep last frame's
// colour.
RgbColour ZoneColour(const CZoneState &state, int zone)
{
    const ZoneLight light = state.Zone(zone);
    return RgbColour{light.red, light.green, light.blue};
}

} // namespace

void StepMouseWave(CZoneState &state, const LightInfoRecord &selection)
{
    EffectPhase &phase = state.Phase();
    const std::uint8_t level = BrightnessLevel(selection.light);
    const bool up = selection.fx != 0;
    if (selection.multiColor) {
        phase.position = StepWithin(phase.position, kWheelTurn, up);
        for (int g = 0; g < kGroups; ++g) {
            // Each group reads 7 entries further on than the one before, which spreads the colours
            // into a wave; with position 3, group 2 reads 3 + 1 + 14 = 18 before the modulo.
            const int entry = (phase.position + 1 + 7 * g) % kWheelTurn;
            SetGroup(state, kMouseZoneGroups[g], kColourWheel[entry], level);
        }
        return;
    }
    constexpr int kCurve = int(kShortBreathingCurve.size());
    // With a single colour, every group shares it and the wave runs through the breathing curve
    // instead, each group's level scaled by its own curve entry.
    phase.position = StepWithin(phase.position, kCurve, up);
    const RgbColour colour{selection.red, selection.green, selection.blue};
    for (int g = 0; g < kGroups; ++g) {
        const int entry = (phase.position + 1 + 7 * g) % kCurve;
        SetGroup(state, kMouseZoneGroups[g], colour, Scale(level, kShortBreathingCurve[entry]));
    }
}

void StepMouseRipple(CZoneState &state, const LightInfoRecord &selection)
{
    EffectPhase &phase = state.Phase();
    const std::uint8_t level = BrightnessLevel(selection.light);
    const bool up = selection.fx != 0;
    // The wheel position always advances; fx only sets the ring's direction and which group leads
    // the ripple.
    phase.position = StepWithin(phase.position, kWheelTurn, true);
    // Flagged keys are relit to 255 before this frame's fade step, so a freshly lit group is drawn
    // at 215.
    state.LightFlaggedKeys();
    state.RotateRing(selection.fx);
    for (int g = 0; g < kGroups; ++g) {
        state.FadeKeyLevel(g, kMouseRipple);
        const ZoneGroup &group = kMouseZoneGroups[g];
        RgbColour colour{selection.red, selection.green, selection.blue};
        if (selection.multiColor) {
            // While the ripple's leading group is lit every group keeps its
            // colour; between ripples the colours move on round the wheel.
            const bool leadLit = state.FadeLevel(up ? 0 : kGroups - 1) != 0;
            if (leadLit) {
                colour = ZoneColour(state, group.zones[0]);
            } else {
                const int p = phase.position;
                // Each group in a gap between ripples moves the shared position on by 12, so later
                // groups in the same frame take colours further round.
                int entry = (p + 12) % 256;
                if (p >= 180 && p <= 243)
                    entry -= kWheelTurn;
                phase.position = std::uint8_t((p + 12) % 256);
                colour = kColourWheel[entry];
            }
        }
        SetGroup(state, group, colour, Scale(level, state.FadeLevel(g)));
    }
}

void StepMouseReactive(CZoneState &state, const LightInfoRecord &selection)
{
    const int zones = state.ZoneCount();
    // Taking the request clears it, so one click flares each zone once, at full level with a
    // random wheel colour.
    if (state.TakeReactiveTrigger()) {
        for (int z = 0; z < zones; ++z) {
            CZoneState::ReactiveZone &zone = state.Reactive(z);
            zone.state = 1;
            zone.level = 255;
            zone.wheelIndex = std::uint8_t(state.Random() % kWheelTurn);
        }
    }
    const std::uint8_t level = BrightnessLevel(selection.light);
    for (int z = 0; z < zones; ++z) {
        CZoneState::ReactiveZone &zone = state.Reactive(z);
        // A zone at 255 turns to falling without changing level, so a flare is drawn at full level
        // for one frame; below 255 a rising zone climbs 15, capped (250 goes to 255).
        if (zone.state == 1) {
            if (zone.level == 255)
                zone.state = 2;
            else
                zone.level = std::uint8_t(
                    zone.level > 255 - kReactiveStep ? 255 : zone.level + kReactiveStep);
        } else if (zone.state == 2) {
            // Falling stops at 0; from 255 a zone reaches 0 after 17 steps and stays in state 2.
            zone.level = std::uint8_t(zone.level > kReactiveStep ? zone.level - kReactiveStep : 0);
        }
        state.SetZone(z, SelectionColour(selection, zone.wheelIndex), Scale(level, zone.level));
    }
}

void TriggerMouseReactive(CZoneState &state, const LightInfoRecord &selection)
{
    if (selection.selectItem == kMouseReactive)
        state.RequestReactiveTrigger();
}

bool StepMouseEffect(CZoneState &state, const LightInfoRecord &selection, int number)
{
    // Numbers outside the built-in set leave the state untouched and return false.
    switch (number) {
    case kMouseWave:
        StepMouseWave(state, selection);
        return true;
    case kMouseSpectrum:
        StepSpectrum(state, selection);
        return true;
    case kMouseBreathing:
        StepBreathing(state, selection);
        return true;
    case kMouseSteady:
        StepSteady(state, selection);
        return true;
    case kMouseFlashing:
        StepFlashing(state, selection);
        return true;
    case kMouseRipple:
        StepMouseRipple(state, selection);
        return true;
    case kMouseReactive:
        StepMouseReactive(state, selection);
        return true;
    case kMouseBreathingPalette:
        StepBreathingPalette(state, selection);
        return true;
    case kMouseFlashingPalette:
        StepFlashingPalette(state, selection);
        return true;
    case kMouseOff:
        StepOff(state);
        return true;
    default:
        return false;
    }
}

} // namespace lighting

/*
 * Computes one frame of each base lighting effect into a CZoneState, keeping the effect's progress
 * in the state's shared EffectPhase. The position byte serves as the wheel index for wheel effects
 * and as the palette index for palette effects, phase indexes the breathing curve, and blink with
 * blinkTime drive flashing. Each Step function first advances that phase and then gives every zone
 * the same colour and level.
 */
#include "lighting/BaseEffects.h"

#include "lighting/LightTables.h"

namespace lighting {

namespace {

constexpr int kBreathingPhases = 128;

RgbColour FixedColour(const LightInfoRecord &selection)
{
    return RgbColour{selection.red, selection.green, selection.blue};
}

// Moves the breathing phase one place; true when it came round to 0.
bool AdvanceBreath(EffectPhase &phase, const LightInfoRecord &selection)
{
    // A phase of 128 or more, left by another effect, is pulled back to 127 first so the curve
    // index stays in range.
    if (phase.phase >= kBreathingPhases)
        phase.phase = kBreathingPhases - 1;
    phase.phase = StepWithin(phase.phase, kBreathingPhases, selection.fx != 0);
    return phase.phase == 0;
}

void NextWheelBy16(EffectPhase &phase)
{
    // Resets to 0 once the sum reaches kWheelTurn instead of wrapping modulo, so the sequence is
    // always 0, 16, 32 and onwards.
    const int next = phase.position + 16;
    phase.position = std::uint8_t(next >= kWheelTurn ? 0 : next);
}

// The palette shares its position byte with the wheel; a position left over
// from a wheel effect starts the palette again from its first colour.
void NextPaletteEntry(EffectPhase &phase)
{
    phase.position = std::uint8_t(phase.position >= 3 ? 0 : phase.position + 1);
}

std::uint8_t PalettePosition(EffectPhase &phase)
{
    // Writes the reset back into the phase as well as using it to index the four-entry palette.
    if (phase.position > 3)
        phase.position = 0;
    return phase.position;
}

// Toggles the blink when its period has run out; true when it toggled.
bool BlinkDue(CZoneState &state, const LightInfoRecord &selection)
{
    EffectPhase &phase = state.Phase();
    const std::uint32_t now = state.NowMs();
    // Unsigned subtraction keeps the elapsed time right across a clock wrap: blinkTime 0xFFFFFF00
    // and now 0x100 give 0x200 ms.
    if (std::uint32_t(now - phase.blinkTime) < FlashPeriodMs(selection.speed))
        return false;
    phase.blink = phase.blink ? 0 : 1;
    phase.blinkTime = now;
    return true;
}

} // namespace

RgbColour SelectionColour(const LightInfoRecord &selection, std::uint8_t wheelPosition)
{
    return selection.multiColor ? kColourWheel[wheelPosition] : FixedColour(selection);
}

void StepBreathing(CZoneState &state, const LightInfoRecord &selection)
{
    EffectPhase &phase = state.Phase();
    // The wheel colour moves only when a breath completes; the level is the curve value scaled by
    // the brightness.
    if (AdvanceBreath(phase, selection))
        NextWheelBy16(phase);
    const std::uint8_t level =
        Scale(kBreathingCurve[phase.phase], BrightnessLevel(selection.light));
    state.SetAll(SelectionColour(selection, phase.position), level);
}

void StepBreathingPalette(CZoneState &state, const LightInfoRecord &selection)
{
    EffectPhase &phase = state.Phase();
    if (AdvanceBreath(phase, selection))
        NextPaletteEntry(phase);
    const std::uint8_t level =
        Scale(kBreathingCurve[phase.phase], BrightnessLevel(selection.light));
    state.SetAll(kPalette[PalettePosition(phase)], level);
}

void StepSteady(CZoneState &state, const LightInfoRecord &selection)
{
    state.SetAll(FixedColour(selection), BrightnessLevel(selection.light));
}

void StepSpectrum(CZoneState &state, const LightInfoRecord &selection)
{
    EffectPhase &phase = state.Phase();
    // The fx flag sets the direction the position moves around the wheel on each frame.
    phase.position = StepWithin(phase.position, kWheelTurn, selection.fx != 0);
    state.SetAll(kColourWheel[phase.position], BrightnessLevel(selection.light));
}

void StepFlashing(CZoneState &state, const LightInfoRecord &selection)
{
    EffectPhase &phase = state.Phase();
    // The blink toggles on the flash period's clock, whatever the frame pacing, and the colour
    // moves on at every toggle, both on and off.
    if (BlinkDue(state, selection))
        NextWheelBy16(phase);
    if (phase.blink)
        state.SetAll(SelectionColour(selection, phase.position), BrightnessLevel(selection.light));
    else
        state.AllOff();
}

void StepFlashingPalette(CZoneState &state, const LightInfoRecord &selection)
{
    EffectPhase &phase = state.Phase();
    if (BlinkDue(state, selection))
        NextPaletteEntry(phase);
    if (phase.blink)
        state.SetAll(kPalette[PalettePosition(phase)], BrightnessLevel(selection.light));
    else
        state.AllOff();
}

void StepOff(CZoneState &state)
{
    state.AllOff();
}

} // namespace lighting

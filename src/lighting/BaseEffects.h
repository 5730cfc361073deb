#pragma once

#include "lighting/ZoneState.h"
#include "profile/LightRecords.h"

// The effects every lit device can run from its lighting selection. Each call
// computes one frame into the zone state and sends nothing; the caller paces
// the calls (one frame per frame interval of the selection's speed).
// Brightness and speed indices past 4 count as 4.
namespace lighting {

// The colour rises and falls along the breathing curve; the phase moves up
// (direction != 0) or down (direction 0). With colour cycling each breath
// takes the wheel colour 16 entries further on.
void StepBreathing(CZoneState &state, const LightInfoRecord &selection);
// Breathing whose colour moves through the four-colour palette, one entry per breath.
void StepBreathingPalette(CZoneState &state, const LightInfoRecord &selection);
// The selection's colour at its brightness.
void StepSteady(CZoneState &state, const LightInfoRecord &selection);
// All zones walk the colour wheel together, one entry per frame.
void StepSpectrum(CZoneState &state, const LightInfoRecord &selection);
// On and off every flash period of the speed; each blink takes the next wheel
// colour 16 entries further on when colour cycling.
void StepFlashing(CZoneState &state, const LightInfoRecord &selection);
// Flashing through the four-colour palette.
void StepFlashingPalette(CZoneState &state, const LightInfoRecord &selection);
// Every zone dark.
void StepOff(CZoneState &state);

// The colour an effect shows: wheel[position] with colour cycling, else the
// selection's colour.
RgbColour SelectionColour(const LightInfoRecord &selection, std::uint8_t wheelPosition);

} // namespace lighting

/*
 * Draws the keyboard's simpler effects through the shared base effects, paced by a tick counter.
 * Turn counts one tick each time the clock has moved on more than a millisecond since the last
 * tick. Once the count reaches the effect's threshold, Turn clears it and calls Step, which picks
 * the drawing for the selected effect number. ResetEffect clears the counter, the key effects and
 * the phase so a new effect starts from its first step, and ExternalColour stores the colour
 * effect 30 draws.
 */
#include "keyboard/KeyboardEffectDriver.h"

#include "lighting/BaseEffects.h"
#include "lighting/LightTables.h"

namespace {

// Effect numbers of the keyboard that the shared base effects draw.
enum : int {
    kSpectrum = 4,
    kBreathing = 5,
    kSteady = 6,
    kCustomColours = 20,
    kFlashing = 23,
    kBreathingPalette = 26,
    kFlashingPalette = 27,
    kOff = 28,
    kExternalColour = 30,
};

std::uint8_t Channel(std::int32_t value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

} // namespace

int CKeyboardBaseScheduler::Threshold(int effect, int speed)
{
    // Effect 16 always waits 3 ticks. The external colour waits 1 tick at speed index 0 and 0
    // otherwise, which means a step on every call. Every other effect waits 5 minus the speed
    // index, so index 2 steps every 3 ticks.
    const int s = lighting::BoundIndex(speed);
    if (effect == 16)
        return 3;
    if (effect == kExternalColour)
        return s == 0 ? 1 : 0;
    return 5 - s;
}

void CKeyboardBaseScheduler::ResetEffect(CZoneState &zones, const LightInfoRecord &selection)
{
    m_counter = 0;
    zones.ClearKeyEffects();
    zones.Phase() = EffectPhase{};
    // Off is drawn at once, so the board goes dark without waiting for the first threshold.
    if (selection.selectItem == kOff)
        lighting::StepOff(zones);
}

void CKeyboardBaseScheduler::ExternalColour(std::span<const std::int32_t> values)
{
    // Values beyond the third are ignored, and a shorter span leaves the remaining channels as
    // they were.
    for (std::size_t i = 0; i < 3 && i < values.size(); ++i)
        m_external[i] = values[i];
}

void CKeyboardBaseScheduler::Turn(CZoneState &zones, const LightInfoRecord &selection)
{
    // A tick counts whenever the clock moved on by more than a millisecond.
    const std::uint32_t now = zones.NowMs();
    // The first call only starts the clock; no tick is counted until a later call.
    if (!m_started) {
        m_started = true;
        m_lastTick = now;
    }
    if (now - m_lastTick > 1) {
        m_lastTick = now;
        ++m_counter;
    }
    if (m_counter < Threshold(selection.selectItem, selection.speed))
        return;
    m_counter = 0;
    Step(zones, selection);
}

void CKeyboardBaseScheduler::Step(CZoneState &zones, const LightInfoRecord &selection)
{
    const std::uint8_t level = lighting::BrightnessLevel(selection.light);
    switch (selection.selectItem) {
    case kSpectrum:
        lighting::StepSpectrum(zones, selection);
        break;
    case kBreathing:
        lighting::StepBreathing(zones, selection);
        break;
    case kFlashing:
        lighting::StepFlashing(zones, selection);
        break;
    case kBreathingPalette:
        lighting::StepBreathingPalette(zones, selection);
        break;
    case kFlashingPalette:
        lighting::StepFlashingPalette(zones, selection);
        break;
    case kOff:
        lighting::StepOff(zones);
        break;
    case kCustomColours:
        // Every key keeps its custom colour and shows it at the brightness.
        for (int z = 0; z < zones.ZoneCount(); ++z) {
            const ZoneLight zone = zones.Zone(z);
            zones.SetZone(z, {zone.red, zone.green, zone.blue}, level);
        }
        break;
    case kExternalColour:
        // Channel holds each stored value to a colour byte: 300 draws as 255 and -5 as 0.
        zones.SetAll({Channel(m_external[0]), Channel(m_external[1]), Channel(m_external[2])},
                     level);
        break;
    case kSteady:
    default:
        lighting::StepSteady(zones, selection);
        break;
    }
}

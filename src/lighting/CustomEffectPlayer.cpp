/*
 * Plays a user-defined list of lighting steps, drawing each step's mode for step.time milliseconds
 * before moving to the next and looping after the last. The list, step index, start flag, step
 * start time and generation are guarded by m_lock. Turn copies the current step under the lock,
 * draws it outside the lock, and then advances under the lock once the time has passed. SetSteps
 * and Restart bump the generation so a turn already in progress does not advance the new list.
 * Draw's frame counters and phases are not guarded by the lock.
 */
#include "lighting/CustomEffectPlayer.h"

#include "lighting/BaseEffects.h"
#include "lighting/LightTables.h"

#include <utility>

using namespace lighting;

namespace {

constexpr int kBreathingPhases = 128;
constexpr int kSteadyPhases = 9;

std::uint8_t NextPhase(std::uint8_t phase, int count)
{
    // The phase is shared by all step types, so one left by a longer type
    // may already lie past this type's range.
    const int next = phase + 1;
    return std::uint8_t(next >= count ? 0 : next);
}

} // namespace

void CCustomEffectPlayer::SetSteps(std::vector<LightEffectStep> steps)
{
    std::lock_guard lock(m_lock);
    m_steps = std::move(steps);
    // Clearing m_started makes the next Turn stamp a fresh start time; the drawing counters and
    // phases are not reset and carry over.
    m_stepIndex = 0;
    m_started = false;
    ++m_generation;
}

void CCustomEffectPlayer::Restart()
{
    std::lock_guard lock(m_lock);
    m_stepIndex = 0;
    m_started = false;
    ++m_generation;
}

int CCustomEffectPlayer::StepIndex() const
{
    std::lock_guard lock(m_lock);
    return m_stepIndex;
}

void CCustomEffectPlayer::Turn(CZoneState &state, const LightInfoRecord &selection)
{
    LightEffectStep step;
    std::uint32_t generation = 0;
    {
        std::lock_guard lock(m_lock);
        if (!m_started) {
            m_started = true;
            m_stepStart = state.NowMs();
        }
        // An index outside the list is pulled back to the first step.
        if (m_stepIndex >= int(m_steps.size()) || m_stepIndex < 0)
            m_stepIndex = 0;
        // An empty list turns every zone off and keeps no timing.
        if (m_steps.empty()) {
            StepOff(state);
            return;
        }
        // Copied so Draw can use it outside the lock while another thread replaces the list.
        step = m_steps[m_stepIndex];
        generation = m_generation;
    }

    Draw(state, selection, step);

    const std::uint32_t now = state.NowMs();
    // Unsigned subtraction survives a clock wrap. The step advances only once elapsed strictly
    // exceeds step.time: with time 1000 and a start of 5000, a turn at 6000 stays and one at 6001
    // moves on.
    const std::int64_t elapsed = std::uint32_t(now - m_stepStart);
    if (elapsed > std::int64_t(step.time)) {
        std::lock_guard lock(m_lock);
        // A list replaced during this turn starts from its own first step.
        if (generation == m_generation) {
            // After the last step the list starts again from step 0.
            m_stepIndex = m_stepIndex + 1 >= int(m_steps.size()) ? 0 : m_stepIndex + 1;
            m_stepStart = now;
        }
    }
}

void CCustomEffectPlayer::Draw(CZoneState &state, const LightInfoRecord &selection,
                               const LightEffectStep &step)
{
    // Counts turns from 0 to 254, wrapping to 0; timed modes draw only once the count reaches the
    // frame interval of the step's speed.
    ++m_counter;
    if (m_counter == 255)
        m_counter = 0;
    const int interval = FrameInterval(step.speed);
    const std::uint8_t level = BrightnessLevel(step.brightness);
    const RgbColour colour{step.red, step.green, step.blue};

    switch (step.mode) {
    case kBreathing:
        // On turns between frames the state is left untouched.
        if (m_counter < interval)
            return;
        m_counter = 0;
        m_phase = NextPhase(m_phase, kBreathingPhases);
        // Each breath of a colour-cycling step takes the wheel colour 16
        // entries further on, as the device's own breathing effect does.
        if (m_phase == 0)
            m_breathingWheel =
                std::uint8_t(m_breathingWheel + 16 >= kWheelTurn ? 0 : m_breathingWheel + 16);
        state.SetAll(step.multiColor ? kColourWheel[m_breathingWheel] : colour,
                     Scale(kBreathingCurve[m_phase], level));
        return;
    case kSteady:
        if (m_counter < interval)
            return;
        m_counter = 0;
        m_phase = NextPhase(m_phase, kSteadyPhases);
        state.SetAll(colour, level);
        return;
    case kFlashing: {
        // The phase moves every turn here and the counter does not gate drawing; the blink period
        // follows the selection's speed, not the step's.
        m_phase = NextPhase(m_phase, kBreathingPhases);
        if (m_counter >= interval)
            m_counter = 0;
        const std::uint32_t now = state.NowMs();
        if (std::uint32_t(now - m_blinkTime) >= FlashPeriodMs(selection.speed)) {
            m_blink = m_blink ? 0 : 1;
            m_blinkTime = now;
            // The colour for the new blink sits 14 entries past the phase, so phase 20 gives wheel
            // entry 34, and it resets to 0 past the end of the wheel.
            const int wheel = m_phase + 14;
            m_blinkWheel = std::uint8_t(wheel >= kWheelTurn ? 0 : wheel);
        }
        if (m_blink)
            state.SetAll(step.multiColor ? kColourWheel[m_blinkWheel] : colour, level);
        else
            state.AllOff();
        return;
    }
    case kWave: {
        if (m_counter < interval)
            return;
        m_counter = 0;
        m_phase = NextPhase(m_phase, kWheelTurn);
        // With direction 0 the starting entry moves forward with the phase; otherwise it counts
        // back from the end of the wheel.
        int start = 0;
        if (step.direction == 0)
            start = m_phase + 1 >= kWheelTurn ? 0 : m_phase + 1;
        else
            start = m_phase == 0 ? kWheelTurn - 1 : kWheelTurn - m_phase;
        constexpr int kCurve = int(kShortBreathingCurve.size());
        const int zones = state.ZoneCount();
        // Zones lie 12 entries apart: with start 5, zone 2 takes wheel entry 29; single-colour
        // zones take their level from the short breathing curve at the same spacing, shifted by
        // one zone.
        for (int z = 0; z < zones; ++z) {
            if (step.multiColor)
                state.SetZone(z, kColourWheel[(start + 12 * z) % kWheelTurn], level);
            else
                state.SetZone(z, colour,
                              Scale(level, kShortBreathingCurve[(start + 12 * (z + 1)) % kCurve]));
        }
        return;
    }
    case kSpectrum:
        // Faster speeds move on after fewer turns: 5, 4, 3, 2, 1.
        if (m_counter < 5 - BoundIndex(step.speed))
            return;
        m_counter = 0;
        // The phase walks the wheel one entry per frame, wrapping to 0.
        m_phase = NextPhase(m_phase, kWheelTurn);
        state.SetAll(kColourWheel[m_phase], level);
        return;
    default:
        // Type 3 and unknown types draw nothing.
        return;
    }
}

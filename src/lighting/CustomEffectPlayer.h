#pragma once

#include "lighting/ZoneState.h"
#include "profile/LightRecords.h"

#include <cstdint>
#include <mutex>
#include <vector>

// Plays a custom light: a user-made list of timed steps, each a breathing,
// steady, flashing, wave or spectrum frame sequence with its own colour,
// brightness and speed. One turn runs at every pass of the lighting thread;
// each step lasts its "Time" in milliseconds and the list repeats.
//
// The step list is replaced from the UI thread (when a profile is loaded)
// while the lighting thread plays it; both sides take the player's lock. The
// rest of the player's state lives as long as the device and carries over from
// one step and one list to the next.
class CCustomEffectPlayer
{
public:
    enum StepType : std::uint8_t {
        kBreathing = 0,
        kSteady = 1,
        kFlashing = 2,
        kWave = 4,
        kSpectrum = 5,
    };

    // Replaces the list and restarts it at its first step, timed from the
    // next turn.
    void SetSteps(std::vector<LightEffectStep> steps);
    // Starts the current list again at its first step.
    void Restart();

    // One turn: advance the current step's frame into the zones (an empty
    // list switches every zone off) and move to the next step when the
    // current one has run its time. The flashing step blinks at the flash
    // period of the device's own selection speed.
    void Turn(CZoneState &state, const LightInfoRecord &selection);

    int StepIndex() const;
    std::uint8_t Phase() const { return m_phase; }

private:
    void Draw(CZoneState &state, const LightInfoRecord &selection, const LightEffectStep &step);

    mutable std::mutex m_lock; // guards the list, the step index and the generation
    std::vector<LightEffectStep> m_steps;
    int m_stepIndex = 0;
    std::uint32_t m_generation = 0; // counts list replacements and restarts

    bool m_started = false;
    std::uint32_t m_stepStart = 0;
    std::uint8_t m_counter = 0;
    std::uint8_t m_phase = 0;
    std::uint8_t m_blink = 0;
    std::uint32_t m_blinkTime = 0;
    std::uint8_t m_blinkWheel = 0;
    std::uint8_t m_breathingWheel = 0;
};

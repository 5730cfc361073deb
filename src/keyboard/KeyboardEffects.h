#pragma once

#include "keyboard/KeyboardAudioLighting.h"
#include "keyboard/KeyboardEffectState.h"
#include "lighting/AreaEffects.h"
#include "lighting/CustomEffectPlayer.h"
#include "lighting/ZoneState.h"
#include "profile/LightRecords.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

// The keyboard's software lighting over its 170 key zones: the thirty
// built-in effects (1-30), the custom light list (effect 19 and every number
// outside 1-30) and the per-zone area effects on top. The keyboard object
// owns one and drives it:
//
//   lighting thread, every 1 ms while the link is open and the main window
//   does not hold the lighting:             Turn()
//   profile load (LoadLightSettings):       ApplyLoadedSelection(sel, kProfileLoad),
//                                           SetCustomSteps(...), LoadAreaEffects(...),
//                                           OnLightSettingsLoaded()
//   settings read back:                     ApplyLoadedSelection(sel, kReadBack)
//   panel edits (no reset):                 SetSelection(), SetAudioRecord()
//   key notifications (listener thread):    OnKeyEvent(position, 1 press / 2 release)
//   main window (UI thread):                OnAudioFrame(), OnAudioFrameEnd()
//
// The frames land in the zone state given to the constructor, which the
// page and the light stream read. Time and random numbers come from that
// zone state's clock and random source, so tests can make every frame
// reproducible. No call allocates except SetCustomSteps.
class CKeyboardEffects
{
public:
    enum class LoadCause { kProfileLoad, kReadBack };

    // zones must outlive this object.
    explicit CKeyboardEffects(CZoneState &zones);
    CKeyboardEffects(const CKeyboardEffects &) = delete;
    CKeyboardEffects &operator=(const CKeyboardEffects &) = delete;

    // The selection the steps and key reactions read. Changing it this way
    // resets nothing and leaves the scheduled effect and speed as they are.
    void SetSelection(const LightInfoRecord &selection);
    LightInfoRecord Selection() const;
    void SetAudioRecord(const AudioLightRecord &record);

    // A selection from a loaded profile or read back from the keyboard: it
    // becomes both the live selection and the scheduler's effect and speed.
    // When the effect number changed (or is 20) the effect state is reset and
    // the new effect's initialiser runs; returns true then. For effect 20
    // after a read-back the keyboard object then loads the custom colour
    // group into the zones itself.
    bool ApplyLoadedSelection(const LightInfoRecord &selection, LoadCause cause);
    // Resets the effect state and runs the initialiser of the live selection's
    // effect, whatever it was before.
    void ResetEffect(LoadCause cause);
    // What every load of the light settings does besides: the phase to 0,
    // every wheel index to 0 for the radar (24), the custom list from its
    // first step.
    void OnLightSettingsLoaded();
    // The custom light's steps (replaced and restarted at the first step).
    void SetCustomSteps(std::vector<LightEffectStep> steps);
    // The profile's "LightList": one area entry per key zone.
    void LoadAreaEffects(std::span<const LightListEntry> entries);

    // One turn of the lighting thread: counts a tick when the clock moved by
    // 2 ms or more, runs the scheduled effect's step when its threshold at
    // the scheduled speed is reached (or the custom list's turn), then the
    // area effects.
    void Turn();
    // Everything the turns of a 1 ms loop would have run since the last call,
    // at once: a tick per 2 ms of the clock, the scheduled effect's steps
    // that became due (the ticks beyond a step carry over, so a thread that
    // wakes at the light stream's deadlines keeps the effect's pace), and a
    // pass of the custom list and the area effects per millisecond. Returns
    // the milliseconds until the next step is due.
    int Advance();
    // How often Advance wants to run for the custom list and the area
    // effects, which move every millisecond.
    static constexpr int kBatchMs = 5;

    // The effect part of a turn alone (tick count and the due step), for a
    // keyboard object that runs the custom list and the area effects itself.
    // Returns true when a step ran.
    bool TurnEffect();
    // Sets the scheduler's effect number and speed index without a reset.
    void SetSchedule(int effect, int speed);
    // One step of effect number `effect` now, whatever the pacing (29 draws
    // audio, 19 and numbers outside 1-30 turn the custom list).
    void Step(int effect);
    // Ticks the scheduled effect waits between two steps at the scheduled
    // speed (29: 2; numbers outside the built-in effects: 0).
    int StepThreshold() const;

    // The keyboard reported a key at page position (0-169) pressed (kind 1)
    // or released (kind 2). Only effects 7, 8, 9 and 25 react.
    void OnKeyEvent(int position, int kind);
    // 25 band values for effect 29 (fewer given count as 0; the block's byte
    // count changes nothing). Runs the beat detector while effect 29 and
    // audio mode 2 are selected.
    void OnAudioFrame(std::span<const std::int32_t> bands, int count);
    // The external colour of effect 30: up to six values, the first three
    // red, green and blue; count above 6 counts as 6.
    void OnAudioFrameEnd(std::span<const std::int32_t> values, int count);

    int ScheduledEffect() const;
    int ScheduledSpeed() const;
    // The effect state, for tests and benchmarks on the thread that steps.
    const KeyboardEffectState &State() const { return m_state; }
    const CKeyboardAudioLighting &Audio() const { return m_audio; }
    CZoneState &Zones() { return m_zones; }

private:
    void StepLocked(int effect);
    void ResetLocked(LoadCause cause);
    void InitialiseLocked(int effect, LoadCause cause);
    int ThresholdLocked() const;
    KeyboardEffectContext Context() { return {m_zones, m_state, m_selection}; }

    CZoneState &m_zones;
    // Guards the effect state, the selection, the audio record and the
    // scheduler's copy: key reactions, audio frames and loads arrive on other
    // threads than the lighting thread.
    mutable std::mutex m_lock;
    KeyboardEffectState m_state;
    CKeyboardAudioLighting m_audio;
    LightInfoRecord m_selection;
    AudioLightRecord m_audioRecord;
    bool m_loaded = false;
    int m_scheduledEffect = 0;
    int m_scheduledSpeed = 0;

    // Tick counting (lighting thread only).
    bool m_clockStarted = false;
    std::uint32_t m_lastTick = 0;
    int m_ticks = 0;
    std::uint32_t m_lastPass = 0; // Advance only

    CCustomEffectPlayer m_custom;
    CAreaEffects m_area;
};

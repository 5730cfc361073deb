/*
 * Maps the keyboard's effect interface onto CKeyboardEffects. Every call that carries a selection
 * hands it over first, and resets and wakes also set its effect and speed as the schedule, so the
 * engine always steps the effect the caller shows. The zones argument is ignored because the
 * engine draws into the zone state it was built with.
 */
#include "keyboard/KeyboardEffectScheduler.h"

void CKeyboardEffectScheduler::ResetEffect(CZoneState & /*zones*/, const LightInfoRecord &selection)
{
    m_effects.SetSelection(selection);
    m_effects.SetSchedule(selection.selectItem, selection.speed);
    // Counted as a profile load, so effect 20 spreads its wheel indices afresh.
    m_effects.ResetEffect(CKeyboardEffects::LoadCause::kProfileLoad);
}

int CKeyboardEffectScheduler::Advance(CZoneState & /*zones*/, const LightInfoRecord &selection)
{
    m_effects.SetSelection(selection);
    m_effects.SetSchedule(selection.selectItem, selection.speed);
    return m_effects.Advance();
}

void CKeyboardEffectScheduler::LoadLighting(const AudioLightRecord &audio,
                                            std::vector<LightEffectStep> steps,
                                            std::span<const LightListEntry> areas)
{
    m_effects.SetAudioRecord(audio);
    m_effects.SetCustomSteps(std::move(steps));
    m_effects.LoadAreaEffects(areas);
    m_effects.OnLightSettingsLoaded();
}

void CKeyboardEffectScheduler::KeyReaction(CZoneState & /*zones*/, const LightInfoRecord &selection,
                                           int position, int action)
{
    m_effects.SetSelection(selection);
    m_effects.OnKeyEvent(position, action);
}

void CKeyboardEffectScheduler::AudioBands(std::span<const std::int32_t> bands)
{
    // The byte count passed here is ignored by OnAudioFrame.
    m_effects.OnAudioFrame(bands, int(bands.size() * sizeof(std::int32_t)));
}

void CKeyboardEffectScheduler::ExternalColour(std::span<const std::int32_t> values)
{
    // The external colour travels through OnAudioFrameEnd, which keeps at most the first six
    // values.
    m_effects.OnAudioFrameEnd(values, int(values.size()));
}

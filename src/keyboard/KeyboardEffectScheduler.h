#pragma once

#include "keyboard/KeyboardEffectDriver.h"
#include "keyboard/KeyboardEffects.h"

// The keyboard object's effect scheduler with all thirty effects: plugs
// CKeyboardEffects into the keyboard object's lighting thread, listeners and
// audio hand-over. The keyboard object runs the custom list and the area
// effects itself; the scheduler follows the selection it is handed at every
// turn (effect number and speed).
class CKeyboardEffectScheduler : public IKeyboardEffectScheduler
{
public:
    // zones: the keyboard object's zone state, which every call draws into.
    explicit CKeyboardEffectScheduler(CZoneState &zones) : m_effects(zones) {}

    void ResetEffect(CZoneState &zones, const LightInfoRecord &selection) override;
    void Turn(CZoneState &zones, const LightInfoRecord &selection) override;
    void KeyReaction(CZoneState &zones, const LightInfoRecord &selection, int position,
                     int action) override;
    void AudioBands(std::span<const std::int32_t> bands) override;
    void ExternalColour(std::span<const std::int32_t> values) override;

    // The audio record (mode and colours) effect 29 draws with.
    void SetAudioRecord(const AudioLightRecord &record) { m_effects.SetAudioRecord(record); }
    CKeyboardEffects &Effects() { return m_effects; }

private:
    CKeyboardEffects m_effects;
};

#pragma once

#include "keyboard/KeyboardEffectDriver.h"
#include "keyboard/KeyboardEffects.h"

// The keyboard object's effect engine: plugs CKeyboardEffects (the thirty
// effects, the custom list and the area effects, the same engine the tests
// and benchmarks drive) into the keyboard object's lighting thread,
// listeners and audio hand-over. It follows the selection it is handed at
// every wake (effect number and speed).
class CKeyboardEffectScheduler : public IKeyboardEffectScheduler
{
public:
    // zones: the keyboard object's zone state, which every call draws into.
    explicit CKeyboardEffectScheduler(CZoneState &zones) : m_effects(zones) {}

    void ResetEffect(CZoneState &zones, const LightInfoRecord &selection) override;
    int Advance(CZoneState &zones, const LightInfoRecord &selection) override;
    void KeyReaction(CZoneState &zones, const LightInfoRecord &selection, int position,
                     int action) override;
    void AudioBands(std::span<const std::int32_t> bands) override;
    void ExternalColour(std::span<const std::int32_t> values) override;
    void LoadLighting(const AudioLightRecord &audio, std::vector<LightEffectStep> steps,
                      std::span<const LightListEntry> areas) override;

    // The audio record (mode and colours) effect 29 draws with.
    void SetAudioRecord(const AudioLightRecord &record) { m_effects.SetAudioRecord(record); }
    CKeyboardEffects &Effects() { return m_effects; }

private:
    CKeyboardEffects m_effects;
};

#pragma once

#include "lighting/ZoneState.h"
#include "profile/LightRecords.h"

#include <cstdint>
#include <span>

// What the keyboard's lighting thread, listeners and audio hand-over drive:
// the effect scheduler that paces the keyboard's thirty effects and draws
// them into the 170 key zones. The device object owns one; the full set of
// effects plugs in through this interface (SetEffectScheduler).
class IKeyboardEffectScheduler
{
public:
    virtual ~IKeyboardEffectScheduler() = default;

    // A new effect (or the custom colours again): reset the effect state and
    // run the effect's initialiser. UI thread.
    virtual void ResetEffect(CZoneState &zones, const LightInfoRecord &selection) = 0;
    // One turn of the lighting thread (about once a millisecond): count the
    // ticks and step the effect when its threshold is reached.
    virtual void Turn(CZoneState &zones, const LightInfoRecord &selection) = 0;
    // A key at a page position went down (action 1) or up (action 2).
    // Listener thread.
    virtual void KeyReaction(CZoneState &zones, const LightInfoRecord &selection, int position,
                             int action) = 0;
    // Band levels of the audio-reactive effect and the external colour
    // (red, green, blue first) of the external-colour effect.
    virtual void AudioBands(std::span<const std::int32_t> bands) = 0;
    virtual void ExternalColour(std::span<const std::int32_t> values) = 0;
};

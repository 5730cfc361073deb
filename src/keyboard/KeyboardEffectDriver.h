#pragma once

#include "lighting/ZoneState.h"
#include "profile/LightRecords.h"

#include <cstdint>
#include <span>
#include <vector>

// What the keyboard's lighting thread, listeners and audio hand-over drive:
// the effect engine that paces the keyboard's thirty effects, its custom
// light list and the area effects, and draws them into the 170 key zones.
// The device object owns one; the full engine (CKeyboardEffectScheduler)
// plugs in here, tests may plug in a recorder.
class IKeyboardEffectScheduler
{
public:
    virtual ~IKeyboardEffectScheduler() = default;

    // A new effect (or the custom colours again): reset the effect state and
    // run the effect's initialiser.
    virtual void ResetEffect(CZoneState &zones, const LightInfoRecord &selection) = 0;
    // The lighting thread's wake: everything due since the last one (effect
    // steps, custom list, area effects). Returns the milliseconds until the
    // next step is due.
    virtual int Advance(CZoneState &zones, const LightInfoRecord &selection) = 0;
    // A key at a page position went down (action 1) or up (action 2).
    // Listener thread.
    virtual void KeyReaction(CZoneState &zones, const LightInfoRecord &selection, int position,
                             int action) = 0;
    // Band levels of the audio-reactive effect and the external colour
    // (red, green, blue first) of the external-colour effect.
    virtual void AudioBands(std::span<const std::int32_t> bands) = 0;
    virtual void ExternalColour(std::span<const std::int32_t> values) = 0;

    // A profile's lighting was loaded: the audio record, the custom light's
    // steps and the per-zone area entries; every load restarts the effect's
    // phase and the custom list.
    virtual void LoadLighting(const AudioLightRecord & /*audio*/,
                              std::vector<LightEffectStep> /*steps*/,
                              std::span<const LightListEntry> /*areas*/)
    {
    }
};

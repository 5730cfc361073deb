#pragma once

#include "lighting/ZoneState.h"
#include "profile/LightRecords.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <span>

// Area effects: zones that run an effect of their own, set per zone in the
// profile's light list (entry i for zone i). A zone takes part only when its
// entry is present; its mode is 0 breathing, 1 steady, 2 flashing, 3 spectrum
// or 4 off, at the entry's brightness and speed. A pass overrides whatever the
// device's effect drew for those zones.
//
// Load (UI thread) and Pass (lighting thread) take the object's lock, which
// stands for the device's light lock.
class CAreaEffects
{
public:
    enum Mode : std::uint8_t {
        kBreathing = 0,
        kSteady = 1,
        kFlashing = 2,
        kSpectrum = 3,
        kOff = 4,
    };

    // Takes the zone entries (those past the zone capacity take no part),
    // resets every zone's effect state and draws the breathing, flashing and
    // spectrum zones once.
    void Load(std::span<const LightListEntry> entries, CZoneState &state);

    // One frame of every area zone, in the order breathing, steady, spectrum,
    // flashing, off.
    void Pass(CZoneState &state);

    int EntryCount() const;

private:
    struct Zone
    {
        LightListEntry entry;
        std::uint8_t counter = 0;
        std::uint8_t wheel = 0;
        std::uint8_t blink = 0;
        std::uint8_t threshold = 0;
        std::uint32_t stamp = 0;
        std::uint32_t period = 0;
    };

    int ActiveCount(const CZoneState &state) const;
    void PassBreathing(CZoneState &state);
    void PassSteady(CZoneState &state);
    void PassSpectrum(CZoneState &state);
    void PassFlashing(CZoneState &state);
    void PassOff(CZoneState &state);
    bool Takes(int zone, Mode mode) const;

    mutable std::mutex m_lock;
    std::array<Zone, CZoneState::kMaxZones> m_zones{};
    int m_count = 0;
};

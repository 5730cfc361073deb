/*
 * Runs the per-zone area effects from the profile's light list over the zone state. Each zone's
 * entry selects breathing, steady, spectrum, flashing or off, and the zone's counter, wheel index,
 * blink flag and timestamp carry its animation from one pass to the next. Load resets every zone
 * and derives the period and threshold from the entry's speed. Pass runs the five mode passes
 * under the lock, each drawing only the zones of its mode. Only the first min(entry count,
 * zone-state zone count) zones are touched.
 */
#include "lighting/AreaEffects.h"

#include "lighting/LightTables.h"

#include <algorithm>

using namespace lighting;

namespace {

RgbColour EntryColour(const LightListEntry &entry)
{
    return RgbColour{entry.red, entry.green, entry.blue};
}

std::uint8_t NextWheel(std::uint8_t wheel, int by)
{
    // Wraps to 0 when the sum reaches the wheel turn instead of taking a modulo: with a turn of
    // 192, wheel 185 plus 14 gives 0, not 7.
    const int next = wheel + by;
    return std::uint8_t(next >= kWheelTurn ? 0 : next);
}

} // namespace

void CAreaEffects::Load(std::span<const LightListEntry> entries, CZoneState &state)
{
    std::lock_guard lock(m_lock);
    // Entries beyond kMaxZones are dropped; zones from m_count on stay at their defaults and are
    // never taken by any mode.
    m_count = std::min<int>(int(entries.size()), CZoneState::kMaxZones);
    for (int i = 0; i < CZoneState::kMaxZones; ++i) {
        Zone &zone = m_zones[i];
        zone = Zone{};
        if (i >= m_count)
            continue;
        zone.entry = entries[i];
        // Every loaded zone gets a period, present or not, because the flashing pass runs the
        // blink timer of every active zone; only present entries get a threshold.
        zone.period = FlashPeriodMs(zone.entry.speed);
        if (zone.entry.present)
            zone.threshold = std::uint8_t(FrameInterval(zone.entry.speed));
    }
    // Draws a first frame at load time, which also advances those zones' counters once; steady and
    // off zones wait for the next Pass.
    PassBreathing(state);
    PassFlashing(state);
    PassSpectrum(state);
}

void CAreaEffects::Pass(CZoneState &state)
{
    // Takes the same lock as Load, so a reload never lands in the middle of a pass.
    std::lock_guard lock(m_lock);
    PassBreathing(state);
    PassSteady(state);
    PassSpectrum(state);
    PassFlashing(state);
    PassOff(state);
}

int CAreaEffects::EntryCount() const
{
    std::lock_guard lock(m_lock);
    return m_count;
}

int CAreaEffects::ActiveCount(const CZoneState &state) const
{
    // Reads m_count without the lock; the passes call it while they already hold the lock.
    return std::min(m_count, state.ZoneCount());
}

bool CAreaEffects::Takes(int zone, Mode mode) const
{
    const LightListEntry &entry = m_zones[zone].entry;
    return entry.present && entry.mode == mode;
}

void CAreaEffects::PassBreathing(CZoneState &state)
{
    const int count = ActiveCount(state);
    for (int i = 0; i < count; ++i) {
        if (!Takes(i, kBreathing))
            continue;
        Zone &zone = m_zones[i];
        const LightListEntry &entry = zone.entry;
        // The colour is taken before the wheel moves, so a new wheel entry shows from the next
        // pass on.
        const RgbColour colour = entry.multiColor ? kColourWheel[zone.wheel] : EntryColour(entry);
        // The counter rises by BoundIndex(speed) + 4 per pass, and setting bit 7 ends a breath.
        // With a step of 6, the counter goes 0, 6, … 126, and 132 then resets it to 0.
        zone.counter = std::uint8_t(zone.counter + BoundIndex(entry.speed) + 4);
        if (zone.counter & 0x80) {
            // One breath done: a colour-cycling zone moves one wheel entry on
            // and comes round again after the last one.
            zone.counter = 0;
            zone.wheel = NextWheel(zone.wheel, 1);
        }
        state.SetZone(i, colour,
                      Scale(kBreathingCurve[zone.counter], BrightnessLevel(entry.brightness)));
    }
}

void CAreaEffects::PassSteady(CZoneState &state)
{
    const int count = ActiveCount(state);
    for (int i = 0; i < count; ++i) {
        // Steady zones are redrawn on every pass with the entry's fixed colour.
        if (Takes(i, kSteady))
            state.SetZone(i, EntryColour(m_zones[i].entry),
                          BrightnessLevel(m_zones[i].entry.brightness));
    }
}

void CAreaEffects::PassSpectrum(CZoneState &state)
{
    const int count = ActiveCount(state);
    for (int i = 0; i < count; ++i) {
        if (!Takes(i, kSpectrum))
            continue;
        Zone &zone = m_zones[i];
        ++zone.counter;
        // The counter counts passes, so the wheel moves one entry every threshold passes; with a
        // threshold of 3 it moves every third pass, and with 0 or 1 it moves every pass.
        if (zone.counter >= zone.threshold) {
            zone.counter = 0;
            zone.wheel = NextWheel(zone.wheel, 1);
        }
        state.SetZone(i, kColourWheel[zone.wheel], BrightnessLevel(zone.entry.brightness));
    }
}

void CAreaEffects::PassFlashing(CZoneState &state)
{
    const int count = ActiveCount(state);
    const std::uint32_t now = state.NowMs();
    for (int i = 0; i < count; ++i) {
        // Every zone keeps its blink going, whatever its mode.
        Zone &zone = m_zones[i];
        // The unsigned difference keeps working when the millisecond clock wraps. Each period
        // toggles the blink and moves the wheel 14 entries on.
        if (std::uint32_t(now - zone.stamp) >= zone.period) {
            zone.blink = zone.blink ? 0 : 1;
            zone.stamp = now;
            zone.wheel = NextWheel(zone.wheel, 14);
        }
        if (!Takes(i, kFlashing))
            continue;
        const LightListEntry &entry = zone.entry;
        if (zone.blink) {
            const RgbColour colour =
                entry.multiColor ? kColourWheel[zone.wheel] : EntryColour(entry);
            state.SetZone(i, colour, BrightnessLevel(entry.brightness));
        } else {
            // The off half of a blink draws black at level 0.
            state.SetZone(i, RgbColour{}, 0);
        }
    }
}

void CAreaEffects::PassOff(CZoneState &state)
{
    const int count = ActiveCount(state);
    for (int i = 0; i < count; ++i) {
        if (Takes(i, kOff))
            state.SetZone(i, RgbColour{}, 0);
    }
}

/*
 * Stores a device's zone colours as packed atomic words, with the effect working state beside
 * them. SetZoneCount bounds all zone access, and WriteScaledFrame turns the packed words into the
 * device's byte stream. The ripple helpers act in a set order each frame. LightFlaggedKeys turns
 * set ring entries into full fade levels, RotateRing moves the ring, and FadeKeyLevel lowers each
 * level one step. ClearKeyEffects resets all of it between effects.
 */
#include "lighting/ZoneState.h"

#include <algorithm>

CZoneState::CZoneState(int zoneCount) : m_clock(&SystemTickClock()), m_random(&SystemRandomSource())
{
    SetZoneCount(zoneCount);
}

void CZoneState::SetZoneCount(int count)
{
    m_zoneCount = std::clamp(count, 0, kMaxZones);
}

void CZoneState::SetZoneState(int zone, std::uint32_t packed)
{
    if (zone < 0 || zone >= m_zoneCount)
        return;
    // Relaxed order is enough, because each zone is one word and a reader always sees a whole
    // packed value. Across zones, though, a frame is not read as one unit.
    m_zones[zone].store(packed, std::memory_order_relaxed);
}

std::uint32_t CZoneState::GetZoneState(int zone) const
{
    if (zone < 0 || zone >= m_zoneCount)
        return 0;
    return m_zones[zone].load(std::memory_order_relaxed);
}

void CZoneState::SetZone(int zone, const RgbColour &colour, std::uint8_t level)
{
    SetZoneState(zone, PackZone(colour, level));
}

void CZoneState::SetAll(const RgbColour &colour, std::uint8_t level)
{
    const std::uint32_t packed = PackZone(colour, level);
    for (int zone = 0; zone < m_zoneCount; ++zone)
        m_zones[zone].store(packed, std::memory_order_relaxed);
}

void CZoneState::AllOff()
{
    SetAll(RgbColour{}, 0);
}

int CZoneState::WriteScaledFrame(std::span<std::uint8_t> out) const
{
    // Only zones that fit whole into out are written. A 10-byte span takes 3 zones and returns 9,
    // and a red of 200 at level 128 becomes 200 * 128 >> 8 = 100.
    const int zones = std::min<int>(m_zoneCount, int(out.size() / 3));
    for (int zone = 0; zone < zones; ++zone) {
        const ZoneLight light = Zone(zone);
        out[3 * zone] = std::uint8_t(light.red * light.level >> 8);
        out[3 * zone + 1] = std::uint8_t(light.green * light.level >> 8);
        out[3 * zone + 2] = std::uint8_t(light.blue * light.level >> 8);
    }
    return 3 * zones;
}

void CZoneState::FadeKeyLevel(int key, int effect)
{
    if (key < 0 || key >= kFadeKeys)
        return;
    std::uint8_t &level = m_fade[key];
    int step = 0;
    if (effect == 29) {
        // The audio fade drops fast while the key is bright.
        if (level & 0x90)
            step = 45;
        else if (level & 0x70)
            step = 35;
        else if (level > 0)
            step = 1;
    } else {
        // Other effects step 40, 30, 10 (15 for effect 0), 8, then 1 as the level falls. From 255,
        // effect 5 goes 215, 175, 135, 95, 65, 35, 25, 17.
        const int third = effect == 0 ? 15 : 10;
        if (level >= 128)
            step = 40;
        else if (level >= 64)
            step = 30;
        else if (level >= 32)
            step = third;
        else if (level > 16)
            step = 8;
        else if (level > 0)
            step = 1;
    }
    // A dim key stops at 0: the audio fade's big steps would otherwise wrap
    // a level of 16..34 round to a bright one.
    level = level > step ? std::uint8_t(level - step) : 0;
}

void CZoneState::LightFlaggedKeys()
{
    for (int i = 0; i <= 8; ++i) {
        if (m_ring[i] != 0)
            m_fade[i] = 255;
    }
}

void CZoneState::RotateRing(int direction)
{
    RotateRingPart(kRingSize, direction);
}

void CZoneState::RotateRingPart(int count, int direction)
{
    // Fewer than two entries have nothing to rotate. With count 3 and entries a, b, c, a non-zero
    // direction gives c, a, b and direction 0 gives b, c, a.
    count = std::clamp(count, 0, kRingSize);
    if (count < 2)
        return;
    auto first = m_ring.begin();
    if (direction != 0)
        std::rotate(first, first + count - 1, first + count);
    else
        std::rotate(first, first + 1, first + count);
}

void CZoneState::ClearKeyEffects()
{
    m_fade.fill(0);
    m_ring.fill(0);
    // A click that arrived for the previous effect must not flare the next one.
    m_reactiveTrigger.store(false);
}

std::uint8_t CZoneState::FadeLevel(int key) const
{
    return key >= 0 && key < kFadeKeys ? m_fade[key] : 0;
}

void CZoneState::SetFadeLevel(int key, std::uint8_t level)
{
    if (key >= 0 && key < kFadeKeys)
        m_fade[key] = level;
}

std::uint8_t CZoneState::RingEntry(int index) const
{
    return index >= 0 && index < kRingSize ? m_ring[index] : 0;
}

void CZoneState::SetRingEntry(int index, std::uint8_t value)
{
    if (index >= 0 && index < kRingSize)
        m_ring[index] = value;
}

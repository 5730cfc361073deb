#pragma once

#include "lighting/RandomSource.h"
#include "lighting/TickClock.h"
#include "lighting/ZoneLight.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

// The phase of the running effect, shared by the effect steps of a device.
struct EffectPhase
{
    std::uint8_t phase = 0;      // breathing curve position
    std::uint8_t position = 0;   // colour-wheel or palette position
    std::uint8_t blink = 0;      // 1 while a flashing effect is lit
    std::uint32_t blinkTime = 0; // tick of the last blink toggle
};

// The lighting state of one device: the colour and level of every light zone
// and the working state of the effects that draw into it (phase, per-key fade
// levels, the 23-entry ring, the per-zone state of the reactive effect).
//
// Effect steps run on one lighting thread at a time and write the zones; any
// thread may read a zone (the UI thread does when it streams a frame), since
// each zone is one atomic 32-bit word.
class CZoneState
{
public:
    // The light stream carries 3 bytes per zone in a 512-byte buffer.
    static constexpr int kMaxZones = 170;
    static constexpr int kFadeKeys = 170;
    static constexpr int kRingSize = 23;

    explicit CZoneState(int zoneCount = 0);
    CZoneState(const CZoneState &) = delete;
    CZoneState &operator=(const CZoneState &) = delete;

    // Zone count of the device's page, bounded to 0..kMaxZones.
    void SetZoneCount(int count);
    int ZoneCount() const { return m_zoneCount; }

    // Packed R | G << 8 | B << 16 | level << 24. A zone outside the page's
    // zones is ignored on writing and reads as 0.
    void SetZoneState(int zone, std::uint32_t packed);
    std::uint32_t GetZoneState(int zone) const;
    void SetZone(int zone, const RgbColour &colour, std::uint8_t level);
    ZoneLight Zone(int zone) const { return UnpackZone(GetZoneState(zone)); }
    // Every zone the same colour and level.
    void SetAll(const RgbColour &colour, std::uint8_t level);
    void AllOff();

    // The frame as the device takes it: for every zone, red, green and blue
    // scaled by the level (c * level >> 8). Returns the bytes written (3 per
    // zone, as many zones as fit into out).
    int WriteScaledFrame(std::span<std::uint8_t> out) const;

    // Key fades and the ring the ripple effects use.
    // One fade step of key k's level; e is the running effect number (0 and
    // 29 fade with their own curves). Keys outside 0..169 are ignored.
    void FadeKeyLevel(int key, int effect);
    // Keys 0..8 whose ring entry is set get fade level 255.
    void LightFlaggedKeys();
    // Rotate the ring one place: direction != 0 moves every entry up (entry
    // 22 to 0), direction 0 every entry down (entry 0 to 22).
    void RotateRing(int direction);
    // Rotate only the first count entries the same way.
    void RotateRingPart(int count, int direction);
    // Fade levels of all keys and all ring entries to 0.
    void ClearKeyEffects();
    std::uint8_t FadeLevel(int key) const;
    void SetFadeLevel(int key, std::uint8_t level);
    std::uint8_t RingEntry(int index) const;
    void SetRingEntry(int index, std::uint8_t value);

    EffectPhase &Phase() { return m_phase; }
    const EffectPhase &Phase() const { return m_phase; }

    // Reactive effect, per zone: 0 idle, 1 rising, 2 falling; its own level
    // and colour-wheel index.
    struct ReactiveZone
    {
        std::uint8_t state = 0;
        std::uint8_t level = 0;
        std::uint8_t wheelIndex = 0;
    };
    ReactiveZone &Reactive(int zone) { return m_reactive[BoundZone(zone)]; }
    // A key press asks for the reactive burst from another thread; the
    // lighting thread takes the request at its next reactive step.
    void RequestReactiveTrigger() { m_reactiveTrigger.store(true, std::memory_order_release); }
    bool TakeReactiveTrigger() { return m_reactiveTrigger.exchange(false); }

    // Time and chance: the system's unless a test injects its own. The
    // objects must outlive this state.
    void SetClock(ITickClock &clock) { m_clock = &clock; }
    void SetRandom(IRandomSource &random) { m_random = &random; }
    std::uint32_t NowMs() const { return m_clock->NowMs(); }
    std::uint32_t Random() { return m_random->Next(); }
    ITickClock &Clock() const { return *m_clock; }

private:
    static int BoundZone(int zone) { return zone >= 0 && zone < kMaxZones ? zone : 0; }

    std::array<std::atomic<std::uint32_t>, kMaxZones> m_zones{};
    int m_zoneCount = 0;
    std::array<std::uint8_t, kFadeKeys> m_fade{};
    std::array<std::uint8_t, kRingSize> m_ring{};
    EffectPhase m_phase;
    std::array<ReactiveZone, kMaxZones> m_reactive{};
    std::atomic<bool> m_reactiveTrigger{false};
    ITickClock *m_clock;
    IRandomSource *m_random;
};

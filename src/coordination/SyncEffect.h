#pragma once

#include <cstdint>

// The effect every device shows under synchronised lighting, one colour and
// level for every zone of every participating device, computed step by
// step. Pure state: the thread that paces it is CSyncLighting.
struct SyncSettings
{
    std::uint8_t type = 4; // 0 breathing, 1 steady, 2 flashing, 3 colour cycle, 4 off
    std::uint8_t brightness = 0;
    std::uint8_t speed = 0;
    std::uint8_t direction = 0; // 1 up, 0 down
    std::uint8_t multiColor = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

class CSyncEffect
{
public:
    static constexpr int kTypeBreathing = 0;
    static constexpr int kTypeSteady = 1;
    static constexpr int kTypeFlashing = 2;
    static constexpr int kTypeColourCycle = 3;
    static constexpr int kTypeOff = 4;

    // The family's effect number for a synchronised type, -1 for none.
    static int EffectNumber(int family, int type);
    // The synchronised type of a family's effect number, -1 when it has none.
    static int TypeOfEffect(int family, int effect);

    // One step at time nowMs: the packed zone value R | G << 8 | B << 16 |
    // level << 24 every zone gets.
    std::uint32_t Step(const SyncSettings &settings, std::uint32_t nowMs);

private:
    std::uint8_t m_breathPhase = 0;
    std::uint8_t m_breathWheel = 0;
    std::uint8_t m_cycleWheel = 0;
    bool m_flashOn = false;
    std::uint8_t m_flashWheel = 0;
    std::uint32_t m_lastToggle = 0;
};

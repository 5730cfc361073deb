/*
 * Maps each family's effect numbers to synchronised types through kEffects, and computes the
 * synchronised effect one frame at a time. EffectNumber and TypeOfEffect look the table up in
 * opposite directions. Step keeps separate phase and colour-wheel positions per type in the object
 * and returns one packed zone value per call.
 */
#include "coordination/SyncEffect.h"

#include "device/DeviceCatalogue.h"
#include "lighting/LightTables.h"

#include <array>

namespace {

// Effect numbers by synchronised type: colour cycle, breathing, steady,
// flashing, off (in this column order, as the families number them).
struct FamilyEffects
{
    int family;
    std::array<int, 5> byType; // indexed by type 0-4
};
// byType[t] for t = breathing 0, steady 1, flashing 2, colour cycle 3, off 4.
constexpr std::array<FamilyEffects, 4> kEffects = {
    FamilyEffects{kTypeKeyboard, {5, 6, 23, 4, 28}},
    FamilyEffects{kTypeMouse, {2, 3, 4, 1, 9}},
    FamilyEffects{kTypeMousePad, {2, 3, 4, 1, 8}},
    FamilyEffects{kTypeHeadset, {2, 3, 4, 1, 8}},
};

std::uint32_t Pack(RgbColour c, std::uint8_t level)
{
    // Red 255, green 0, blue 0 at level 128 packs to 0x800000FF.
    return std::uint32_t(c.red) | std::uint32_t(c.green) << 8 | std::uint32_t(c.blue) << 16 |
           std::uint32_t(level) << 24;
}

} // namespace

int CSyncEffect::EffectNumber(int family, int type)
{
    // Types outside 0-4 and families absent from kEffects both give -1; (mouse, 2) gives 4.
    if (type < 0 || type > 4)
        return -1;
    for (const FamilyEffects &f : kEffects)
        if (f.family == family)
            return f.byType[std::size_t(type)];
    return -1;
}

int CSyncEffect::TypeOfEffect(int family, int effect)
{
    for (const FamilyEffects &f : kEffects)
        if (f.family == family)
            for (int t = 0; t < 5; ++t)
                if (f.byType[std::size_t(t)] == effect)
                    return t;
    return -1;
}

std::uint32_t CSyncEffect::Step(const SyncSettings &s, std::uint32_t nowMs)
{
    using namespace lighting;
    const RgbColour fixed{s.red, s.green, s.blue};
    const std::uint8_t level = BrightnessLevel(s.brightness);
    switch (s.type) {
    case kTypeBreathing: {
        m_breathPhase = StepWithin(m_breathPhase, 128, s.direction != 0);
        RgbColour colour = fixed;
        if (s.multiColor != 0) {
            // The wheel moves 16 positions only while the phase is below 2, so a multicolour
            // breath changes colour once per cycle rather than every step; it wraps to 0 at
            // kWheelTurn.
            if (m_breathPhase < 2) {
                const int next = m_breathWheel + 16;
                m_breathWheel = std::uint8_t(next >= kWheelTurn ? 0 : next);
            }
            colour = kColourWheel[m_breathWheel];
        }
        return Pack(colour, std::uint8_t(level * kBreathingCurve[m_breathPhase] / 256));
    }
    case kTypeSteady:
        return Pack(fixed, level);
    case kTypeFlashing:
        // Unsigned subtraction keeps the elapsed time correct when nowMs wraps around.
        if (nowMs - m_lastToggle >= FlashPeriodMs(s.speed)) {
            m_lastToggle = nowMs;
            m_flashOn = !m_flashOn;
            const int next = m_flashWheel + 14;
            m_flashWheel = std::uint8_t(next >= kWheelTurn ? 0 : next);
        }
        // The dark half of a flash returns 0: all colours and the level are zero.
        if (!m_flashOn)
            return 0;
        return Pack(s.multiColor != 0 ? kColourWheel[m_flashWheel] : fixed, level);
    case kTypeColourCycle:
        m_cycleWheel = StepWithin(m_cycleWheel, kWheelTurn, true);
        return Pack(kColourWheel[m_cycleWheel], level);
    // kTypeOff and any unknown type also give 0.
    default:
        return 0;
    }
}

/*
 * Tests for CZoneState. They cover how a zone packs into a 32-bit value, the bounds on zones and
 * zone count, scaled frame output, per-effect key fade curves, and the rotating ring whose flags
 * light keys. Each test builds its own state and reads it only through its accessors.
 */
#include "lighting/ZoneState.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST(ZoneState, PackedStateAndBounds)
{
    CZoneState state(15);
    // The byte order is red in the low byte, then green and blue, with the level in the high byte.
    EXPECT_EQ(PackZone(ZoneLight{0x12, 0x34, 0x56, 0x78}), 0x78563412u);
    EXPECT_EQ(UnpackZone(0x78563412u), (ZoneLight{0x12, 0x34, 0x56, 0x78}));

    state.SetZoneState(14, 0x01020304u);
    EXPECT_EQ(state.GetZoneState(14), 0x01020304u);
    // Zones outside the page's zones are ignored and read as 0.
    for (int zone : {-1, 15, 169, 170, 100000}) {
        // Negative indices and any index at or above the zone count are ignored on write and read
        // back as 0.
        state.SetZoneState(zone, 0xFFFFFFFFu);
        EXPECT_EQ(state.GetZoneState(zone), 0u) << zone;
    }
    // SetZoneCount clamps into 0..kMaxZones.
    state.SetZoneCount(1000);
    EXPECT_EQ(state.ZoneCount(), CZoneState::kMaxZones);
    state.SetZoneCount(-3);
    EXPECT_EQ(state.ZoneCount(), 0);
}

TEST(ZoneState, ScaledFrameIsColourTimesLevel)
{
    CZoneState state(3);
    state.SetZone(0, RgbColour{255, 128, 10}, 255);
    state.SetZone(1, RgbColour{255, 255, 255}, 128);
    state.SetZone(2, RgbColour{200, 100, 50}, 0);
    std::array<std::uint8_t, 512> frame{};
    // The return value is the number of bytes written: 3 bytes per zone.
    ASSERT_EQ(state.WriteScaledFrame(frame), 9);
    // Each expected byte equals colour × level / 256, truncated. For example, 255 × 255 / 256 =
    // 254 and 10 × 255 / 256 = 9.
    const std::vector<int> expected = {254, 127, 9, 127, 127, 127, 0, 0, 0};
    EXPECT_EQ(std::vector<int>(frame.begin(), frame.begin() + 9), expected);

    std::array<std::uint8_t, 4> small{};
    // A 4-byte buffer fits one 3-byte zone, so 3 bytes are written.
    EXPECT_EQ(state.WriteScaledFrame(small), 3); // only whole zones that fit
}

// Fades key 3 from a start level and records each level until it reaches 0. The 300-entry cap ends
// the loop if a curve never reaches 0.
std::vector<int> FadeFrom(int start, int effect)
{
    CZoneState state;
    state.SetFadeLevel(3, std::uint8_t(start));
    std::vector<int> levels = {state.FadeLevel(3)};
    while (state.FadeLevel(3) != 0 && levels.size() < 300) {
        state.FadeKeyLevel(3, effect);
        levels.push_back(state.FadeLevel(3));
    }
    return levels;
}

TEST(ZoneState, FadeCurvesPerEffect)
{
    // Effect 29 takes 45 per step down to 75, then 35 twice, then 1 per step. Effect 0 takes 40,
    // then 30, then smaller steps, ending in steps of 1.
    EXPECT_EQ(FadeFrom(255, 29), (std::vector<int>{255, 210, 165, 120, 75, 40, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(FadeFrom(255, 0), (std::vector<int>{255, 215, 175, 135, 95, 65, 35, 20, 12, 11, 10,
                                                  9,   8,   7,   6,   5,  4,  3,  2,  1,  0}));
    EXPECT_EQ(FadeFrom(255, 5), (std::vector<int>{255, 215, 175, 135, 95, 65, 35, 25, 17, 9, 8, 7,
                                                  6, 5, 4, 3, 2, 1, 0}));
    // The audio fade's big steps stop at 0 instead of wrapping a dim key round
    // to a bright one.
    EXPECT_EQ(FadeFrom(20, 29), (std::vector<int>{20, 0}));
    EXPECT_EQ(FadeFrom(33, 29), (std::vector<int>{33, 0}));

    CZoneState state;
    // Out-of-range keys must be ignored without touching memory. The test passes if nothing
    // crashes.
    state.FadeKeyLevel(170, 0); // outside the keys: ignored
    state.FadeKeyLevel(-1, 0);
}

TEST(ZoneState, RingRotatesBothWaysAndLightsFlaggedKeys)
{
    CZoneState state;
    state.SetRingEntry(0, 1);
    state.SetRingEntry(22, 7);
    // Direction 1 shifts entries toward higher indices, and entry 22, the last, wraps to 0.
    // Direction 0 shifts the other way.
    state.RotateRing(1);
    EXPECT_EQ(state.RingEntry(0), 7);
    EXPECT_EQ(state.RingEntry(1), 1);
    state.RotateRing(0);
    state.RotateRing(0);
    EXPECT_EQ(state.RingEntry(0), 0);
    EXPECT_EQ(state.RingEntry(21), 7);
    EXPECT_EQ(state.RingEntry(22), 1);

    // Only the first count entries turn.
    CZoneState part;
    part.SetRingEntry(7, 1);
    part.SetRingEntry(8, 2);
    // With count 8, entry 7 wraps to 0 while entry 8, outside the count, keeps its value.
    part.RotateRingPart(8, 1);
    EXPECT_EQ(part.RingEntry(0), 1);
    EXPECT_EQ(part.RingEntry(8), 2);

    // Flagged ring entries 0..8 light their keys; entry 9 and above do not.
    CZoneState keys;
    keys.SetRingEntry(2, 1);
    keys.SetRingEntry(8, 1);
    keys.SetRingEntry(9, 1);
    keys.LightFlaggedKeys();
    EXPECT_EQ(keys.FadeLevel(2), 255);
    EXPECT_EQ(keys.FadeLevel(8), 255);
    EXPECT_EQ(keys.FadeLevel(9), 0);
    EXPECT_EQ(keys.FadeLevel(0), 0);

    keys.ClearKeyEffects();
    for (int i = 0; i < CZoneState::kFadeKeys; ++i)
        EXPECT_EQ(keys.FadeLevel(i), 0);
    for (int i = 0; i < CZoneState::kRingSize; ++i)
        EXPECT_EQ(keys.RingEntry(i), 0);
}

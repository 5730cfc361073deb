/*
 * Tests for the mouse lighting steps. A fixture builds a 15-zone state that reads time and random
 * numbers from fakes, with a selection colour of 200, 100, 50. Each test moves the shared phase
 * position or ring, runs one wave, ripple or reactive step, and compares each group's light with
 * colour-wheel entries or fade levels. Groups() reads one light per entry of kMouseZoneGroups and
 * also checks that every zone of a group shows that same light, so a failure inside a group is
 * reported apart from a wrong value.
 */
#include "lighting/MouseEffects.h"
#include "lighting/LightTables.h"

#include "lighting/FakeSources.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lighting;

namespace {

struct MouseEffects : ::testing::Test
{
    MouseEffects()
    {
        // The state only holds these fakes, so the members must outlive it. clock and random are
        // declared before state, which means they are destroyed after it.
        state.SetClock(clock);
        state.SetRandom(random);
        selection.light = 4;
        selection.red = 200;
        selection.green = 100;
        selection.blue = 50;
    }

    // The light each group shows, after checking its zones agree.
    std::vector<ZoneLight> Groups() const
    {
        std::vector<ZoneLight> lights;
        // The group's first zone is the reference light. A group with count 1 has nothing else to
        // compare.
        for (const ZoneGroup &group : kMouseZoneGroups) {
            lights.push_back(state.Zone(group.zones[0]));
            for (int i = 1; i < group.count; ++i)
                EXPECT_EQ(state.Zone(group.zones[i]), lights.back());
        }
        return lights;
    }

    CFakeClock clock;
    // The scripted values feed the reactive test: it expects wheel indices 5, 200 % 192 = 8, 191
    // and 1000 % 192 = 40.
    CScriptedRandom random{{5, 200, 191, 1000}};
    // 15 zones, matching the loops over zones 0 to 14 below.
    CZoneState state{15};
    LightInfoRecord selection;
};

// Builds the expected light from a wheel colour and a level, so expectations can be written as
// wheel entries.
ZoneLight Light(const RgbColour &c, int level)
{
    return ZoneLight{c.red, c.green, c.blue, std::uint8_t(level)};
}

} // namespace

// Starting at 189, one step moves the position to 190. The expected entries then go up by 7 per
// group and wrap at 192: 191 + 7 = 198 becomes 6, then 13, 20 and so on.
TEST_F(MouseEffects, WaveWithColourCyclingAtPosition190)
{
    selection.multiColor = 1;
    selection.fx = 1;
    state.Phase().position = 189;
    StepMouseWave(state, selection);
    ASSERT_EQ(state.Phase().position, 190);
    std::vector<ZoneLight> expected;
    for (int entry : {191, 6, 13, 20, 27, 34, 41})
        expected.push_back(Light(kColourWheel[entry], 255));
    EXPECT_EQ(Groups(), expected);
}

TEST_F(MouseEffects, WaveWithoutColourCyclingBreathesAlongTheGroups)
{
    selection.fx = 0;
    // A position of 150 is out of range for the plain wave. After one step it is 95.
    state.Phase().position = 150; // left by a colour-cycling wave: back within 0-95
    StepMouseWave(state, selection);
    ASSERT_EQ(state.Phase().position, 95);
    const std::vector<ZoneLight> groups = Groups();
    // (96 + 7g) % 96 is just 7g for g up to 6. Each group is 7 curve entries further along the
    // short breathing curve, and all groups keep the selection colour.
    for (int g = 0; g < 7; ++g)
        EXPECT_EQ(groups[g],
                  (ZoneLight{200, 100, 50, Scale(255, kShortBreathingCurve[(96 + 7 * g) % 96])}))
            << g;
}

// Lighting ring entry 0 and stepping twice: the expected levels 175 and 215 are the first two
// fades from 255 in ZoneState's effect-0 curve. Ring entry 2 being set afterwards shows the flag
// moved one place per step.
TEST_F(MouseEffects, RippleTravelsFromTheRingAcrossTheGroups)
{
    selection.fx = 1;
    state.SetRingEntry(0, 1);
    StepMouseRipple(state, selection);
    StepMouseRipple(state, selection);
    std::vector<int> levels;
    for (const ZoneLight &light : Groups())
        levels.push_back(light.level);
    // Group 0 was lit one frame earlier than group 1 and has faded further.
    EXPECT_EQ(levels, (std::vector<int>{Scale(255, 175), Scale(255, 215), 0, 0, 0, 0, 0}));
    // With colour cycling off, zones keep the selection's red of 200.
    EXPECT_EQ(state.Zone(0).red, 200);
    EXPECT_EQ(state.RingEntry(2), 1);
}

TEST_F(MouseEffects, RippleColoursMoveOnOnlyBetweenRipples)
{
    selection.multiColor = 1;
    selection.fx = 1;
    // No ring entry is lit, so every group's level stays 0 while the colours advance.
    state.Phase().position = 175;
    StepMouseRipple(state, selection);
    // p = 176, then each group moves it by 12; from 180 to 243 the entry is
    // taken one turn lower.
    const std::vector<int> entries = {188, 8, 20, 32, 44, 56, 4};
    const std::vector<ZoneLight> groups = Groups();
    for (int g = 0; g < 7; ++g)
        EXPECT_EQ(groups[g], Light(kColourWheel[entries[g]], 0)) << g;
    EXPECT_EQ(state.Phase().position, 4);

    // While the leading group is lit, every group keeps the colour it has.
    state.SetRingEntry(0, 1);
    // With entry 0 lit, the position moves only from 4 to 5 and the leading group takes the first
    // fade level.
    StepMouseRipple(state, selection);
    const std::vector<ZoneLight> kept = Groups();
    for (int g = 0; g < 7; ++g) {
        EXPECT_EQ(kept[g].red, groups[g].red) << g;
        EXPECT_EQ(kept[g].green, groups[g].green) << g;
        EXPECT_EQ(kept[g].blue, groups[g].blue) << g;
    }
    EXPECT_EQ(kept[0].level, Scale(255, 215));
    EXPECT_EQ(state.Phase().position, 5);
}

TEST_F(MouseEffects, ReactiveTriggerOnlyWhileReactiveIsSelected)
{
    selection.multiColor = 1;
    selection.selectItem = kMouseBreathing;
    // The trigger is ignored because the selected item is breathing, so the reactive step that
    // follows leaves every zone dark.
    TriggerMouseReactive(state, selection);
    selection.selectItem = kMouseReactive;
    StepMouseReactive(state, selection);
    for (int z = 0; z < 15; ++z)
        EXPECT_EQ(state.Zone(z).level, 0) << z;

    TriggerMouseReactive(state, selection);
    StepMouseReactive(state, selection);
    // Random wheel indices 5, 200 % 192, 191, 1000 % 192, ... at full level.
    const int indices[] = {5, 8, 191, 40};
    for (int z = 0; z < 4; ++z)
        EXPECT_EQ(state.Zone(z), Light(kColourWheel[indices[z]], Scale(255, 255))) << z;
    std::vector<int> levels;
    for (int i = 0; i < 3; ++i) {
        // Each step takes 15 off the level: 255, 240, 225, 210. From 255, 17 such steps reach 0,
        // so 30 more steps are enough.
        StepMouseReactive(state, selection);
        levels.push_back(state.Zone(0).level);
    }
    EXPECT_EQ(levels, (std::vector<int>{Scale(255, 240), Scale(255, 225), Scale(255, 210)}));
    for (int i = 0; i < 30; ++i)
        StepMouseReactive(state, selection);
    EXPECT_EQ(state.Zone(0).level, 0);
}

TEST_F(MouseEffects, ClearingKeyEffectsDropsAPendingTrigger)
{
    selection.selectItem = kMouseReactive;
    TriggerMouseReactive(state, selection);
    // ClearKeyEffects must drop the pending trigger as well as any lit levels.
    state.ClearKeyEffects(); // the effect changed before the next frame
    StepMouseReactive(state, selection);
    EXPECT_EQ(state.Zone(0).level, 0);
}

TEST_F(MouseEffects, NumbersPastTheBuiltInsAreCustomLights)
{
    // Effect numbers 0 to 9 are handled by StepMouseEffect itself.
    for (int number = 0; number <= 9; ++number)
        EXPECT_TRUE(StepMouseEffect(state, selection, number)) << number;
    // A known light is set first, so the test can see that the rejected numbers leave the zones
    // untouched.
    state.SetAll(RgbColour{1, 2, 3}, 4);
    // -1 and numbers above 9 count as custom lights. StepMouseEffect returns false for them and
    // does not draw.
    for (int number : {10, 12, 255, -1}) {
        EXPECT_FALSE(IsMouseBuiltInEffect(number));
        EXPECT_FALSE(StepMouseEffect(state, selection, number)) << number;
    }
    EXPECT_EQ(state.Zone(0), (ZoneLight{1, 2, 3, 4}));
}

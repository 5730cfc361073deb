/*
 * Tests the step functions that write one light to every zone: breathing, palette breathing and
 * flashing, spectrum, steady, off, flashing, and the mouse effects chosen by number. Each step
 * reads the selection record and the state's phase fields and writes the zones. Uniform checks
 * that all zones agree. The state has 15 zones, a hand-moved clock and a one-number random list.
 */
#include "lighting/BaseEffects.h"
#include "lighting/LightTables.h"
#include "lighting/MouseEffects.h"

#include "lighting/FakeSources.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace lighting;

namespace {

struct EffectFixture : ::testing::Test
{
    // Default selection: brightness 4, speed 4, colour 10, 20, 30.
    EffectFixture()
    {
        state.SetClock(clock);
        state.SetRandom(random);
        selection.light = 4;
        selection.speed = 4;
        selection.red = 10;
        selection.green = 20;
        selection.blue = 30;
    }

    // Every zone shows the same light; returns it.
    ZoneLight Uniform() const
    {
        const ZoneLight first = state.Zone(0);
        for (int z = 1; z < state.ZoneCount(); ++z)
            EXPECT_EQ(state.Zone(z), first) << "zone " << z;
        return first;
    }

    CFakeClock clock;
    CScriptedRandom random{{7}};
    CZoneState state{15};
    LightInfoRecord selection;
};

ZoneLight Light(const RgbColour &c, int level)
{
    return ZoneLight{c.red, c.green, c.blue, std::uint8_t(level)};
}

} // namespace

using BaseEffects = EffectFixture;

// Breathing down (fx 0) from phase 0 wraps to 127, which shows level 0 and leaves the wheel
// position alone. The next step goes on to 126.
TEST_F(BaseEffects, BreathingDownFromPhaseZeroWrapsTo127)
{
    selection.fx = 0;
    StepBreathing(state, selection);
    EXPECT_EQ(state.Phase().phase, 127);
    EXPECT_EQ(state.Phase().position, 0); // the phase came to 127, not to 0
    EXPECT_EQ(Uniform(), (ZoneLight{10, 20, 30, 0}));
    StepBreathing(state, selection);
    EXPECT_EQ(state.Phase().phase, 126);
    EXPECT_EQ(Uniform().level, Scale(kBreathingCurve[126], 255));
}

// A breath is 128 steps: the first lands on phase 1 and shows the breath's colour, and 127 more
// bring the phase back to 0. The position moves 16 per breath, so 12 breaths make 192 and the
// thirteenth is back at 0.
TEST_F(BaseEffects, BreathingWithColourCyclingWalksTheWheelBy16PerBreath)
{
    selection.fx = 1;
    selection.multiColor = 1;
    std::vector<int> positions;
    for (int breath = 0; breath < 13; ++breath) {
        StepBreathing(state, selection); // phase 1: the colour of this breath
        positions.push_back(state.Phase().position);
        EXPECT_EQ(Uniform(),
                  Light(kColourWheel[state.Phase().position], Scale(kBreathingCurve[1], 255)));
        for (int i = 0; i < 127; ++i)
            StepBreathing(state, selection);
        EXPECT_EQ(state.Phase().phase, 0);
    }
    EXPECT_EQ(positions, (std::vector<int>{0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 0}));
}

// The palette effects ignore a position left at 150. Five breaths of 128 steps from phase 127 show
// palette colours 0 to 3 and then 0 again.
TEST_F(BaseEffects, PaletteEffectsCycleFourColoursEvenAfterAWheelEffect)
{
    state.Phase().position = 150; // left by the colour wheel effect
    selection.fx = 1;
    state.Phase().phase = 127;
    std::vector<RgbColour> colours;
    for (int breath = 0; breath < 5; ++breath) {
        for (int i = 0; i < 128; ++i)
            StepBreathingPalette(state, selection);
        const ZoneLight light = Uniform();
        colours.push_back(RgbColour{light.red, light.green, light.blue});
    }
    EXPECT_EQ(colours, (std::vector<RgbColour>{kPalette[0], kPalette[1], kPalette[2], kPalette[3],
                                               kPalette[0]}));

    // With the clock far past the period, the first flashing step lights palette entry 0, whatever
    // the position.
    state.Phase().position = 77;
    clock.now = 100000;
    StepFlashingPalette(state, selection);
    EXPECT_EQ(state.Phase().blink, 1);
    EXPECT_EQ(Uniform(), Light(kPalette[0], 255));
}

// The spectrum wraps both ways: from 191 to 0 going forwards, and from 0 to 191 going backwards.
TEST_F(BaseEffects, SpectrumMovesOneEntryInTheDirection)
{
    selection.fx = 1;
    state.Phase().position = 190;
    StepSpectrum(state, selection);
    EXPECT_EQ(Uniform(), Light(kColourWheel[191], 255));
    StepSpectrum(state, selection);
    EXPECT_EQ(Uniform(), Light(kColourWheel[0], 255));
    selection.fx = 0;
    StepSpectrum(state, selection);
    EXPECT_EQ(Uniform(), Light(kColourWheel[191], 255));

    StepSteady(state, selection);
    EXPECT_EQ(Uniform(), (ZoneLight{10, 20, 30, 255}));
    StepOff(state);
    EXPECT_EQ(Uniform(), ZoneLight{});
}

// Each speed runs on a fresh state, and speed 9 must flash every 1400 ticks like speed 4. From
// clock 50000 the first step lights wheel entry 16. Toggles then come at one, two and three
// periods; the third turns the zones off and leaves the position at 64.
TEST_F(BaseEffects, FlashingTogglesEveryFlashPeriod)
{
    struct Case
    {
        int speed;
        std::uint32_t period;
    };
    for (const Case c : {Case{4, 1400}, Case{0, 5600}, Case{9, 1400}}) {
        CZoneState flash(15);
        flash.SetClock(clock);
        selection.speed = std::uint8_t(c.speed);
        selection.multiColor = 1;
        clock.now = 50000;
        StepFlashing(flash, selection); // the first step finds the period run out
        ASSERT_EQ(flash.Phase().blink, 1);
        EXPECT_EQ(flash.Zone(3), Light(kColourWheel[16], 255));
        std::vector<int> toggles;
        for (std::uint32_t t = 1; t <= 3 * c.period; ++t) {
            clock.now = 50000 + t;
            const int before = flash.Phase().blink;
            StepFlashing(flash, selection);
            if (flash.Phase().blink != before)
                toggles.push_back(int(t));
        }
        EXPECT_EQ(toggles, (std::vector<int>{int(c.period), int(2 * c.period), int(3 * c.period)}))
            << "speed " << c.speed;
        EXPECT_EQ(flash.Zone(3), ZoneLight{}); // third toggle: off
        EXPECT_EQ(flash.Phase().position, 64);
    }
}

TEST_F(BaseEffects, FlashingSurvivesTheTickCountWrapping)
{
    // Starts 256 ticks before the 32-bit count wraps. Elapsed time is expected to count across the
    // wrap, so 1399 ticks on is still short of the 1400 period and 1400 ticks toggles.
    clock.now = 0xFFFFFF00u;
    StepFlashing(state, selection);
    const int blink = state.Phase().blink;
    clock.now = 0xFFFFFF00u + 1399; // wraps past 0
    StepFlashing(state, selection);
    EXPECT_EQ(state.Phase().blink, blink);
    clock.now = 0xFFFFFF00u + 1400;
    StepFlashing(state, selection);
    EXPECT_NE(state.Phase().blink, blink);
}

// With brightness 0 and colour cycling on, each mouse effect 0 to 9 runs on a fresh state. It is
// triggered once and stepped 40 times, 700 ticks apart, and must report a step each time with
// level 0 on every zone.
TEST_F(BaseEffects, BrightnessZeroDarkensEveryEffect)
{
    selection.light = 0;
    selection.multiColor = 1;
    for (int effect = 0; effect <= 9; ++effect) {
        CZoneState dark(15);
        dark.SetClock(clock);
        dark.SetRandom(random);
        dark.SetRingEntry(0, 1);
        selection.selectItem = std::uint8_t(effect);
        TriggerMouseReactive(dark, selection);
        for (int step = 0; step < 40; ++step) {
            clock.now += 700;
            ASSERT_TRUE(StepMouseEffect(dark, selection, effect));
            for (int z = 0; z < 15; ++z)
                ASSERT_EQ(dark.Zone(z).level, 0) << "effect " << effect << " zone " << z;
        }
    }
    // The colours are still worked out, only the level is 0.
    CZoneState steady(15);
    StepSteady(steady, selection);
    EXPECT_EQ(steady.Zone(0), (ZoneLight{10, 20, 30, 0}));
}

// Brightness 200 lies past the brightness table and gives the full level, 255.
TEST_F(BaseEffects, BrightnessPastTheTableCountsAsFull)
{
    selection.light = 200;
    StepSteady(state, selection);
    EXPECT_EQ(Uniform().level, 255);
}

/*
 * Tests for CCustomEffectPlayer, which draws a list of light steps into a 15-zone CZoneState, one
 * Turn at a time, under a fake clock the tests move by hand. Each Turn may switch the current step
 * (StepIndex) by elapsed time, advance the animation phase shared by all steps (Phase), and write
 * the zone lights. The expected lights are built from the same tables the player uses: colour
 * wheel, breathing curves, frame intervals and flash periods. The fixture gives the state its
 * clock before any Turn and starts time at 1000 ms.
 */
#include "lighting/CustomEffectPlayer.h"
#include "lighting/LightTables.h"

#include "lighting/FakeSources.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lighting;

namespace {

// Brightness is always 4. Mode, speed, direction and multiColor are narrowed to bytes, so
// Step(200, ...) keeps mode 200, while time stays a signed 32-bit value and can be negative.
LightEffectStep Step(int mode, int speed, std::int32_t time, RgbColour colour = {10, 20, 30},
                     int multiColor = 0, int direction = 0)
{
    LightEffectStep step;
    step.mode = std::uint8_t(mode);
    step.brightness = 4;
    step.speed = std::uint8_t(speed);
    step.direction = std::uint8_t(direction);
    step.multiColor = std::uint8_t(multiColor);
    step.red = colour.red;
    step.green = colour.green;
    step.blue = colour.blue;
    step.time = time;
    return step;
}

// Expected light for one zone: a table colour at a given level, usually 255.
ZoneLight Light(const RgbColour &c, int level)
{
    return ZoneLight{c.red, c.green, c.blue, std::uint8_t(level)};
}

struct CustomPlayer : ::testing::Test
{
    // The clock is attached first and then set to 1000, so the first Turn of a test sees a nonzero
    // time.
    CustomPlayer()
    {
        state.SetClock(clock);
        clock.now = 1000;
    }

    // Turns until the zones change; how many it took.
    int TurnsUntilDrawn()
    {
        // Fills every zone with a light used as a marker, then counts turns until zone 0 differs
        // from it. After 999 unchanged turns it returns -1.
        state.SetAll(RgbColour{1, 1, 1}, 1);
        for (int turns = 1; turns < 1000; ++turns) {
            player.Turn(state, selection);
            if (state.Zone(0) != ZoneLight{1, 1, 1, 1})
                return turns;
        }
        return -1;
    }

    CFakeClock clock;
    CZoneState state{15};
    LightInfoRecord selection;
    CCustomEffectPlayer player;
};

} // namespace

// With no steps, a single Turn clears all 15 zones to the default ZoneLight, even from full white.
TEST_F(CustomPlayer, EmptyListSwitchesEveryZoneOff)
{
    state.SetAll(RgbColour{255, 255, 255}, 255);
    player.Turn(state, selection);
    for (int z = 0; z < 15; ++z)
        EXPECT_EQ(state.Zone(z), ZoneLight{});
}

// A step with time 0 advances only on a Turn where the clock has moved. Three such steps go 0, 1,
// 2 and then wrap back to 0.
TEST_F(CustomPlayer, StepWithTimeZeroMovesOnWheneverTheClockMoved)
{
    player.SetSteps({Step(1, 4, 0), Step(1, 4, 0), Step(1, 4, 0)});
    player.Turn(state, selection);
    player.Turn(state, selection);
    EXPECT_EQ(player.StepIndex(), 0); // the clock stood still
    clock.now += 1;
    player.Turn(state, selection);
    EXPECT_EQ(player.StepIndex(), 1);
    clock.now += 1;
    player.Turn(state, selection);
    clock.now += 1;
    player.Turn(state, selection);
    EXPECT_EQ(player.StepIndex(), 0); // round to the first step again
}

// Timing starts at 1000, so at 1500 exactly 500 ms have passed and step 0 is kept. The change
// comes at 1501: elapsed time must exceed the step's time, not just reach it.
TEST_F(CustomPlayer, StepLastsMoreThanItsTime)
{
    player.SetSteps({Step(1, 4, 500, {255, 0, 0}), Step(1, 4, 500, {0, 255, 0})});
    player.Turn(state, selection); // starts timing at 1000
    clock.now = 1500;
    player.Turn(state, selection);
    EXPECT_EQ(player.StepIndex(), 0);
    clock.now = 1501;
    player.Turn(state, selection);
    EXPECT_EQ(player.StepIndex(), 1);

    // A new list starts at its first step.
    player.SetSteps({Step(1, 4, 500)});
    // SetSteps resets the index to 0 even though the old list stood at step 1.
    EXPECT_EQ(player.StepIndex(), 0);
    // A negative time from a file moves on at every turn without harm.
    player.SetSteps({Step(1, 4, -5), Step(1, 4, -5)});
    // The clock has not moved since the last turn, yet a negative time still moves from step 0 to
    // step 1, unlike a step with time 0.
    player.Turn(state, selection);
    EXPECT_EQ(player.StepIndex(), 1);
}

// For each case, counts turns until the first draw of a step lasting 100000 ms. Breathing (0),
// steady (1) and wave (4) wait the speed's FrameInterval. Spectrum (5) waits 5 minus speed, so
// speed 0 waits 5 and speed 4 waits 1. Out-of-range speeds act as the top speed: 9 gives 7 turns,
// and 77 in spectrum gives 1.
TEST_F(CustomPlayer, PacingByFrameIntervalOfTheStepSpeed)
{
    struct Case
    {
        int mode;
        int speed;
        int turns;
    };
    // Breathing, steady and wave wait 28/23/18/13/7 turns; spectrum 5..1.
    const Case cases[] = {{0, 4, 7}, {0, 0, 28}, {1, 2, 18}, {4, 3, 13},
                          {5, 0, 5}, {5, 4, 1},  {1, 9, 7},  {5, 77, 1}};
    for (const Case &c : cases) {
        // A new player and new zones for each case, so no phase or frame count carries over
        // between cases.
        CCustomEffectPlayer fresh;
        CZoneState zones(15);
        zones.SetClock(clock);
        fresh.SetSteps({Step(c.mode, c.speed, 100000, {10, 20, 30}, 0, 1)});
        zones.SetAll(RgbColour{1, 1, 1}, 1);
        int turns = 0;
        // The 100-turn limit ends the loop if a case never draws.
        while (zones.Zone(0) == ZoneLight{1, 1, 1, 1} && turns < 100) {
            fresh.Turn(zones, selection);
            ++turns;
        }
        EXPECT_EQ(turns, c.turns) << "mode " << c.mode << " speed " << c.speed;
    }
}

// At speed 4 a frame passes every 7 turns. Phase 1 returns once per 128-frame breath, so 385
// frames give four samples: frames 1, 129, 257 and 385. Each sample shows wheel colours 0, 16, 32
// and 48 at the level of curve entry 1.
TEST_F(CustomPlayer, BreathingCyclingColourMovesOnBy16EachBreath)
{
    player.SetSteps({Step(0, 4, 1000000, {}, 1)});
    std::vector<RgbColour> colours;
    for (int frame = 1; frame <= 128 * 3 + 1; ++frame) {
        for (int t = 0; t < 7; ++t)
            player.Turn(state, selection);
        if (player.Phase() == 1) {
            const ZoneLight light = state.Zone(0);
            colours.push_back(RgbColour{light.red, light.green, light.blue});
            EXPECT_EQ(light.level, Scale(kBreathingCurve[1], 255));
        }
    }
    EXPECT_EQ(colours, (std::vector<RgbColour>{kColourWheel[0], kColourWheel[16], kColourWheel[32],
                                               kColourWheel[48]}));
}

// After 7 turns the phase is 1. Zone z shows wheel entry (start + 12 z) % 192 at full level, for
// example zone 3 in direction 0 is 38, and zone 1 in direction 1 is (191 + 12) % 192 = 11.
TEST_F(CustomPlayer, WaveStartsFromThePhaseInEitherDirection)
{
    struct Case
    {
        int direction;
        int start;
    };
    for (const Case c : {Case{0, 2}, Case{1, 191}}) {
        CCustomEffectPlayer wave;
        wave.SetSteps({Step(4, 4, 1000000, {}, 1, c.direction)});
        for (int t = 0; t < 7; ++t)
            wave.Turn(state, selection);
        ASSERT_EQ(wave.Phase(), 1);
        for (int z = 0; z < 15; ++z)
            EXPECT_EQ(state.Zone(z), Light(kColourWheel[(c.start + 12 * z) % 192], 255))
                << "direction " << c.direction << " zone " << z;
    }
    // Without colour cycling, the wave keeps the step's colour and takes its level from the short
    // breathing curve. Zone 3 reads entry (2 + 48) % 96 = 50.
    CCustomEffectPlayer plain;
    plain.SetSteps({Step(4, 4, 1000000, {200, 100, 50}, 0, 0)});
    for (int t = 0; t < 7; ++t)
        plain.Turn(state, selection);
    EXPECT_EQ(state.Zone(3),
              (ZoneLight{200, 100, 50, Scale(255, kShortBreathingCurve[(2 + 48) % 96])}));
}

// The blink period comes from selection.speed 4, which FlashPeriodMs maps to 1400 ms, and not from
// the step's speed 0 (5600 ms). The zone is lit at 20000 and 21399 and goes dark at 20000 + 1400.
TEST_F(CustomPlayer, FlashingBlinksAtTheSelectionSpeed)
{
    selection.speed = 4; // 1400 ms, whatever the step's own speed
    player.SetSteps({Step(2, 0, 1000000, {9, 8, 7})});
    clock.now = 20000;
    player.Turn(state, selection);
    EXPECT_EQ(state.Zone(0), (ZoneLight{9, 8, 7, 255}));
    clock.now = 21399;
    player.Turn(state, selection);
    EXPECT_EQ(state.Zone(0), (ZoneLight{9, 8, 7, 255}));
    clock.now = 21400;
    player.Turn(state, selection);
    EXPECT_EQ(state.Zone(0), ZoneLight{});

    // With colour cycling the blink takes the wheel 14 entries past the phase.
    CCustomEffectPlayer cycling;
    // At phase 1 the first cycling blink shows wheel entry 15 at full level.
    cycling.SetSteps({Step(2, 0, 1000000, {}, 1)});
    clock.now = 40000;
    cycling.Turn(state, selection);
    EXPECT_EQ(state.Zone(0), Light(kColourWheel[1 + 14], 255));
}

// The spectrum step has time 0 and the clock stands still, so it stays current for 150 turns and
// pushes the phase to 128 or more. That is past the 128-entry breathing curve. Once the breathing
// step takes over, its first frame shows phase 0 and level 0 in the step's colour, with no read
// past the curve.
TEST_F(CustomPlayer, PhaseLeftByAWaveIsBoundedForBreathing)
{
    // A wave step drives the shared phase past the breathing curve's end.
    player.SetSteps({Step(5, 4, 0), Step(0, 4, 1000000)});
    for (int i = 0; i < 150; ++i)
        player.Turn(state, selection); // clock stands still: spectrum only
    ASSERT_GE(player.Phase(), 128);
    clock.now += 1;
    player.Turn(state, selection);
    ASSERT_EQ(player.StepIndex(), 1);
    for (int i = 0; i < 7; ++i)
        player.Turn(state, selection);
    EXPECT_EQ(player.Phase(), 0);
    EXPECT_EQ(state.Zone(0), (ZoneLight{10, 20, 30, 0}));
}

// Modes 3 and 200 never change the marker light, so TurnsUntilDrawn runs out and returns -1.
TEST_F(CustomPlayer, UnknownStepTypesDrawNothing)
{
    player.SetSteps({Step(3, 4, 1000000), Step(200, 4, 1000000)});
    EXPECT_EQ(TurnsUntilDrawn(), -1);
}

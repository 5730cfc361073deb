// The keyboard's built-in effects, key reactions and scheduler on a full
// 170-key state.
#include "keyboard/KeyboardEffectTables.h"

#include "KeyboardFxBench.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using lighting::kColourWheel;
using lighting::Scale;

// Drops the level so that a zone's colour can be compared with a colour-wheel entry.
RgbColour Rgb(const ZoneLight &z)
{
    return {z.red, z.green, z.blue};
}

// Collects the keys of one matrix column, row 0 first, skipping cells that hold kEmptyCell.
std::vector<int> KeysOfColumn(int column)
{
    std::vector<int> keys;
    for (int r = 0; r < kbfx::kRows; ++r) {
        if (kbfx::MatrixCell(column, r) != kbfx::kEmptyCell)
            keys.push_back(kbfx::MatrixCell(column, r));
    }
    return keys;
}

// Each case loads its effect and speed on a fresh bench as a profile load and reads StepThreshold,
// so no state carries over from the case before.
TEST(KeyboardScheduler, StepThresholdsPerEffectAndSpeed)
{
    struct Case
    {
        int effect, speed, threshold;
    };
    const Case cases[] = {
        {1, 0, 5},  {1, 4, 1},  {12, 2, 3}, {16, 0, 3}, {16, 4, 3}, {26, 0, 5},
        {27, 3, 2}, {29, 0, 2}, {29, 4, 2}, {30, 0, 1}, {30, 1, 0}, {30, 4, 0},
        {19, 0, 0}, {0, 2, 0},  {31, 4, 0}, {5, 9, 1}, // a speed index past 4 counts as the fastest
    };
    for (const Case &c : cases) {
        KeyboardFx b;
        LightInfoRecord s = KeyboardFx::Selection(c.effect, true);
        s.speed = std::uint8_t(c.speed);
        b.Load(s);
        EXPECT_EQ(b.fx.StepThreshold(), c.threshold)
            << "effect " << c.effect << " speed " << c.speed;
    }
}

// Each turn moves the clock by msPerTurn and counts the turns that report a step. A tick is 2 ms,
// so 1 ms turns cross a tick only every other turn: effect 1 at speed 4 gives 25 steps in 50
// turns.
TEST(KeyboardScheduler, TurnsCountTicksOfTwoMilliseconds)
{
    struct Case
    {
        int effect, speed, msPerTurn, turns, steps;
    };
    const Case cases[] = {
        {1, 0, 2, 50, 10},  // every 5 ticks
        {1, 4, 2, 50, 50},  // every tick
        {1, 4, 1, 50, 25},  // a 1 ms move is no tick
        {16, 1, 2, 30, 10}, // every 3 ticks at any speed
        {29, 4, 2, 30, 15}, // every 2 ticks
        {30, 2, 0, 20, 20}, // every turn, even with the clock standing
        {30, 0, 0, 20, 0},  // at speed 0 only on ticks
        {30, 0, 2, 20, 20},
    };
    for (const Case &c : cases) {
        KeyboardFx b;
        LightInfoRecord s = KeyboardFx::Selection(c.effect, true);
        s.speed = std::uint8_t(c.speed);
        b.Load(s);
        b.fx.TurnEffect(); // starts the count
        int steps = 0;
        for (int i = 0; i < c.turns; ++i) {
            b.clock.now += c.msPerTurn;
            steps += b.fx.TurnEffect() ? 1 : 0;
        }
        EXPECT_EQ(steps, c.steps) << "effect " << c.effect << " speed " << c.speed;
    }
}

// SetSelection alone keeps the threshold worked out from speed 0 (5). Only the load through
// ApplyLoadedSelection picks up speed 4 and its threshold of 1.
TEST(KeyboardScheduler, SpeedChangedOnThePanelWaitsForTheNextLoad)
{
    KeyboardFx b;
    LightInfoRecord s = KeyboardFx::Selection(1, true);
    s.speed = 0;
    b.Load(s);
    s.speed = 4;
    b.fx.SetSelection(s);
    EXPECT_EQ(b.fx.StepThreshold(), 5);
    b.Load(s);
    EXPECT_EQ(b.fx.StepThreshold(), 1);
}

// Each column is 7 wheel entries on from the one before, wrapping after 191. So column 0 shows
// 191, column 1 shows (191+7) mod 192 = 6, and column 2 shows 13, all at full level.
TEST(KeyboardEffects, ColumnWaveAtPhase190)
{
    KeyboardFx b;
    b.Load(1, true);
    b.Steps(1, 190);
    ASSERT_EQ(b.fx.State().phase, 190);
    const int expected[] = {191, 6, 13};
    for (int c = 0; c < 3; ++c) {
        for (int key : KeysOfColumn(c)) {
            EXPECT_EQ(Rgb(b.Zone(key)), kColourWheel[expected[c]]) << "key " << key;
            EXPECT_EQ(b.Zone(key).level, 255);
        }
    }
}

// With colour cycling off, effect 3 keeps the selection's colour on the first three spiral keys.
// Only their level changes, taken from the short breathing curve at 94, 3 and 8.
TEST(KeyboardEffects, SpiralWithoutColourCyclingAtPhase94)
{
    KeyboardFx b;
    b.Load(3, false);
    b.Steps(3, 94);
    ASSERT_EQ(b.fx.State().phase, 94);
    const int curve[] = {94, 3, 8};
    for (int i = 0; i < 3; ++i) {
        const ZoneLight z = b.Zone(kbfx::kSpiralList[i]);
        EXPECT_EQ(Rgb(z), (RgbColour{200, 100, 50}));
        EXPECT_EQ(z.level, Scale(255, lighting::kShortBreathingCurve[curve[i]])) << i;
    }
}

// The key the snake lit in its last step: the one just below its 254 start
// after one fade, or -1.
int SnakeHead(const KeyboardFx &b)
{
    // Only the newest head is expected at or above 200. A second such key fails the check, and the
    // last one found is returned.
    int head = -1;
    for (int k = 0; k < kbfx::kPositions; ++k) {
        if (b.Level(k) >= 200) {
            EXPECT_EQ(head, -1) << "two heads";
            head = k;
        }
    }
    return head;
}

// The expected head runs forwards along the snake list, then one empty step at the turn, then
// backwards, then another empty step, then the first five entries again. A kGap entry lights no
// key, so -1 is expected there.
TEST(KeyboardEffects, SnakeRunsForwardsThenBackwards)
{
    KeyboardFx b;
    b.Load(21, true, 1);
    std::vector<int> expected;
    const auto entry = [](int i) {
        const int key = kbfx::kSnakeList[i];
        return key == kbfx::kGap ? -1 : key;
    };
    for (int i = 0; i <= 109; ++i)
        expected.push_back(entry(i));
    expected.push_back(-1); // the turn lights nothing
    for (int i = 109; i >= 0; --i)
        expected.push_back(entry(i));
    expected.push_back(-1);
    for (int i = 0; i < 5; ++i)
        expected.push_back(entry(i));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        b.fx.Step(21);
        ASSERT_EQ(SnakeHead(b), expected[i]) << "step " << i;
    }
}

// Loaded with direction 1, key 0 moves three wheel entries on at each step, reaching entry 156 at
// step 52.
TEST(KeyboardEffects, RadarTrailMovesThreeWheelEntriesAndStopsAt255)
{
    KeyboardFx b;
    b.Load(24, true, 1);
    b.fx.OnLightSettingsLoaded(); // the radar starts every wheel index at 0
    // Key 0 lies on ray 1 only: the first step visits it.
    for (int step = 1; step <= 52; ++step) {
        b.fx.Step(24);
        EXPECT_EQ(Rgb(b.Zone(0)), kColourWheel[3 * step]) << step;
        EXPECT_EQ(b.Zone(0).level, 255);
    }
    // Key 16 lies on no ray: its index climbs from 0 to 255 and stays.
    b.Steps(24, 60);
    // After 112 steps in all, key 16's index has reached 255 and is held there rather than
    // wrapping.
    EXPECT_EQ(b.fx.State().wheel[16], 255);
    EXPECT_EQ(Rgb(b.Zone(16)), kColourWheel[255]);
}

// A held key climbs to 255. After release it keeps the wheel entry it had and falls by 5 a step:
// 255 becomes 5 after 50 steps and 0 on the 51st.
TEST(KeyboardEffects, ReactiveKeyRisesWhileHeldAndFallsIn51Steps)
{
    KeyboardFx b;
    b.Load(7, true);
    b.fx.OnKeyEvent(30, 1);
    b.Steps(7, 10);
    EXPECT_EQ(b.Level(30), 255);
    b.fx.OnKeyEvent(30, 2);
    // Read once at release, because the fading key must keep this same entry.
    const std::uint8_t wheel = b.fx.State().wheel[30];
    b.Steps(7, 50);
    EXPECT_EQ(b.Level(30), 5);
    EXPECT_EQ(Rgb(b.Zone(30)), kColourWheel[wheel]);
    b.fx.Step(7);
    EXPECT_EQ(b.Level(30), 0);
    EXPECT_EQ(b.Zone(30).level, 0);
    // A position outside the key matrix still lights.
    b.fx.OnKeyEvent(124, 1);
    EXPECT_EQ(b.Level(124), 255);
}

// Effect 6 ignores key reports. Effect 8 stores a press as a bit in its column mask: key 51 sets
// bit 2 of column 10, and the next step lights that key above 200. A key outside every cell, or a
// release, leaves all masks at 0.
TEST(KeyboardEffects, KeyReportsOnlyCountForTheReactiveEffects)
{
    KeyboardFx b;
    b.Load(6, false);
    b.fx.OnKeyEvent(30, 1);
    EXPECT_EQ(b.Level(30), 0);
    b.Load(8, false);
    b.fx.OnKeyEvent(124, 1); // in no cell: no wave
    b.fx.OnKeyEvent(51, 2);  // releases start nothing
    for (int c = 0; c < kbfx::kColumns; ++c)
        EXPECT_EQ(b.fx.State().masks.Column(c), 0);
    b.fx.OnKeyEvent(51, 1);
    EXPECT_EQ(b.fx.State().masks.Column(10), 1 << 2);
    b.fx.Step(8);
    EXPECT_GT(b.Level(51), 200);
}

TEST(KeyboardEffects, NeighbourhoodPressChangesOnlyExistingNeighbours)
{
    KeyboardFx b;
    b.Load(25, false);
    // Key 0 (column 1, row 0): the cells left of and below-left of it are
    // empty, the ones above lie outside the matrix.
    b.fx.OnKeyEvent(0, 1);
    // These are the keys the press reaches and the level each one takes. Every other position must
    // stay at level 0 with reaction 0, and each listed key must have reaction 1.
    const std::vector<std::pair<int, int>> raised = {
        {0, 255}, {21, 150}, {42, 90}, {22, 90}, {1, 60}};
    for (int k = 0; k < kbfx::kPositions; ++k) {
        int level = 0;
        for (const auto &[key, expected] : raised) {
            if (key == k)
                level = expected;
        }
        EXPECT_EQ(b.Level(k), level) << "key " << k;
        EXPECT_EQ(b.fx.State().reaction[k], level ? 1 : 0) << "key " << k;
    }
}

// Reaction 1 marks keys that keep rising because they lie near the still-held key 52; reaction 2
// marks keys that fall. Once 52 is released too, its neighbours turn to 2.
TEST(KeyboardEffects, NeighbourhoodReleaseLeavesKeysNearAHeldKeyRising)
{
    KeyboardFx b;
    b.Load(25, false);
    b.fx.OnKeyEvent(50, 1); // column 9, row 2
    b.fx.OnKeyEvent(52, 1); // column 11, row 2, still held
    b.fx.OnKeyEvent(50, 2);
    const auto &s = b.fx.State();
    EXPECT_EQ(s.held[50], 0);
    EXPECT_EQ(s.reaction[50], 1); // two columns from the held key
    EXPECT_EQ(s.reaction[51], 1); // beside the held key
    EXPECT_EQ(s.reaction[49], 2); // three columns away: falls
    EXPECT_EQ(s.reaction[30], 1); // diagonal to 50 and to the held key
    EXPECT_EQ(s.reaction[72], 1);
    EXPECT_EQ(s.reaction[29], 2); // above 50, three cells from the held key
    EXPECT_EQ(s.reaction[71], 2);
    b.fx.OnKeyEvent(52, 2);
    EXPECT_EQ(s.reaction[51], 2);
    EXPECT_EQ(s.reaction[52], 2);
}

// Effects 0, 19, 31 and 200 play the custom step list. With the list empty, one turn darkens all
// 170 zones, even after SetAll lit them. With one steady step of long time, every zone takes its
// colour within 40 turns.
TEST(KeyboardEffects, BuiltInNumbersOutsideOneToThirtyPlayTheCustomList)
{
    LightEffectStep steady;
    steady.mode = 1;
    steady.brightness = 4;
    steady.red = 10;
    steady.green = 20;
    steady.blue = 30;
    steady.time = 100000;
    for (int effect : {0, 19, 31, 200}) {
        KeyboardFx b;
        b.Load(effect, false);
        b.zones.SetAll({1, 2, 3}, 255);
        b.fx.Turn(); // empty list: every key dark
        EXPECT_TRUE(b.LitZones().empty()) << effect;
        b.fx.SetCustomSteps({steady});
        for (int i = 0; i < 40; ++i)
            b.fx.Turn();
        EXPECT_EQ(b.LitZones().size(), 170u) << effect;
        EXPECT_EQ(b.Zone(77), (ZoneLight{10, 20, 30, 255})) << effect;
    }
}

// On every turn, a present area entry overwrites whatever the effect drew on its own zone. Zone 40
// shows 1, 2, 3, while zone 41 keeps the steady effect's colour.
TEST(KeyboardEffects, AreaEntryKeepsItsZoneWhateverTheEffectDraws)
{
    KeyboardFx b;
    b.Load(6, false); // steady 200, 100, 50
    std::vector<LightListEntry> list(170);
    list[40].present = 1;
    list[40].mode = 1;
    list[40].brightness = 4;
    list[40].red = 1;
    list[40].green = 2;
    list[40].blue = 3;
    b.fx.LoadAreaEffects(list);
    for (int i = 0; i < 5; ++i) {
        b.clock.now += 2;
        b.fx.Turn();
    }
    EXPECT_EQ(b.Zone(40), (ZoneLight{1, 2, 3, 255}));
    EXPECT_EQ(b.Zone(41), (ZoneLight{200, 100, 50, 255}));
}

// Each channel is clamped into 0 to 255, so -5 becomes 0 and 999 becomes 255. A count of 8 also
// stores the values past the first three, such as external[5] = 3.
TEST(KeyboardEffects, ExternalColourIsHeldInsideAColourByte)
{
    KeyboardFx b;
    b.Load(30, false);
    const std::int32_t values[8] = {-5, 120, 999, 1, 2, 3, 4, 5};
    b.fx.OnAudioFrameEnd(values, 8);
    b.fx.Step(30);
    EXPECT_EQ(b.Zone(169), (ZoneLight{0, 120, 255, 255}));
    EXPECT_EQ(b.fx.State().external[5], 3);
}

// For 400 steps, each spiral key's counter (its fade level for effect 15, slowCounter for effect
// 22) must stay a valid index into the flash curve.
TEST(KeyboardEffects, TwinkleCountersStayOnTheFlashCurve)
{
    for (int effect : {15, 22}) {
        KeyboardFx b;
        b.Load(effect, true);
        for (int step = 0; step < 400; ++step) {
            b.fx.Step(effect);
            for (int key : kbfx::kSpiralList) {
                if (key == kbfx::kGap)
                    continue;
                const int counter = effect == 15 ? b.Level(key) : b.fx.State().slowCounter[key];
                ASSERT_LT(counter, kbfx::kFlashCurveLength)
                    << "effect " << effect << " key " << key;
            }
        }
    }
}

// Records each change of the script phase over 600 steps. The first six phases seen must be 0 to 4
// and then 0 again.
TEST(KeyboardEffects, ScriptRunsThroughItsPhasesAndStartsAgain)
{
    KeyboardFx b;
    b.Load(14, true);
    std::vector<int> phases;
    for (int step = 0; step < 600; ++step) {
        b.fx.Step(14);
        const int q = b.fx.State().script;
        if (phases.empty() || phases.back() != q)
            phases.push_back(q);
    }
    ASSERT_GE(phases.size(), 6u);
    const std::vector<int> cycle = {0, 1, 2, 3, 4, 0};
    EXPECT_EQ(std::vector<int>(phases.begin(), phases.begin() + 6), cycle);
}

// Loading a different effect clears the reaction and fade level but keeps the held flag. It
// spreads the wheel indices as 33*(k+1) mod 192, so key 0 gets 33. One step then moves key 0 to
// 34, and reloading effect 11 with kReadBack returns false and leaves it at 34.
TEST(KeyboardEffects, ResetSpreadsWheelIndicesAndKeepsHeldFlags)
{
    KeyboardFx b;
    b.Load(25, false);
    b.fx.OnKeyEvent(50, 1);
    b.Load(11, false);
    const auto &s = b.fx.State();
    EXPECT_EQ(s.held[50], 1);
    EXPECT_EQ(s.reaction[50], 0);
    EXPECT_EQ(b.Level(50), 0);
    for (int k : {0, 5, 169})
        EXPECT_EQ(s.wheel[k], 33 * (k + 1) % 192);
    // The same effect loaded again resets nothing.
    b.fx.Step(11);
    EXPECT_FALSE(b.fx.ApplyLoadedSelection(KeyboardFx::Selection(11, false),
                                           CKeyboardEffects::LoadCause::kReadBack));
    EXPECT_EQ(s.wheel[0], 34);
}

} // namespace

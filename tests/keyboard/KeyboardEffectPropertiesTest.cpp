// Every built-in effect over many steps: which keys it may light, that the
// same inputs always give the same frames, and stored frames of each effect.
#include "keyboard/KeyWaveMasks.h"
#include "keyboard/KeyboardEffectTables.h"

#include "KeyboardFxBench.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using namespace kbfx;

// Only entries below kGap are keys; kGap and larger mark cells without a key.
std::set<int> Keys(const auto &list)
{
    std::set<int> keys;
    for (const auto key : list) {
        if (key < kGap)
            keys.insert(key);
    }
    return keys;
}

std::set<int> MatrixKeys()
{
    return Keys(kKeyMatrix);
}

// Joins the keys of every ring into one set.
std::set<int> RingKeys()
{
    std::set<int> keys;
    for (const auto &ring : kRings)
        keys.merge(Keys(ring));
    return keys;
}

// Every position from 0 to kPositions - 1.
std::set<int> AllPositions()
{
    std::set<int> keys;
    for (int k = 0; k < kPositions; ++k)
        keys.insert(k);
    return keys;
}

// Presses and releases keys all over the board while an effect runs.
void Drive(KeyboardFx &b, int effect, int steps)
{
    // Eight keys spread over the board, used in turn.
    const int keys[] = {50, 0, 105, 118, 72, 124, 41, 95};
    for (int i = 0; i < steps; ++i) {
        // Every seven steps one key goes down and three steps later it comes up, so 56 steps use
        // all eight keys.
        if (i % 7 == 0)
            b.fx.OnKeyEvent(keys[(i / 7) % 8], 1);
        if (i % 7 == 3)
            b.fx.OnKeyEvent(keys[(i / 7) % 8], 2);
        // Each step moves the bench clock 40 ms before the effect runs.
        b.clock.now += 40;
        b.fx.Step(effect);
    }
}

TEST(KeyboardEffectProperties, EveryLitKeyBelongsToTheEffectsKeys)
{
    struct Case
    {
        int effect;
        bool multiColour;
        std::set<int> keys;
    };
    std::set<int> reactive = MatrixKeys();
    reactive.insert(124); // effect 7 lights any reported position
    std::set<int> script = MatrixKeys();
    for (const auto &row : kScriptOpening)
        script.merge(Keys(row));
    // Each effect, with multi-colour on or off, and the only keys it may ever light; effect 28 may
    // light none.
    const Case cases[] = {
        {1, true, MatrixKeys()},
        {1, false, MatrixKeys()},
        {2, false, MatrixKeys()},
        {3, true, Keys(kSpiralList)},
        {5, false, MatrixKeys()},
        {6, true, RingKeys()},
        {7, true, reactive},
        {8, false, MatrixKeys()},
        {9, true, MatrixKeys()},
        {10, true, Keys(kTwinkleKeys)},
        {12, true, MatrixKeys()},
        {13, false, MatrixKeys()},
        {14, true, script},
        {15, true, Keys(kSpiralList)},
        {16, false, Keys(kSpiralList)},
        {18, true, RingKeys()},
        {21, false, Keys(kSnakeList)},
        {22, true, Keys(kSpiralList)},
        {25, false, MatrixKeys()},
        {28, false, {}},
    };
    for (const Case &c : cases) {
        KeyboardFx b;
        b.Load(c.effect, c.multiColour);
        // 30 rounds of 10 steps, with the lit keys checked after each round.
        for (int round = 0; round < 30; ++round) {
            Drive(b, c.effect, 10);
            for (int key : b.LitZones())
                ASSERT_TRUE(c.keys.count(key)) << "effect " << c.effect << " lit key " << key;
        }
        // Every effect but 28 must end with at least one key lit.
        if (c.effect != 28)
            EXPECT_FALSE(b.LitZones().empty()) << "effect " << c.effect << " stays dark";
    }
}

TEST(KeyboardEffectProperties, WholeBoardEffectsLightEveryZoneAlike)
{
    for (int effect : {4, 6, 17, 23, 26, 27, 30}) {
        KeyboardFx b;
        b.Load(effect, false);
        const std::int32_t colour[3] = {30, 60, 90};
        // One colour frame before stepping, for the effects that follow audio colour.
        b.fx.OnAudioFrameEnd(colour, 3);
        for (int step = 0; step < 40; ++step) {
            // Steps 700 ms apart, so 40 steps cover 28 seconds of each effect.
            b.clock.now += 700;
            b.fx.Step(effect);
            for (int k = 1; k < kPositions; ++k)
                ASSERT_EQ(b.Zone(k), b.Zone(0)) << "effect " << effect << " key " << k;
        }
    }
}

TEST(KeyboardEffectProperties, RainbowAndCustomColoursKeepEveryKeysOwnColour)
{
    KeyboardFx b;
    b.Load(11, false);
    b.Steps(11, 5);
    for (int k = 0; k < kPositions; ++k) {
        // Each key takes its own wheel entry five steps on: key 0 reads entry (33 % 192 + 5) % 192
        // = 38.
        const RgbColour colour = lighting::kColourWheel[(33 * (k + 1) % 192 + 5) % 192];
        ASSERT_EQ(b.Zone(k), (ZoneLight{colour.red, colour.green, colour.blue, 255})) << k;
    }

    KeyboardFx c;
    LightInfoRecord s = KeyboardFx::Selection(20, false);
    s.light = 2;
    c.Load(s);
    c.zones.SetZone(7, {9, 8, 7}, 255); // painted or loaded from the custom group
    c.fx.Step(20);
    // Colour 9, 8, 7 is kept as painted, and brightness 2 sets the level to 135 instead of 255.
    EXPECT_EQ(c.Zone(7), (ZoneLight{9, 8, 7, 135}));
}

TEST(KeyboardEffectProperties, SameInputsGiveTheSameFrames)
{
    for (int effect = 1; effect <= 30; ++effect) {
        // Effect 19 is left out of this check and of the stored frames.
        if (effect == 19)
            continue;
        KeyboardFx a;
        KeyboardFx b;
        // Both benches get the same effect and colour mode, with multi-colour on for even effects,
        // and the same key presses and clock steps.
        a.Load(effect, effect % 2 == 0);
        b.Load(effect, effect % 2 == 0);
        for (int step = 0; step < 150; ++step) {
            Drive(a, effect, 1);
            Drive(b, effect, 1);
            for (int k = 0; k < kPositions; ++k)
                ASSERT_EQ(a.zones.GetZoneState(k), b.zones.GetZoneState(k))
                    << "effect " << effect << " step " << step << " key " << k;
        }
    }
}

// FNV-1a over the packed zones.
std::uint32_t FrameHash(const CZoneState &zones)
{
    // The FNV-1a offset basis; 16777619 is its prime.
    std::uint32_t hash = 2166136261u;
    for (int k = 0; k < kPositions; ++k) {
        const std::uint32_t v = zones.GetZoneState(k);
        // Each zone's 32-bit value is fed low byte first.
        for (int i = 0; i < 4; ++i) {
            hash ^= (v >> (8 * i)) & 0xFF;
            hash *= 16777619u;
        }
    }
    return hash;
}

// Frames after 120 steps with colour cycling on odd effects, keys pressed
// and released along the way and a loud frame for the audio bars. A change
// here means an effect draws differently: check the effect before updating.
TEST(KeyboardEffectProperties, StoredFrameAfter120Steps)
{
    // Entry 0 fills the slot of effect 0, so entries can be indexed by effect number.
    const std::uint32_t expected[31] = {
        0,
#include "KeyboardGoldenFrames.inc"
    };
    for (int effect = 1; effect <= 30; ++effect) {
        if (effect == 19)
            continue;
        KeyboardFx b;
        // Here multi-colour is on for odd effects, the reverse of the determinism test.
        b.Load(effect, effect % 2 == 1);
        const std::int32_t colour[3] = {30, 60, 90};
        b.fx.OnAudioFrameEnd(colour, 3);
        for (int step = 0; step < 120; ++step) {
            if (step % 10 == 0) {
                std::int32_t bands[25];
                // Every tenth step the bands rise with the band index and with the step, so step 0
                // gives 0 to 1920 and step 10 adds 400.
                for (int i = 0; i < 25; ++i)
                    bands[i] = 80 * i + 40 * (step % 30);
                b.fx.OnAudioFrame(bands, 100);
            }
            Drive(b, effect, 1);
        }
        EXPECT_EQ(FrameHash(b.zones), expected[effect])
            << "effect " << effect << " frame 0x" << std::hex << FrameHash(b.zones);
    }
}

TEST(KeyboardWaveMasks, SpreadGrowsADiamondRing)
{
    CKeyWaveMasks masks;
    ASSERT_TRUE(masks.Trigger(51)); // column 10, row 2
    for (int n = 1; n <= 4; ++n) {
        masks.Spread();
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 0; r < 8; ++r) {
                const bool set = (masks.Column(c) >> r & 1) != 0;
                // After n spreads only the cells exactly n steps from column 10, row 2 (counted
                // along rows plus columns) are set.
                EXPECT_EQ(set, std::abs(c - 10) + std::abs(r - 2) == n)
                    << "spread " << n << " cell " << c << "," << r;
            }
        }
    }
    // Positions 124 and 170 cannot start a wave.
    EXPECT_FALSE(masks.Trigger(124));
    EXPECT_FALSE(masks.Trigger(170));
}

} // namespace

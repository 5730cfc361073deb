/*
 * Tests CAreaEffects, which holds one list entry per zone. Load keeps at most kMaxZones entries
 * and draws a first frame. Each Pass then overwrites the zones of present entries with their own
 * steady, off, breathing, flashing or spectrum light, leaving other zones as the base effect drew
 * them. The fixture gives a 15-zone state on a hand-moved clock.
 */
#include "lighting/AreaEffects.h"
#include "lighting/BaseEffects.h"
#include "lighting/LightTables.h"

#include "lighting/FakeSources.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lighting;

namespace {

// Builds a present entry; the colour defaults to 10, 20, 30 and colour cycling to off.
LightListEntry Entry(int mode, int brightness, int speed, RgbColour colour = {10, 20, 30},
                     int multiColor = 0)
{
    LightListEntry entry;
    entry.mode = std::uint8_t(mode);
    entry.brightness = std::uint8_t(brightness);
    entry.speed = std::uint8_t(speed);
    entry.multiColor = std::uint8_t(multiColor);
    entry.red = colour.red;
    entry.green = colour.green;
    entry.blue = colour.blue;
    entry.present = 1;
    return entry;
}

ZoneLight Light(const RgbColour &c, int level)
{
    return ZoneLight{c.red, c.green, c.blue, std::uint8_t(level)};
}

struct AreaEffects : ::testing::Test
{
    AreaEffects() { state.SetClock(clock); }

    CFakeClock clock;
    CZoneState state{15};
    CAreaEffects area;
};

} // namespace

// Brightness 2 gives zone 2 level 135, and the off entry goes dark. Brightness 9 counts as full.
// Absent, not-present and unknown-mode entries leave StepSteady's full white in place.
TEST_F(AreaEffects, AreaZonesOverrideTheEffectStep)
{
    std::vector<LightListEntry> entries(15); // absent: all zero
    entries[2] = Entry(CAreaEffects::kSteady, 2, 0, {255, 0, 0});
    entries[4] = Entry(CAreaEffects::kOff, 4, 0);
    entries[5] = Entry(CAreaEffects::kSteady, 4, 0);
    entries[5].present = 0; // a steady entry that is not there takes no part
    entries[6] = Entry(CAreaEffects::kSteady, 9, 0, {1, 2, 3}); // brightness past the table
    entries[7] = Entry(42, 4, 0);                               // unknown mode
    area.Load(entries, state);

    LightInfoRecord white;
    white.light = 4;
    white.red = white.green = white.blue = 255;
    StepSteady(state, white);
    area.Pass(state);
    EXPECT_EQ(state.Zone(2), (ZoneLight{255, 0, 0, 135}));
    EXPECT_EQ(state.Zone(4), ZoneLight{});
    EXPECT_EQ(state.Zone(6), (ZoneLight{1, 2, 3, 255}));
    for (int z : {0, 1, 3, 5, 7, 14})
        EXPECT_EQ(state.Zone(z), (ZoneLight{255, 255, 255, 255})) << z;
}

// 400 entries are cut down to kMaxZones. Pass lights all 15 zones, and position 15, past the
// state, reads back 0.
TEST_F(AreaEffects, EntriesBeyondTheZonesTakeNoPart)
{
    std::vector<LightListEntry> entries(400, Entry(CAreaEffects::kSteady, 4, 0));
    area.Load(entries, state);
    EXPECT_EQ(area.EntryCount(), CZoneState::kMaxZones);
    area.Pass(state);
    EXPECT_EQ(state.Zone(14), (ZoneLight{10, 20, 30, 255}));
    EXPECT_EQ(state.GetZoneState(15), 0u);

    // A list shorter than the zones leaves the other zones to the effect.
    CAreaEffects shortList;
    state.SetAll(RgbColour{7, 7, 7}, 7);
    const std::vector<LightListEntry> one = {Entry(CAreaEffects::kOff, 4, 0)};
    shortList.Load(one, state);
    shortList.Pass(state);
    EXPECT_EQ(state.Zone(0), ZoneLight{});
    EXPECT_EQ(state.Zone(1), (ZoneLight{7, 7, 7, 7}));
}

TEST_F(AreaEffects, BreathingZoneBreathesAndCyclesRoundTheWheel)
{
    const std::vector<LightListEntry> entries = {Entry(CAreaEffects::kBreathing, 4, 4, {}, 1)};
    area.Load(entries, state); // draws the first frame: counter 8
    EXPECT_EQ(state.Zone(0), Light(kColourWheel[0], Scale(kBreathingCurve[8], 255)));
    // Speed 4 adds 8 per pass, so a breath takes 16 passes; each breath moves
    // the colour one wheel entry on, and after entry 191 it starts again at 0.
    auto breaths = [&](int count) {
        for (int i = 0; i < 16 * count; ++i)
            area.Pass(state);
    };
    breaths(1);
    EXPECT_EQ(state.Zone(0), Light(kColourWheel[1], Scale(kBreathingCurve[8], 255)));
    // 191 more breaths make 192 in all, one full turn of the wheel, so entry 0 is back.
    breaths(191);
    EXPECT_EQ(state.Zone(0), Light(kColourWheel[0], Scale(kBreathingCurve[8], 255)));
    breaths(1);
    EXPECT_EQ(state.Zone(0), Light(kColourWheel[1], Scale(kBreathingCurve[8], 255)));
}

// The speed-4 entry toggles every 1400 ticks and lights with wheel entry 14. The speed-0 entry
// toggles every 5600 ticks and keeps its own colour, at level 195 for brightness 3.
TEST_F(AreaEffects, FlashingZoneTogglesEveryPeriodOfItsSpeed)
{
    const std::vector<LightListEntry> entries = {Entry(CAreaEffects::kFlashing, 4, 4, {}, 1),
                                                 Entry(CAreaEffects::kFlashing, 3, 0, {5, 6, 7})};
    clock.now = 0;
    area.Load(entries, state);
    EXPECT_EQ(state.Zone(0), ZoneLight{});
    // One tick short of the 1400 period, so nothing toggles yet.
    clock.now = 1399;
    area.Pass(state);
    EXPECT_EQ(state.Zone(0), ZoneLight{});
    clock.now = 1400;
    area.Pass(state);
    EXPECT_EQ(state.Zone(0), Light(kColourWheel[14], 255));
    EXPECT_EQ(state.Zone(1), ZoneLight{});
    clock.now = 2800;
    area.Pass(state);
    EXPECT_EQ(state.Zone(0), ZoneLight{});
    clock.now = 5600;
    area.Pass(state);
    EXPECT_EQ(state.Zone(1), (ZoneLight{5, 6, 7, 195}));
}

// Brightness 1 gives level 80. The colour moves one wheel entry only when the counter reaches 7,
// six passes after the first frame.
TEST_F(AreaEffects, SpectrumZoneMovesAtItsFrameInterval)
{
    const std::vector<LightListEntry> entries = {Entry(CAreaEffects::kSpectrum, 1, 4)};
    area.Load(entries, state); // first frame: counter 1
    EXPECT_EQ(state.Zone(0), Light(kColourWheel[0], 80));
    for (int i = 0; i < 5; ++i)
        area.Pass(state);
    EXPECT_EQ(state.Zone(0), Light(kColourWheel[0], 80));
    area.Pass(state); // counter reaches 7
    EXPECT_EQ(state.Zone(0), Light(kColourWheel[1], 80));
}

// 70 passes move the spectrum ten entries on. Loading again puts the zone back at entry 0, and an
// empty list leaves no entries.
TEST_F(AreaEffects, LoadingAgainResetsTheZones)
{
    const std::vector<LightListEntry> entries = {Entry(CAreaEffects::kSpectrum, 4, 4)};
    area.Load(entries, state);
    for (int i = 0; i < 70; ++i)
        area.Pass(state);
    EXPECT_EQ(state.Zone(0), Light(kColourWheel[10], 255));
    area.Load(entries, state);
    EXPECT_EQ(state.Zone(0), Light(kColourWheel[0], 255));
    area.Load({}, state);
    EXPECT_EQ(area.EntryCount(), 0);
}

/*
 * Checks the lighting lookup tables and helpers: the colour wheel and its repeated tail, the two
 * breathing curves, and the clamped lookups for brightness, flash period and frame interval. It
 * also covers the StepWithin position helper, and the packing of a LightInfoRecord into four
 * 32-bit words and back.
 */
#include "lighting/LightTables.h"
#include "lighting/LightSelectionWords.h"

#include <gtest/gtest.h>

using namespace lighting;

TEST(LightTables, ColourWheelCornersAndRepeat)
{
    EXPECT_EQ(kColourWheel[0], (RgbColour{255, 1, 0}));
    EXPECT_EQ(kColourWheel[31], (RgbColour{255, 255, 0}));
    EXPECT_EQ(kColourWheel[32], (RgbColour{248, 255, 0}));
    EXPECT_EQ(kColourWheel[63], (RgbColour{0, 255, 0}));
    EXPECT_EQ(kColourWheel[95], (RgbColour{0, 255, 255}));
    EXPECT_EQ(kColourWheel[127], (RgbColour{0, 0, 255}));
    EXPECT_EQ(kColourWheel[159], (RgbColour{255, 0, 255}));
    EXPECT_EQ(kColourWheel[160], (RgbColour{255, 0, 248}));
    EXPECT_EQ(kColourWheel[191], (RgbColour{255, 0, 0}));
    // Entries 192 through 255 repeat entries 0 through 63.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(kColourWheel[192 + i], kColourWheel[i]) << i;
    // Every entry is a saturated colour: one channel full, one nearly off.
    for (const RgbColour &c : kColourWheel) {
        EXPECT_TRUE(c.red == 255 || c.green == 255 || c.blue == 255);
        EXPECT_TRUE(c.red <= 1 || c.green <= 1 || c.blue <= 1);
    }
}

TEST(LightTables, CurvesRiseAndFallSymmetrically)
{
    // The 128-entry breathing curve rises strictly from 0 to 255 at 63, holds 255 at 64, and
    // mirrors back to 0. The 96-entry short curve runs from 22 up to 255 at 47 and back to 22.
    EXPECT_EQ(kBreathingCurve[0], 0);
    EXPECT_EQ(kBreathingCurve[63], 255);
    EXPECT_EQ(kBreathingCurve[64], 255);
    EXPECT_EQ(kBreathingCurve[127], 0);
    EXPECT_EQ(kShortBreathingCurve[0], 22);
    EXPECT_EQ(kShortBreathingCurve[47], 255);
    EXPECT_EQ(kShortBreathingCurve[95], 22);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(kBreathingCurve[i], kBreathingCurve[127 - i]);
    for (int i = 0; i < 63; ++i)
        EXPECT_LT(kBreathingCurve[i], kBreathingCurve[i + 1]);
}

// Indices above 4 act as 4 and below 0 as 0. For example, 255 gives level 255, 1400 ms and 7
// turns, while -1 gives 0, 5600 ms and 28 turns.
TEST(LightTables, IndicesFromFilesAreBounded)
{
    struct Case
    {
        int index;
        int level;
        std::uint32_t flashMs;
        int interval;
    };
    const Case cases[] = {{0, 0, 5600, 28},    {1, 80, 4600, 23}, {2, 135, 3600, 18},
                          {3, 195, 2600, 13},  {4, 255, 1400, 7}, {5, 255, 1400, 7},
                          {255, 255, 1400, 7}, {-1, 0, 5600, 28}};
    for (const Case &c : cases) {
        EXPECT_EQ(BrightnessLevel(c.index), c.level) << c.index;
        EXPECT_EQ(FlashPeriodMs(c.index), c.flashMs) << c.index;
        EXPECT_EQ(FrameInterval(c.index), c.interval) << c.index;
    }
}

// The third argument selects forward or backward. A position at or past the size is pulled back to
// 0 going forward or to size - 1 going backward, for example 150 in 96 backward gives 95.
TEST(LightTables, StepWithinWrapsAndPullsStrayPositionsBack)
{
    EXPECT_EQ(StepWithin(191, 192, true), 0);
    EXPECT_EQ(StepWithin(0, 192, false), 191);
    EXPECT_EQ(StepWithin(200, 192, true), 0); // left by the ripple's 0-255 walk
    EXPECT_EQ(StepWithin(200, 192, false), 191);
    EXPECT_EQ(StepWithin(150, 96, false), 95);
}

// Least significant byte first. word1 is selectItem | light << 8 | speed << 16 | fx << 24 =
// 0x44332211. word2 starts with multiColor, then red, green and blue. word3 holds the three device
// bytes, then zzccLedMode. word4 holds customGroup and oldLedMode with its upper half zero.
// Unpacking must restore every field.
TEST(LightSelectionWords, PacksLeastSignificantByteFirstAndRoundTrips)
{
    LightInfoRecord record;
    record.selectItem = 0x11;
    record.light = 0x22;
    record.speed = 0x33;
    record.fx = 0x44;
    record.multiColor = 1;
    record.red = 0xA1;
    record.green = 0xB2;
    record.blue = 0xC3;
    record.device[0] = 5;
    record.device[1] = 6;
    record.device[2] = 7;
    record.zzccLedMode = 0x9E;
    record.customGroup = 3;
    record.oldLedMode = 0x42;

    const LightSelectionWords words = PackLightSelection(record);
    EXPECT_EQ(words.word1, 0x44332211u);
    EXPECT_EQ(words.word2, 0xC3B2A101u);
    EXPECT_EQ(words.word3, 0x9E070605u);
    EXPECT_EQ(words.word4, 0x4203u);
    EXPECT_EQ(UnpackLightSelection(words), record);
}

// Effect 29: the band values drawn as bars, rings, dots and ripples.
#include "keyboard/KeyboardAudioLighting.h"
#include "keyboard/KeyboardEffectTables.h"

#include "KeyboardFxBench.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using kbfx::MatrixCell;

struct AudioFx : KeyboardFx
{
    explicit AudioFx(int mode)
    {
        record.audioMode = std::uint8_t(mode);
        record.bkRed = 1;
        record.bkGreen = 2;
        record.bkBlue = 3;
        record.fgRed = 250;
        record.fgGreen = 240;
        record.fgBlue = 230;
        fx.SetAudioRecord(record);
        Load(29, false);
    }
    void Frame(std::int32_t value)
    {
        std::array<std::int32_t, 25> bands;
        bands.fill(value);
        fx.OnAudioFrame(bands, 100);
    }
    // Keys of row r lit by the bar (level 255 and the foreground colour).
    std::vector<int> CoveredColumns(int row) const
    {
        std::vector<int> columns;
        for (int c = 0; c < kbfx::kColumns; ++c) {
            const int key = MatrixCell(c, row);
            if (key != kbfx::kEmptyCell && Level(key) == 255)
                columns.push_back(c);
        }
        return columns;
    }
    AudioLightRecord record;
};

std::vector<int> Range(int first, int last, int row)
{
    std::vector<int> columns;
    for (int c = first; c <= last; ++c) {
        if (MatrixCell(c, row) != kbfx::kEmptyCell)
            columns.push_back(c);
    }
    return columns;
}

TEST(KeyboardAudio, BarHeights)
{
    EXPECT_EQ(CKeyboardAudioLighting::Height(0, false), 600);
    EXPECT_EQ(CKeyboardAudioLighting::Height(1000, false), 300);
    EXPECT_EQ(CKeyboardAudioLighting::Height(2000, false), 0);
    EXPECT_EQ(CKeyboardAudioLighting::Height(3000, false), -300);
    EXPECT_EQ(CKeyboardAudioLighting::Height(3000, true), 500);
    // Huge values do not overflow into a short bar.
    EXPECT_LT(CKeyboardAudioLighting::Height(2147483647LL, false), -100);
}

TEST(KeyboardAudio, ColumnBarsForSilenceAndFullBands)
{
    AudioFx silent(0);
    silent.Frame(0);
    silent.fx.Step(29);
    for (int r = 0; r < kbfx::kRows; ++r)
        EXPECT_TRUE(silent.CoveredColumns(r).empty()) << r;
    // Uncovered dark keys show the background at the brightness level.
    EXPECT_EQ(silent.Zone(MatrixCell(5, 3)), (ZoneLight{1, 2, 3, 255}));

    AudioFx loud(0);
    loud.Frame(2000);
    loud.fx.Step(29);
    EXPECT_TRUE(loud.CoveredColumns(0).empty());
    for (int r = 1; r < kbfx::kRows; ++r)
        EXPECT_EQ(loud.CoveredColumns(r), Range(0, 22, r)) << r;
    EXPECT_EQ(loud.Zone(MatrixCell(5, 3)), (ZoneLight{250, 240, 230, 254}));

    // The bands are used once: the next step without a frame is silence, and
    // the bars fade from the top, each key once the key above it is dim.
    loud.fx.Step(29);
    EXPECT_EQ(loud.Level(MatrixCell(5, 1)), 210);
    EXPECT_EQ(loud.Level(MatrixCell(5, 2)), 255);
    EXPECT_EQ(loud.Zone(MatrixCell(5, 3)).level, 254);
}

TEST(KeyboardAudio, RowBarsForSilenceAndFullBands)
{
    AudioFx silent(5);
    silent.Frame(0);
    silent.fx.Step(29);
    for (int r = 0; r < kbfx::kRows; ++r)
        EXPECT_TRUE(silent.CoveredColumns(r).empty()) << r;

    // Rows draw band groups summed and divided by 3: the two groups of three
    // bands (rows 3 and 4) reach column 20; the pair of the bottom row
    // reaches column 12; the larger groups overflow to the floor of 500.
    AudioFx loud(5);
    loud.Frame(2000);
    loud.fx.Step(29);
    EXPECT_EQ(loud.CoveredColumns(3), Range(0, 20, 3));
    EXPECT_EQ(loud.CoveredColumns(4), Range(0, 20, 4));
    EXPECT_EQ(loud.CoveredColumns(5), Range(0, 12, 5));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(loud.CoveredColumns(r), Range(0, 0, r)) << r;
}

TEST(KeyboardAudio, MiddleBarsGrowOutwards)
{
    AudioFx loud(1);
    loud.Frame(2000);
    loud.fx.Step(29);
    // Row 5 is left out: key 116 fills columns 19 and 20, and its second
    // cell, beyond the right bar, draws it fading.
    for (int r = 0; r < kbfx::kRows - 1; ++r) {
        std::vector<int> expected = Range(2, 8, r);
        const std::vector<int> right = Range(9, 19, r);
        expected.insert(expected.end(), right.begin(), right.end());
        EXPECT_EQ(loud.CoveredColumns(r), expected) << r;
    }
}

TEST(KeyboardAudio, RingsFollowTheMeanLoudness)
{
    AudioFx loud(3);
    loud.Frame(2000);
    loud.fx.Step(29);
    for (const auto &ring : kbfx::kRings) {
        for (int key : ring) {
            if (key != kbfx::kGap)
                EXPECT_EQ(loud.Level(key), 255) << key;
        }
    }
    AudioFx silent(3);
    silent.Frame(0);
    silent.fx.Step(29);
    EXPECT_TRUE(silent.LitZones().empty());
}

TEST(KeyboardAudio, DotModeLightsOneKeyPerColumn)
{
    AudioFx loud(4);
    loud.Frame(2000);
    loud.fx.Step(29);
    for (int c = 0; c < kbfx::kColumns; ++c) {
        int lit = 0;
        for (int r = 0; r < kbfx::kRows; ++r) {
            const int key = MatrixCell(c, r);
            lit += key != kbfx::kEmptyCell && loud.Level(key) == 255;
        }
        EXPECT_EQ(lit, 1) << c;
        EXPECT_TRUE(loud.fx.Audio().ColumnHeld(c));
    }
}

TEST(KeyboardAudio, BeatEveryThirdLoudFrameStartsARippleAtKey51)
{
    AudioFx b(2);
    const int accumulated[] = {25, 50, 0, 25, 50, 0};
    for (int frame = 0; frame < 6; ++frame) {
        b.Frame(2000);
        EXPECT_EQ(b.fx.Audio().BeatAccumulator(), accumulated[frame]) << frame;
        const bool ripple = b.fx.State().masks.Column(10) != 0;
        EXPECT_EQ(ripple, frame == 2 || frame == 5) << frame;
        b.fx.Step(29); // light and spread: the ripple moves on
        b.fx.Step(29);
        b.fx.Step(29);
        b.fx.Step(29);
        b.fx.Step(29);
        b.fx.Step(29);
        b.fx.Step(29);
        b.fx.Step(29);
    }
    EXPECT_GT(b.Level(51), 0);
    // Silence adds nothing.
    AudioFx quiet(2);
    for (int frame = 0; frame < 5; ++frame)
        quiet.Frame(0);
    EXPECT_EQ(quiet.fx.Audio().BeatAccumulator(), 0);
}

TEST(KeyboardAudio, BeatsOnlyWhileTheRippleModeRuns)
{
    AudioFx b(0);
    for (int frame = 0; frame < 3; ++frame)
        b.Frame(2000);
    EXPECT_EQ(b.fx.Audio().BeatAccumulator(), 0);
}

TEST(KeyboardAudio, UnknownModeAndNegativeBandsAreBounded)
{
    AudioFx b(9); // draws as mode 0
    b.Frame(-500000);
    b.fx.Step(29);
    for (int r = 0; r < kbfx::kRows; ++r)
        EXPECT_TRUE(b.CoveredColumns(r).empty());
    AudioFx loud(9);
    loud.Frame(2000);
    loud.fx.Step(29);
    EXPECT_EQ(loud.CoveredColumns(5), Range(0, 22, 5));
}

} // namespace

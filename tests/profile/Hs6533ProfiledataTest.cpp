/*
 * Tests how the headset profile object reads and writes system settings, preset equaliser curves,
 * custom curves and custom curve names. Each test writes a device entry into a temporary folder
 * with LoadEntryText. It then checks the getters, and checks CurrentEntry to see what the setters
 * and any repairs left in the JSON. Curve and Values build the JSON form and the vector form of
 * the same curve, so the two can be compared directly.
 */
#include "profile/Hs6533Profiledata.h"

#include "ProfileFixture.h"

#include <gtest/gtest.h>

using namespace profiletest;

namespace {

// A curve of ten bands with the values first, first + 1, ...
Json::Value Curve(int first)
{
    // Each band is an object with a "value" member, which is the form the getters read bands from.
    Json::Value curve(Json::arrayValue);
    for (int i = 0; i < kEqBandCount; ++i)
        curve[i]["value"] = first + i;
    return curve;
}

// Gives what GetPresetBands should return for Curve(first); for example, Values(300) is 300, 301,
// ... 309.
std::vector<std::int32_t> Values(int first)
{
    std::vector<std::int32_t> values;
    for (int i = 0; i < kEqBandCount; ++i)
        values.push_back(first + i);
    return values;
}

} // namespace

TEST(HeadsetProfile, SystemSettingsAreZeroWithoutTheirSection)
{
    TempDir dir;
    CHs6533Profiledata p;
    LoadEntryText(p, dir, R"({"SystemSetStages": {"MagicEnable": 1, "MagicType": 3,
        "EqType": 13, "CustomEqSeletIndex": 2, "MicInSelect": 1, "MicInValue": 80,
        "MicMoniterSelect": "on", "MicMoniterValue": -5}})");
    // The fields follow the JSON members in order. "MicMoniterSelect" holds the string "on", and
    // it is expected to read as 0.
    const HeadsetSystemRecord set{1, 3, 13, 2, 1, 80, 0, -5};
    EXPECT_EQ(p.GetSystemSettings(), set);

    // Reloading an entry without SystemSetStages gives an all-zero record, so nothing from the
    // previous load is kept.
    LoadEntryText(p, dir, R"({"LightInfo": {}})");
    EXPECT_EQ(p.GetSystemSettings(), HeadsetSystemRecord{});
    p.SetSystemSettings(set);
    EXPECT_EQ(p.GetSystemSettings(), set);
    EXPECT_EQ(p.CurrentEntry()["SystemSetStages"]["MicMoniterValue"].asInt(), -5);
}

TEST(HeadsetProfile, PresetNumbersMapOntoTheTwelveCurves)
{
    TempDir dir;
    CHs6533Profiledata p;
    Json::Value entry;
    // Index 0 is left null so that preset numbers 1 to 12 land on array indices 1 to 12.
    entry["EQHzValueInfo"][0] = Json::Value();
    for (int preset = 1; preset <= 12; ++preset)
        entry["EQHzValueInfo"][preset] = Curve(preset * 100);
    LoadEntryText(p, dir, CJsonFileUtil::StyledText(entry));

    struct Case
    {
        int preset;
        int curve; // 0: no bands
    };
    // Per the cases, presets of 0 or below, and presets above 13, read curve 1. Preset 13 reads no
    // bands at all.
    for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{12, 12}, Case{13, 0},
                         Case{14, 1}, Case{20, 1}}) {
        SCOPED_TRACE(c.preset);
        EXPECT_EQ(p.GetPresetBands(c.preset),
                  c.curve == 0 ? std::vector<std::int32_t>() : Values(c.curve * 100));
    }
    // Writing preset 13 adds no element. Writing preset 20 lands on curve 1, just as a read of
    // preset 20 would, so the array keeps its 13 elements.
    p.SetPresetBands(13, Values(1));
    p.SetPresetBands(20, Values(7));
    EXPECT_EQ(p.GetPresetBands(1), Values(7));
    EXPECT_EQ(p.CurrentEntry()["EQHzValueInfo"].size(), 13u);
}

TEST(HeadsetProfile, MissingCurvesAreCreatedFlat)
{
    TempDir dir;
    CHs6533Profiledata p;
    LoadEntryText(p, dir, R"({"EQHzValueInfo": [null, [{"value": 4}, {}, 9]],
                              "CustomEQHzValueInfo": "none"})");
    // Reading preset 5 from a two-element array grows the array to six elements and fills index 5
    // with ten zero-valued bands.
    EXPECT_EQ(p.GetPresetBands(5), std::vector<std::int32_t>(kEqBandCount));
    const Json::Value presets = p.CurrentEntry()["EQHzValueInfo"];
    ASSERT_EQ(presets.size(), 6u);
    for (int i = 0; i < kEqBandCount; ++i)
        EXPECT_EQ(presets[5][i], Parse(R"({"value": 0})"));

    // A short curve reads its missing bands as 0 and is left as it was.
    const std::vector<std::int32_t> first = p.GetPresetBands(1);
    // Only {"value": 4} gives a value. The empty object and the bare number 9 both read as 0.
    EXPECT_EQ(first, (std::vector<std::int32_t>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(presets[1].size(), 3u);

    // The string held in CustomEQHzValueInfo is replaced by an array that is just long enough for
    // index 2.
    EXPECT_EQ(p.GetCustomBands(2), std::vector<std::int32_t>(kEqBandCount));
    EXPECT_EQ(p.CurrentEntry()["CustomEQHzValueInfo"].size(), 3u);
    p.SetCustomBands(2, Values(-6));
    EXPECT_EQ(p.GetCustomBands(2), Values(-6));
    // Index -1 and index kMaxCustomCurves are both out of range, so they give empty results.
    EXPECT_TRUE(p.GetCustomBands(-1).empty());
    EXPECT_TRUE(p.GetCustomBands(CHs6533Profiledata::kMaxCustomCurves).empty());
}

TEST(HeadsetProfile, CustomNamesReplaceTheWholeList)
{
    TempDir dir;
    CHs6533Profiledata p;
    // A non-string Name and a null element still count as list entries and read as empty strings.
    // This keeps the length at three.
    LoadEntryText(p, dir, R"({"CustomEQNameInfo": [{"Name": "Bass ü"}, {"Name": 3}, null]})");
    EXPECT_EQ(p.GetCustomNames(), (std::vector<std::string>{"Bass ü", "", ""}));

    // The setter replaces the whole array. The old second and third entries do not survive.
    p.SetCustomNames({"Voice"});
    EXPECT_EQ(p.CurrentEntry()["CustomEQNameInfo"], Parse(R"([{"Name": "Voice"}])"));
    p.SetCustomNames({});
    EXPECT_EQ(p.CurrentEntry()["CustomEQNameInfo"], Json::Value(Json::arrayValue));
    EXPECT_TRUE(p.GetCustomNames().empty());

    // An entry without the section reads as an empty list.
    LoadEntryText(p, dir, R"({})");
    EXPECT_TRUE(p.GetCustomNames().empty());
}

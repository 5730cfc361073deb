#include "profile/KeyboardProfiledata.h"

#include "ProfileFixture.h"

#include <gtest/gtest.h>

using namespace profiletest;

namespace {

// A colour group of n keys, key j coloured (j, 1, 2, 255).
Json::Value Group(int n)
{
    Json::Value group(Json::arrayValue);
    for (int j = 0; j < n; ++j) {
        Json::Value c;
        c["Red"] = j;
        c["Green"] = 1;
        c["Blue"] = 2;
        c["Alpha"] = 255;
        group.append(c);
    }
    return group;
}

Json::Value ZeroColor()
{
    return Parse(R"({"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0})");
}

} // namespace

TEST(KeyboardProfile, SystemSettingsAndGroupIndex)
{
    TempDir dir;
    CKeyboardProfiledata p;
    LoadEntryText(p, dir, R"({"SystemStages": {"Repeat": 3, "RepeatDelay": 2, "Key6Flag": 1,
        "PollingRate": 65539, "WFlag": 0, "WinFlag": 1},
        "CustomLightMode": {"CustomLightModeGroupIndex": 4}})");
    EXPECT_EQ(p.GetSystemSettings(), (KeyboardSystemRecord{3, 2, 1, 3, 0, 1}));
    EXPECT_EQ(p.GetCustomGroupIndex(), 4);

    LoadEntryText(p, dir, R"({"CustomLightMode": {"LightColorInfo": []}})");
    EXPECT_EQ(p.GetSystemSettings(), KeyboardSystemRecord{});
    EXPECT_EQ(p.GetCustomGroupIndex(), 0);

    p.SetSystemSettings({1, 2, 3, 4, 5, 6});
    p.SetCustomGroupIndex(9);
    EXPECT_EQ(p.CurrentEntry()["SystemStages"],
              Parse(R"({"Repeat": 1, "RepeatDelay": 2, "Key6Flag": 3, "PollingRate": 4,
                        "WFlag": 5, "WinFlag": 6})"));
    EXPECT_EQ(p.CurrentEntry()["CustomLightMode"]["CustomLightModeGroupIndex"].asInt(), 9);
    EXPECT_TRUE(p.CurrentEntry()["CustomLightMode"]["LightColorInfo"].isArray());
}

TEST(KeyboardProfile, KeyColorsRepairMissingGroupsAndKeys)
{
    TempDir dir;
    CKeyboardProfiledata p;
    Json::Value entry;
    entry["CustomLightMode"]["LightColorInfo"].append(Group(104));
    entry["CustomLightMode"]["LightColorInfo"].append(Group(100));
    Json::Value gappy = Group(5);
    gappy[2] = Json::Value();
    gappy[3] = "red";
    entry["CustomLightMode"]["LightColorInfo"].append(gappy);
    entry["CustomLightMode"]["LightColorInfo"].append(7);
    LoadEntryText(p, dir, CJsonFileUtil::StyledText(entry));

    // A complete group is read as it is and changes nothing.
    std::vector<KeyColor> colors = p.GetKeyColors(0, 104);
    ASSERT_EQ(colors.size(), 104u);
    EXPECT_EQ(colors[103], (KeyColor{103, 1, 2, 255}));
    EXPECT_EQ(p.CurrentEntry(), entry);

    // A short group gains zero colours at its end.
    colors = p.GetKeyColors(1, 104);
    EXPECT_EQ(colors[99], (KeyColor{99, 1, 2, 255}));
    EXPECT_EQ(colors[100], KeyColor{});
    const Json::Value &groups = p.CurrentEntry()["CustomLightMode"]["LightColorInfo"];
    ASSERT_EQ(groups[1].size(), 104u);
    EXPECT_EQ(groups[1][103], ZeroColor());

    // Null and wrong-type keys in the middle are replaced in place.
    colors = p.GetKeyColors(2, 5);
    EXPECT_EQ(colors[2], KeyColor{});
    EXPECT_EQ(colors[3], KeyColor{});
    EXPECT_EQ(colors[4], (KeyColor{4, 1, 2, 255}));
    EXPECT_EQ(groups[2][3], ZeroColor());

    // A group of the wrong type and a group past the end are created.
    for (int g : {3, 6}) {
        SCOPED_TRACE(g);
        colors = p.GetKeyColors(g, 104);
        EXPECT_EQ(colors, std::vector<KeyColor>(104));
        ASSERT_EQ(groups[g].size(), 104u);
        EXPECT_EQ(groups[g][0], ZeroColor());
    }
    EXPECT_TRUE(groups[5].isNull());

    // The repair reaches the file with the next save.
    p.SaveProfile();
    EXPECT_EQ(ReadText(p.GetProfilePath()),
              CJsonFileUtil::StyledText(ProfileWith(p.CurrentEntry())));
}

TEST(KeyboardProfile, KeyColorsOfAnEntryWithoutTheSection)
{
    TempDir dir;
    CKeyboardProfiledata p;
    LoadEntryText(p, dir, R"({"CustomLightMode": "none"})");
    EXPECT_EQ(p.GetKeyColors(2, 3), std::vector<KeyColor>(3));
    Json::Value expected = Parse(R"({"LightColorInfo": [null, null, []]})");
    for (int j = 0; j < 3; ++j)
        expected["LightColorInfo"][2][j] = ZeroColor();
    EXPECT_EQ(p.CurrentEntry()["CustomLightMode"], expected);

    // Out-of-range requests change nothing.
    const Json::Value before = p.CurrentEntry();
    EXPECT_TRUE(p.GetKeyColors(-1, 3).empty());
    EXPECT_TRUE(p.GetKeyColors(CKeyboardProfiledata::kMaxColorGroups, 3).empty());
    EXPECT_TRUE(p.GetKeyColors(0, CKeyboardProfiledata::kMaxKeys + 1).empty());
    p.SetKeyColors({{1, 2, 3, 4}}, 1000000);
    EXPECT_EQ(p.CurrentEntry(), before);
}

TEST(KeyboardProfile, SetKeyColorsWritesTheGroup)
{
    TempDir dir;
    CKeyboardProfiledata p;
    Json::Value entry;
    entry["CustomLightMode"]["LightColorInfo"].append(Group(4));
    LoadEntryText(p, dir, CJsonFileUtil::StyledText(entry));

    p.SetKeyColors({{10, 20, 30, 40}, {50, 60, 70, 80}}, 0);
    const Json::Value &group = p.CurrentEntry()["CustomLightMode"]["LightColorInfo"][0];
    EXPECT_EQ(group[1], Parse(R"({"Red": 50, "Green": 60, "Blue": 70, "Alpha": 80})"));
    EXPECT_EQ(group[2], entry["CustomLightMode"]["LightColorInfo"][0][2]);
    EXPECT_EQ(p.GetKeyColors(0, 2), (std::vector<KeyColor>{{10, 20, 30, 40}, {50, 60, 70, 80}}));
}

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
    const auto groups = [&p] { return p.CurrentEntry()["CustomLightMode"]["LightColorInfo"]; };
    ASSERT_EQ(groups()[1].size(), 104u);
    EXPECT_EQ(groups()[1][103], ZeroColor());

    // Null and wrong-type keys in the middle are replaced in place.
    colors = p.GetKeyColors(2, 5);
    EXPECT_EQ(colors[2], KeyColor{});
    EXPECT_EQ(colors[3], KeyColor{});
    EXPECT_EQ(colors[4], (KeyColor{4, 1, 2, 255}));
    EXPECT_EQ(groups()[2][3], ZeroColor());

    // A group of the wrong type and a group past the end are created.
    for (int g : {3, 6}) {
        SCOPED_TRACE(g);
        colors = p.GetKeyColors(g, 104);
        EXPECT_EQ(colors, std::vector<KeyColor>(104));
        ASSERT_EQ(groups()[g].size(), 104u);
        EXPECT_EQ(groups()[g][0], ZeroColor());
    }
    EXPECT_TRUE(groups()[5].isNull());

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
    const Json::Value group = p.CurrentEntry()["CustomLightMode"]["LightColorInfo"][0];
    EXPECT_EQ(group[1], Parse(R"({"Red": 50, "Green": 60, "Blue": 70, "Alpha": 80})"));
    EXPECT_EQ(group[2], entry["CustomLightMode"]["LightColorInfo"][0][2]);
    EXPECT_EQ(p.GetKeyColors(0, 2), (std::vector<KeyColor>{{10, 20, 30, 40}, {50, 60, 70, 80}}));
}

// The colour groups in the form the program writes are held compactly, the
// rest as read. Both must behave the same: the same reads and writes on the
// same groups, once held compactly and once held as read (a group far
// behind, in a form of its own, keeps them so), leave the same groups.
TEST(KeyboardProfile, CompactColourGroupsBehaveAsTheJsonTheyReplace)
{
    constexpr int kPoison = 40;
    const char *cases[] = {
        "[]",
        "[null]",
        "[[], null, [{\"Red\": 1, \"Green\": 2, \"Blue\": 3, \"Alpha\": 4}]]",
        "[[{\"Alpha\": 255, \"Blue\": 0, \"Green\": 128, \"Red\": 7}], [], null, []]",
    };
    for (const char *groupsText : cases) {
        SCOPED_TRACE(groupsText);
        const auto run = [](CKeyboardProfiledata &p) {
            std::vector<std::vector<KeyColor>> read;
            read.push_back(p.GetKeyColors(0, 3));
            read.push_back(p.GetKeyColors(2, 4));
            p.SetKeyColors({{10, 20, 30, 40}, {50, 60, 70, 80}}, 1);
            p.SetKeyColors({}, 5);
            read.push_back(p.GetKeyColors(6, 0));
            read.push_back(p.GetKeyColors(3, 2));
            p.SetKeyColors({{1, 1, 1, 1}}, 2);
            read.push_back(p.GetKeyColors(2, 5));
            return read;
        };
        Json::Value entry;
        entry["CustomLightMode"]["CustomLightModeGroupIndex"] = 2;
        entry["CustomLightMode"]["LightColorInfo"] = Parse(groupsText);
        TempDir compactDir, plainDir;
        CKeyboardProfiledata compact, plain;
        LoadEntryText(compact, compactDir, CJsonFileUtil::StyledText(entry));
        Json::Value poisoned = entry;
        Json::Value odd = Group(1);
        odd[0]["Note"] = "kept as read";
        poisoned["CustomLightMode"]["LightColorInfo"][kPoison] = odd;
        LoadEntryText(plain, plainDir, CJsonFileUtil::StyledText(poisoned));

        EXPECT_EQ(run(compact), run(plain));
        compact.SaveProfile();
        plain.SaveProfile();
        const Json::Value fromCompact =
            Parse(ReadText(compact.GetProfilePath()))["Device"][0]["CustomLightMode"];
        Json::Value fromPlain =
            Parse(ReadText(plain.GetProfilePath()))["Device"][0]["CustomLightMode"];
        Json::Value &plainGroups = fromPlain["LightColorInfo"];
        EXPECT_EQ(plainGroups[kPoison], odd);
        for (Json::ArrayIndex g = fromCompact["LightColorInfo"].size(); g < kPoison; ++g)
            EXPECT_TRUE(plainGroups[g].isNull());
        plainGroups.resize(fromCompact["LightColorInfo"].size());
        EXPECT_EQ(fromCompact, fromPlain);
        EXPECT_EQ(fromCompact["LightColorInfo"].size(), 6u); // reading no keys adds no group
    }
}

// Colour groups in any other form are written back exactly as they were
// read, while other groups change; the program's own form is too.
TEST(KeyboardProfile, ColourGroupsAreWrittenBackAsTheyWereRead)
{
    const char *cases[] = {
        R"([{"Red": 1, "Green": 2, "Blue": 3, "Alpha": 4}])",   // the program's form
        R"([{"Red": 1.0, "Green": 2, "Blue": 3, "Alpha": 4}])", // a fraction
        R"([{"Red": 256, "Green": 2, "Blue": 3, "Alpha": 4}])", // out of range
        R"([{"Red": -1, "Green": 2, "Blue": 3, "Alpha": 4}])",
        R"([{"Red": "1", "Green": 2, "Blue": 3, "Alpha": 4}])",
        R"([{"Red": 1, "Green": 2, "Blue": 3}])", // a channel missing
        R"([{"Red": 1, "Green": 2, "Blue": 3, "Alpha": 4, "White": 5}])",
        R"([null, {"Red": 1, "Green": 2, "Blue": 3, "Alpha": 4}])",
        R"([4294967295])",
        R"(7)",
    };
    for (const char *groupText : cases) {
        SCOPED_TRACE(groupText);
        TempDir dir;
        CKeyboardProfiledata p;
        const std::string text =
            std::string(R"({"CustomLightMode": {"LightColorInfo": [[], )") + groupText + "]}}";
        LoadEntryText(p, dir, text);
        p.SetKeyColors({{9, 8, 7, 6}}, 0);
        p.SaveProfile();
        const Json::Value saved =
            Parse(ReadText(p.GetProfilePath()))["Device"][0]["CustomLightMode"]["LightColorInfo"];
        EXPECT_EQ(saved[1], Parse(groupText));
        EXPECT_EQ(saved[0], Parse(R"([{"Red": 9, "Green": 8, "Blue": 7, "Alpha": 6}])"));
        EXPECT_EQ(saved.size(), 2u);
    }
}

// A save held back when the profile object goes is written whole: the colour
// groups held apart are in it.
TEST(KeyboardProfile, ASaveHeldBackKeepsTheColourGroupsWhenTheProfileGoes)
{
    TempDir dir;
    std::filesystem::path path;
    {
        CKeyboardProfiledata p;
        Json::Value entry;
        entry["CustomLightMode"]["LightColorInfo"].append(Group(3));
        LoadEntryText(p, dir, CJsonFileUtil::StyledText(entry));
        path = p.GetProfilePath();
        p.HoldSaves();
        p.SetKeyColors({{5, 6, 7, 8}}, 0);
        p.SetCustomGroupIndex(1);
        p.SaveProfile();
    }
    const Json::Value mode = Parse(ReadText(path))["Device"][0]["CustomLightMode"];
    EXPECT_EQ(mode["CustomLightModeGroupIndex"].asInt(), 1);
    ASSERT_EQ(mode["LightColorInfo"][0].size(), 3u);
    EXPECT_EQ(mode["LightColorInfo"][0][0],
              Parse(R"({"Red": 5, "Green": 6, "Blue": 7, "Alpha": 8})"));
    EXPECT_EQ(mode["LightColorInfo"][0][2]["Red"].asInt(), 2);
}

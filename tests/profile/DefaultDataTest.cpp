// The factory default files shipped in "DefaultData" load through the same
// profile code as a user's profile, with every section the family reads and
// every value in the range of its field.

#include "device/DeviceCatalogue.h"
#include "platform/Folders.h"
#include "profile/Hs6533Profiledata.h"
#include "profile/KeyboardProfiledata.h"
#include "profile/MouseProfiledata.h"

#include "ProfileFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>

using namespace profiletest;
namespace fs = std::filesystem;

namespace {

// Catalogue rows; each row gives a family name for its factory file and a device number for
// default_light.json.
enum Row { kMouseRow = 0, kKeyboardRow = 1, kMousePadRow = 2, kHeadsetRow = 3 };

// The factory file is the family name plus ".Json" in the DefaultData folder.
fs::path DefaultFile(Row row)
{
    return ProgramDataDir() / "DefaultData" /
           (std::string(catalogue::DeviceRow(row).familyName) + ".Json");
}

// A missing or non-integer member fails here and skips the range checks. The fatal failure only
// ends this helper, so the caller's checks go on.
void ExpectIntIn(const Json::Value &obj, const char *key, int lo, int hi)
{
    SCOPED_TRACE(key);
    ASSERT_TRUE(obj.isObject());
    ASSERT_TRUE(obj[key].isInt()) << obj[key];
    EXPECT_GE(obj[key].asInt(), lo);
    EXPECT_LE(obj[key].asInt(), hi);
}

void ExpectBytes(const Json::Value &obj, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        ExpectIntIn(obj, key, 0, 255);
}

// The built-in effects of a family in "default_light.json".
Json::Value Effects(Row row)
{
    // Indexed by device number, not by row. jsoncpp gives a null value of size 0 for a missing
    // element, so a wrong number fails the size checks.
    const Json::Value lights =
        CJsonFileUtil().readjsonFile(ProgramDataDir() / "DefaultData" / "default_light.json");
    return lights["DefaultLightName"][catalogue::DeviceRow(row).deviceNumber];
}

// Loads the family's factory file as the current profile: a profile file
// that does not exist yet is created from it.
template <class Profile> void LoadFactory(Profile &p, Row row, const TempDir &dir)
{
    p.SetDefaultPath(DefaultFile(row));
    const fs::path path = dir / "new.Json";
    p.SetProfilePath(path);
    // A non-object result fails and names the factory file; the caller stops through
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(p.LoadProfile(path).isObject()) << DefaultFile(row);
    // Loading a profile that does not exist creates it with exactly the wrapped factory entry.
    EXPECT_EQ(ReadText(path), CJsonFileUtil::StyledText(ProfileWith(p.CurrentEntry())));
}

// "LightInfo" and "LightList" of every family.
void ExpectLighting(CBasicProfiledata &p, Row row)
{
    const Json::Value &entry = p.CurrentEntry();
    ExpectBytes(entry["LightInfo"], {"SelectItem", "Fx", "Red", "Green", "Blue", "ZZCCLedMode",
                                     "CustomGroup", "OldLedmode"});
    // Light and Speed range from 0 to 4, and MultiColor is a 0/1 flag.
    ExpectIntIn(entry["LightInfo"], "Light", 0, 4);
    ExpectIntIn(entry["LightInfo"], "Speed", 0, 4);
    ExpectIntIn(entry["LightInfo"], "MultiColor", 0, 1);
    const Json::Value effects = Effects(row);
    const LightInfoRecord light = p.GetLightInfo();
    // The selected item must index a built-in effect of the family that is marked visible.
    ASSERT_LT(light.selectItem, effects.size());
    EXPECT_EQ(effects[light.selectItem]["visible"].asInt(), 1);

    ASSERT_TRUE(entry["LightList"].isArray());
    // The light list has one zone per light on the family's catalogue page.
    EXPECT_EQ(p.GetLightList().size(), static_cast<size_t>(catalogue::Page(row).lightCount));
}

// "KeyList": one key per page position, each at its default.
std::vector<KeyListEntry> ExpectKeys(CBasicProfiledata &p, Row row)
{
    const std::vector<KeyListEntry> keys = p.GetKeyList();
    EXPECT_EQ(keys.size(), static_cast<size_t>(catalogue::Page(row).keyCount));
    const Json::Value list = p.CurrentEntry()["KeyList"];
    for (const Json::Value &key : list) {
        // Each assignment fits in three bytes and equals its default, so no key starts remapped.
        ExpectIntIn(key, "Assignment", 0, 0xFFFFFF);
        EXPECT_EQ(key["Assignment"], key["DefaultAssignment"]);
    }
    return keys;
}

std::uint32_t Default(const std::vector<KeyListEntry> &keys, size_t position)
{
    // A position past the end gives 0xFFFFFFFF, which fails every comparison with an expected
    // code.
    return position < keys.size() ? keys[position].defaultAssignment.Pack() : 0xFFFFFFFF;
}

} // namespace

TEST(DefaultData, MouseFactoryProfile)
{
    TempDir dir;
    CMouseProfiledata p;
    // LoadFactory's assertions only return from the helper, so the test checks for fatal failures
    // and stops itself.
    ASSERT_NO_FATAL_FAILURE(LoadFactory(p, kMouseRow, dir));
    ExpectLighting(p, kMouseRow);

    // The eleven page positions carry the mouse's own default functions.
    const std::vector<KeyListEntry> keys = ExpectKeys(p, kMouseRow);
    EXPECT_EQ(Default(keys, 0), 0x100100u);  // left button
    EXPECT_EQ(Default(keys, 7), 0x130300u);  // DPI loop
    EXPECT_EQ(Default(keys, 8), 0xA01B00u);  // GM key
    EXPECT_EQ(Default(keys, 9), 0x169001u);  // DPI shift
    EXPECT_EQ(Default(keys, 10), 0x147802u); // rapid fire

    const std::vector<DpiStageRecord> stages = p.GetDpiStages();
    ASSERT_EQ(stages.size(), 5u);
    std::set<std::tuple<int, int, int>> colours;
    const Json::Value stageList = p.CurrentEntry()["DPIStages"]["StageDPIs"];
    for (const Json::Value &s : stageList) {
        ExpectBytes(s, {"StageColorR", "StageColorG", "StageColorB"});
        ExpectIntIn(s, "StageActive", 0, 1);
        ExpectIntIn(s, "StageXY", 0, 1);
        ExpectIntIn(s, "StageDPIX", 0, 0xFFFF);
        ExpectIntIn(s, "StageDPIY", 0, 0xFFFF);
        colours.insert(
            {s["StageColorR"].asInt(), s["StageColorG"].asInt(), s["StageColorB"].asInt()});
    }
    // The set drops repeated colours, so five members means no two stages share red, green and
    // blue.
    EXPECT_EQ(colours.size(), 5u) << "every stage has its own colour";
    // The active stage is an index into the five stages.
    EXPECT_LT(p.GetActiveStage(), 5);
    EXPECT_GE(p.GetActiveStage(), 0);

    const Json::Value &entry = p.CurrentEntry();
    // Member names are spelled exactly as in the file.
    for (const char *key :
         {"DoubleClickTime", "MouseSpeed", "PointerPrecision", "ScorllPage", "WheelScorlllinse"})
        ExpectIntIn(entry["SystemStages"], key, 0, 0xFFFF);
    ExpectIntIn(entry["ReportStages"], "StageActive", 0, 3);
    // At least one system setting differs from a default-built record.
    EXPECT_NE(p.GetSystemSettings(), MouseSystemRecord{});

    const std::vector<CorrectEntry> correct = p.GetCorrectInfo();
    ASSERT_FALSE(correct.empty());
    for (const Json::Value &c : entry["CorrectInfo"]) {
        ExpectBytes(c, {"CorrectPixThresh", "CorrectMinSq", "CorrectSelect"});
        EXPECT_TRUE(c["CorrectName"].isString());
    }
}

TEST(DefaultData, KeyboardFactoryProfile)
{
    TempDir dir;
    CKeyboardProfiledata p;
    ASSERT_NO_FATAL_FAILURE(LoadFactory(p, kKeyboardRow, dir));
    ExpectLighting(p, kKeyboardRow);

    const Json::Value &entry = p.CurrentEntry();
    ExpectBytes(entry["AudioLightInfo"],
                {"BkColorR", "BkColorG", "BkColorB", "FgColorR", "FgColorG", "FgColorB"});
    // AudioMode ranges from 0 to 6; the two flags are 0 or 1.
    ExpectIntIn(entry["AudioLightInfo"], "AudioMode", 0, 6);
    ExpectIntIn(entry["AudioLightInfo"], "7ColorFlags", 0, 1);
    ExpectIntIn(entry["AudioLightInfo"], "ColorTypeFlags", 0, 1);

    // The 170 key positions carry the keyboard's default key codes.
    const std::vector<KeyListEntry> keys = ExpectKeys(p, kKeyboardRow);
    EXPECT_EQ(Default(keys, 0), 0x200029u);   // Esc
    EXPECT_EQ(Default(keys, 16), 0xA01B00u);  // GM
    EXPECT_EQ(Default(keys, 20), 0x309201u);  // Launch App2
    EXPECT_EQ(Default(keys, 43), 0x200014u);  // Q
    EXPECT_EQ(Default(keys, 84), 0x200200u);  // left Shift
    EXPECT_EQ(Default(keys, 110), 0xA00100u); // FN
    EXPECT_EQ(Default(keys, 118), 0x200058u); // Num Enter
    EXPECT_EQ(Default(keys, 124), 0xD0A205u); // M5
    EXPECT_EQ(Default(keys, 125), 0x208000u); // right Windows
    for (size_t position : {size_t{104}, size_t{126}, size_t{169}})
        EXPECT_EQ(Default(keys, position), 0x200000u) << position; // no key
    // Apart from the positions without a key, no two positions share a code.
    std::set<std::uint32_t> codes;
    // Positions 0 to 125 except 104 are checked; insert returns false on a code already seen.
    for (size_t i = 0; i < 126; ++i)
        if (i != 104)
            EXPECT_TRUE(codes.insert(Default(keys, i)).second) << "position " << i;

    for (const char *key : {"Repeat", "RepeatDelay", "Key6Flag", "PollingRate", "WFlag", "WinFlag"})
        ExpectIntIn(entry["SystemStages"], key, 0, 0xFFFF);
    // The group index selects one of the ten colour groups checked below.
    ExpectIntIn(entry["CustomLightMode"], "CustomLightModeGroupIndex", 0, 9);
    ASSERT_EQ(entry["CustomLightMode"]["LightColorInfo"].size(), 10u);
    for (const Json::Value &group : entry["CustomLightMode"]["LightColorInfo"]) {
        ASSERT_EQ(group.size(), 170u);
        for (const Json::Value &c : group)
            ExpectBytes(c, {"Red", "Green", "Blue", "Alpha"});
    }
    // Reading every group repairs nothing in a complete file.
    const Json::Value before = entry;
    // Each read asks for 170 colours, the group size in the file, so an unchanged entry afterwards
    // shows the reads changed nothing.
    for (int g = 0; g < 10; ++g)
        EXPECT_EQ(p.GetKeyColors(g, 170).size(), 170u);
    EXPECT_EQ(p.CurrentEntry(), before);
}

TEST(DefaultData, MousePadFactoryProfile)
{
    TempDir dir;
    CBasicProfiledata p;
    // The mousepad uses the base profile class, so lighting is all that is checked.
    ASSERT_NO_FATAL_FAILURE(LoadFactory(p, kMousePadRow, dir));
    ExpectLighting(p, kMousePadRow);
}

TEST(DefaultData, HeadsetFactoryProfile)
{
    TempDir dir;
    CHs6533Profiledata p;
    ASSERT_NO_FATAL_FAILURE(LoadFactory(p, kHeadsetRow, dir));
    ExpectLighting(p, kHeadsetRow);

    const Json::Value &entry = p.CurrentEntry();
    const Json::Value &settings = entry["SystemSetStages"];
    for (const char *key : {"MagicEnable", "MicInSelect", "MicMoniterSelect"})
        ExpectIntIn(settings, key, 0, 1);
    // MagicType and EqType start at 1; EqType's upper bound matches the twelve preset curves.
    ExpectIntIn(settings, "MagicType", 1, 4);
    ExpectIntIn(settings, "EqType", 1, 12);
    ExpectIntIn(settings, "CustomEqSeletIndex", 0, 19);
    ExpectIntIn(settings, "MicInValue", 0, 100);
    ExpectIntIn(settings, "MicMoniterValue", 0, 100);

    // Twelve preset curves of ten bands; reading them repairs nothing.
    ASSERT_EQ(entry["EQHzValueInfo"].size(), 13u);
    const Json::Value before = entry;
    // Presets are indices 1 to 12; element 0 is not checked.
    for (int preset = 1; preset <= 12; ++preset) {
        SCOPED_TRACE(preset);
        ASSERT_EQ(entry["EQHzValueInfo"][preset].size(), 10u);
        for (const Json::Value &band : entry["EQHzValueInfo"][preset])
            ExpectIntIn(band, "value", -20, 20);
        EXPECT_EQ(p.GetPresetBands(preset).size(), 10u);
    }
    // Preset 1's ten bands, each within the -20 to 20 range.
    EXPECT_EQ(p.GetPresetBands(1), (std::vector<std::int32_t>{7, 11, 2, -3, -1, 4, 9, 12, 9, 5}));
    EXPECT_EQ(p.CurrentEntry(), before);

    // The factory file has no custom equaliser curves or names.
    EXPECT_EQ(entry["CustomEQNameInfo"], Json::Value(Json::arrayValue));
    EXPECT_EQ(entry["CustomEQHzValueInfo"], Json::Value(Json::arrayValue));
}

TEST(DefaultData, DefaultLightListsOfEveryFamily)
{
    const Json::Value lights =
        CJsonFileUtil().readjsonFile(ProgramDataDir() / "DefaultData" / "default_light.json");
    ASSERT_TRUE(lights.isObject());
    // Effects the lighting threads run: mouse 0-9, keyboard 0-30 (1-30
    // built in), mousepad and headset 0-8.
    const std::pair<Row, unsigned> sizes[] = {
        {kMouseRow, 10}, {kKeyboardRow, 31}, {kMousePadRow, 9}, {kHeadsetRow, 9}};
    // One element per device number, four in all, in both lists.
    ASSERT_EQ(lights["DefaultLightName"].size(), 4u);
    ASSERT_EQ(lights["AreaLightName"].size(), 4u);
    for (const auto &[row, size] : sizes) {
        SCOPED_TRACE(catalogue::DeviceRow(row).familyName);
        const Json::Value &effects = Effects(row);
        ASSERT_EQ(effects.size(), size);
        for (const Json::Value &effect : effects) {
            // Each effect needs a non-empty name, a visible flag and a byte value.
            EXPECT_TRUE(effect["LightName"].isString() && !effect["LightName"].asString().empty());
            ExpectIntIn(effect, "visible", 0, 1);
            ExpectIntIn(effect, "value", 0, 255);
        }
        // Area names are indexed by device number, like the effects.
        const Json::Value &areas = lights["AreaLightName"][catalogue::DeviceRow(row).deviceNumber];
        ASSERT_TRUE(areas.isArray());
        for (const Json::Value &area : areas)
            EXPECT_TRUE(area["LightName"].isString());
    }
}

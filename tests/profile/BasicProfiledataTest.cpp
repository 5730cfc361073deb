/*
 * Tests CBasicProfiledata, which loads the first element of a profile file's "Device" array as its
 * current entry and falls back to a factory default file. It edits that entry through typed
 * records for light info, audio light, light list, key list and custom effects. A save merges the
 * entry into whatever the file holds at that moment. Before each test, the fixture writes the
 * factory file and points the profile at a file in a temporary folder. A secondary entry loads and
 * saves apart from the current one. Saves can be held and released, and damaged files are set
 * aside under a ".bad-" name.
 */
#include "profile/BasicProfiledata.h"

#include "ProfileFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace profiletest;
namespace fs = std::filesystem;

namespace {

// The factory entry that the tests compare loaded entries against; 1048832 is 0x100100.
const char *kDefaultEntry = R"({
    "LightInfo": {"SelectItem": 3, "Light": 4, "Speed": 2, "Fx": 1, "MultiColor": 0,
                  "Red": 255, "Green": 128, "Blue": 0, "ZZCCLedMode": 0, "CustomGroup": 0,
                  "OldLedmode": 0},
    "KeyList": [{"Assignment": 1048832, "DefaultAssignment": 1048832}]
})";

class BasicProfile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_default = Parse(kDefaultEntry);
        // The factory file holds m_default wrapped as a profile by ProfileWith, the same text a
        // missing profile file is created with.
        WriteText(m_dir / "factory.Json", CJsonFileUtil::StyledText(ProfileWith(m_default)));
        m_profile.SetDefaultPath(m_dir / "factory.Json");
        // The stem of this name is what a damaged file's rebuilt profilename and profileUUID are
        // checked against.
        m_path = m_dir / "2024_02_28_09_13_43_007.Json";
        m_profile.SetProfilePath(m_path);
    }

    TempDir m_dir;
    CBasicProfiledata m_profile;
    Json::Value m_default;
    fs::path m_path;
};

} // namespace

TEST_F(BasicProfile, MissingOrEntrylessFilesGetTheDefaultEntryAndKeepTheirMembers)
{
    // Each case: the file's text before loading (empty: no file) and the
    // file expected after the next save, without its "Device" member. Loading
    // only creates a missing file; a file that is there is rewritten when the
    // profile is saved, a damaged one after it was set aside.
    struct Case
    {
        const char *name;
        const char *before;
        const char *keptMembers;
        bool damaged;
    };
    // A file that is not a readable object keeps no members, so its rewrite carries only a name
    // and UUID built from the file's stem.
    const std::string stem = m_path.stem().string();
    const std::string named =
        R"({"profilename": ")" + stem + R"(", "profileUUID": ")" + stem + R"("})";
    // Files that parse as objects keep every member except "Device". The broken text and the
    // top-level array count as damaged and are set aside.
    const Case cases[] = {
        {"missing file", "", "{}", false},
        {"broken file", "{ \"Device\": [", named.c_str(), true},
        {"empty Device array", R"({"profilename": "Game", "profileUUID": "u1", "Device": []})",
         R"({"profilename": "Game", "profileUUID": "u1"})", false},
        {"null entry", R"({"profilename": "Game", "Device": [null]})", R"({"profilename": "Game"})",
         false},
        {"Device of the wrong type", R"({"profilename": "Game", "Device": {"0": 1}})",
         R"({"profilename": "Game"})", false},
        {"entry of the wrong type", R"({"Device": [7], "x": [1]})", R"({"x": [1]})", false},
        {"file is an array", R"([1, 2])", named.c_str(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a folder holding only the factory file, so files from an earlier
        // case are not counted.
        fs::remove_all(m_dir.path());
        fs::create_directories(m_dir.path());
        WriteText(m_dir / "factory.Json", CJsonFileUtil::StyledText(ProfileWith(m_default)));
        if (*c.before != '\0')
            WriteText(m_path, c.before);

        // Whatever the file held, loading yields the factory entry and makes it current.
        EXPECT_EQ(m_profile.LoadProfile(m_path), m_default);
        EXPECT_EQ(m_profile.CurrentEntry(), m_default);
        Json::Value expected = Parse(c.keptMembers);
        // After the save, the kept members carry the default entry as Device element 0, replacing
        // an empty, null or mistyped Device.
        expected["Device"][0] = m_default;
        // Only a missing file is written at load time; an existing file keeps its exact text until
        // the save.
        if (*c.before == '\0')
            EXPECT_EQ(ReadText(m_path), CJsonFileUtil::StyledText(ProfileWith(m_default)));
        else
            EXPECT_EQ(ReadText(m_path), c.before);

        m_profile.SaveProfile();
        EXPECT_EQ(ReadText(m_path), CJsonFileUtil::StyledText(expected));
        int asides = 0;
        for (const auto &entry : fs::directory_iterator(m_dir.path())) {
            // rfind at position 0 matches only at the start, so this counts files named as the
            // profile file followed by ".bad-".
            if (entry.path().filename().string().rfind(m_path.filename().string() + ".bad-", 0) ==
                0) {
                ++asides;
                // A set-aside file holds the damaged text unchanged.
                EXPECT_EQ(ReadText(entry.path()), c.before);
            }
        }
        // Exactly one set-aside copy for a damaged file, and none otherwise.
        EXPECT_EQ(asides, c.damaged ? 1 : 0);
        m_profile.TakeNotices();
    }
}

TEST_F(BasicProfile, AnExistingEntryIsLoadedWithoutRewritingTheFile)
{
    // Comparing the exact text, comment and spacing included, shows the file was not rewritten by
    // the load.
    const std::string text = "// written by hand\n{\"Device\": [{\"LightInfo\": {\"Red\": 9}}]}";
    WriteText(m_path, text);
    const Json::Value entry = m_profile.LoadProfile(m_path);
    EXPECT_EQ(entry["LightInfo"]["Red"].asInt(), 9);
    EXPECT_EQ(ReadText(m_path), text);
}

TEST_F(BasicProfile, NoDefaultEntryLeavesAMissingFileUncreated)
{
    m_profile.SetDefaultPath(m_dir / "no-such-factory.Json");
    // Without a readable factory file, a missing profile loads as a null entry.
    EXPECT_TRUE(m_profile.LoadProfile(m_path).isNull());
    EXPECT_FALSE(fs::exists(m_path));
    // Saving a null entry must not create or clobber the file either.
    m_profile.SaveProfile();
    EXPECT_FALSE(fs::exists(m_path));
}

TEST_F(BasicProfile, SaveProfileKeepsMembersAddedMeanwhile)
{
    // An empty Device array makes the load fall back to the factory entry, so there is an entry to
    // save.
    WriteText(m_path, R"({"profilename": "Game", "profileUUID": "u1", "Device": []})");
    m_profile.LoadProfile(m_path);

    // Someone renames the profile and adds a member while it is loaded.
    Json::Value onDisk = Parse(ReadText(m_path));
    onDisk["profilename"] = "Renamed";
    onDisk["extra"] = 5;
    WriteText(m_path, CJsonFileUtil::StyledText(onDisk));

    LightInfoRecord light = m_profile.GetLightInfo();
    light.red = 1;
    m_profile.SetLightInfo(light);
    m_profile.SaveProfile();

    // The file as the other writer left it, with the edited entry as Device element 0.
    Json::Value expected = onDisk;
    expected["Device"][0] = m_profile.CurrentEntry();
    EXPECT_EQ(ReadText(m_path), CJsonFileUtil::StyledText(expected));
    EXPECT_EQ(expected["Device"][0]["LightInfo"]["Red"].asInt(), 1);
}

// A held save is made ready beside the file while the device takes the
// change; what finally reaches the file is the newest entry merged into the
// newest file, or nothing when the saves are dropped, and no temporary file
// stays either way.
TEST_F(BasicProfile, AHeldSaveWritesTheNewestEntryIntoTheNewestFileOrNothing)
{
    // What happens between a held save being prepared and its release.
    enum class After { kNothing, kEntryChanged, kFileChanged, kDropped };
    const struct
    {
        const char *name;
        After after;
    } cases[] = {
        {"nothing changes", After::kNothing},
        {"the entry changes again", After::kEntryChanged},
        {"another writer changes the file", After::kFileChanged},
        {"the device refuses: saves dropped", After::kDropped},
    };
    // Counts files whose name contains ".tmp-", where a held save is prepared.
    const auto temporaries = [this] {
        int count = 0;
        for (const auto &e : fs::directory_iterator(m_dir.path()))
            count += e.path().filename().string().find(".tmp-") != std::string::npos;
        return count;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(m_path, R"({"profilename": "Game", "profileUUID": "u1", "Device": []})");
        const std::string before = ReadText(m_path);
        CBasicProfiledata profile;
        profile.SetDefaultPath(m_dir / "factory.Json");
        profile.SetProfilePath(m_path);
        profile.LoadProfile(m_path);
        // While saves are held, SaveProfile prepares its result in a temporary file and leaves the
        // profile file as it was.
        profile.HoldSaves();
        LightInfoRecord light = profile.GetLightInfo();
        light.red = 1;
        profile.SetLightInfo(light);
        profile.SaveProfile();
        // The preparation has read the file once its temporary file is there.
        for (int i = 0; i < 10000 && temporaries() == 0; ++i)
            usleep(1000);
        ASSERT_EQ(temporaries(), 1) << "no save made ready";
        EXPECT_EQ(ReadText(m_path), before);

        Json::Value expected = Parse(before);
        if (c.after == After::kEntryChanged) {
            light.red = 2;
            profile.SetLightInfo(light);
        } else if (c.after == After::kFileChanged) {
            expected["profilename"] = "Renamed";
            WriteText(m_path, CJsonFileUtil::StyledText(expected));
        } else if (c.after == After::kDropped) {
            // Called on the class rather than on this profile.
            CBasicProfiledata::DropHeldSaves();
        }
        // In the changed cases, the release must use the newest entry or file rather than the
        // prepared temporary.
        profile.ReleaseSaves();

        if (c.after == After::kDropped) {
            EXPECT_EQ(ReadText(m_path), before);
        } else {
            expected["Device"][0] = profile.CurrentEntry();
            EXPECT_EQ(ReadText(m_path), CJsonFileUtil::StyledText(expected));
            // Red is 2 only when the entry changed after preparation, showing the release wrote
            // the newest entry.
            EXPECT_EQ(expected["Device"][0]["LightInfo"]["Red"].asInt(),
                      c.after == After::kEntryChanged ? 2 : 1);
        }
        EXPECT_EQ(temporaries(), 0);
    }
}

TEST_F(BasicProfile, SecondaryEntryIsEditedAndSavedApartFromTheCurrentOne)
{
    const fs::path other = m_dir / "other.Json";
    // 7340288 is 0x700100, whose top byte 0x70 the reader reports as the key's type.
    WriteText(other,
              CJsonFileUtil::StyledText(ProfileWith(Parse(
                  R"({"KeyList": [{"Assignment": 7340288, "DefaultAssignment": 1048832}]})"))));
    m_profile.LoadProfile(m_path);
    m_profile.LoadSecondaryProfile(other);

    std::vector<KeyListEntry> keys = m_profile.GetSecondaryKeyList();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].current.type, 0x70); // a macro key
    // Restoring the default gives 0x100100, the factory assignment.
    keys[0].current = keys[0].defaultAssignment;
    m_profile.SetSecondaryKeyList(keys);
    m_profile.SaveSecondaryProfile(other);

    EXPECT_EQ(Parse(ReadText(other))["Device"][0]["KeyList"][0]["Assignment"].asInt(), 0x100100);
    // Saving the secondary entry leaves the current entry at the factory default, whose key type
    // is 0x10.
    EXPECT_EQ(m_profile.CurrentEntry(), m_default);
    EXPECT_EQ(m_profile.GetKeyList()[0].current.type, 0x10);
}

TEST_F(BasicProfile, LightInfoReadsFlagsAndTruncatesToBytes)
{
    // Each member tests one conversion: 300 keeps its low byte 44, -1 wraps to 255, 3.9 truncates
    // to 3, true reads 1, and MultiColor 5 becomes the flag 1.
    LoadEntryText(m_profile, m_dir, R"({"LightInfo": {"SelectItem": 300, "Light": -1,
        "MultiColor": 5, "Red": 7, "Green": 3.9, "Blue": true, "Speed": "2", "Fx": [1],
        "ZZCCLedMode": {"a": 1}, "OldLedmode": 4}})");
    const LightInfoRecord r = m_profile.GetLightInfo();
    EXPECT_EQ(r.selectItem, 300 & 0xFF);
    EXPECT_EQ(r.light, 255);
    EXPECT_EQ(r.multiColor, 1);
    EXPECT_EQ(r.red, 7);
    EXPECT_EQ(r.green, 3);
    EXPECT_EQ(r.blue, 1);
    // Members of the wrong type read as absent.
    EXPECT_EQ(r.speed, 0);
    EXPECT_EQ(r.fx, 0);
    EXPECT_EQ(r.zzccLedMode, 0);
    // CustomGroup is absent and reads 0, like the mistyped members.
    EXPECT_EQ(r.customGroup, 0);
    EXPECT_EQ(r.oldLedMode, 4);
}

TEST_F(BasicProfile, ReadersKeepTheirLastRecordWhenTheSectionIsMissing)
{
    // The first load gives each reader a record to keep.
    LoadEntryText(m_profile, m_dir,
                  R"({"LightInfo": {"Red": 10}, "AudioLightInfo": {"AudioMode": 2},
                      "LightList": [{"red": 1}]})");
    const LightInfoRecord light = m_profile.GetLightInfo();
    const AudioLightRecord audio = m_profile.GetAudioLightInfo();
    ASSERT_EQ(m_profile.GetLightList().size(), 1u);

    // One entry lacks the sections and the other has them with the wrong types; in both, the light
    // and audio records stay as last read.
    for (const char *entry : {R"({"x": 1})", R"({"LightInfo": "red", "AudioLightInfo": [],
                                               "LightList": {"0": {}}})"}) {
        SCOPED_TRACE(entry);
        LoadEntryText(m_profile, m_dir, entry);
        EXPECT_EQ(m_profile.GetLightInfo(), light);
        EXPECT_EQ(m_profile.GetAudioLightInfo(), audio);
        // The light list is rebuilt at every read: no section, no zones.
        EXPECT_TRUE(m_profile.GetLightList().empty());
    }
}

TEST_F(BasicProfile, WritersReplaceTheSectionWithIntegerMembers)
{
    // A stale member and a non-object AudioLightInfo are both replaced whole by the writers.
    LoadEntryText(m_profile, m_dir, R"({"LightInfo": {"Stale": 1}, "AudioLightInfo": 3})");
    LightInfoRecord light;
    light.selectItem = 12;
    light.multiColor = 9;
    light.device[0] = 77; // never stored
    m_profile.SetLightInfo(light);
    AudioLightRecord audio;
    audio.fgRed = 200;
    audio.sevenColor = 1;
    m_profile.SetAudioLightInfo(audio);

    // Every field is written, zeros included. MultiColor 9 is stored as the flag 1, and Stale is
    // gone.
    EXPECT_EQ(m_profile.CurrentEntry()["LightInfo"],
              Parse(R"({"SelectItem": 12, "Light": 0, "Speed": 0, "Fx": 0, "MultiColor": 1,
                        "Red": 0, "Green": 0, "Blue": 0, "ZZCCLedMode": 0, "CustomGroup": 0,
                        "OldLedmode": 0})"));
    // sevenColor is stored as 7ColorFlags, and colorType 0 as ColorTypeFlags 0.
    EXPECT_EQ(m_profile.CurrentEntry()["AudioLightInfo"],
              Parse(R"({"AudioMode": 0, "BkColorR": 0, "BkColorG": 0, "BkColorB": 0,
                        "FgColorR": 200, "FgColorG": 0, "FgColorB": 0, "7ColorFlags": 1,
                        "ColorTypeFlags": 0})"));
    // Reading back always reports the colour type as 1.
    AudioLightRecord back = m_profile.GetAudioLightInfo();
    EXPECT_EQ(back.colorType, 1);
    // With colorType cleared, the read-back record equals the one written.
    back.colorType = 0;
    EXPECT_EQ(back, audio);
}

TEST_F(BasicProfile, LightListGivesAbsentZonesForNullElements)
{
    // LEDMultiColor 2 reads as the flag 1, and blue 258 keeps its low byte 2.
    LoadEntryText(m_profile, m_dir, R"({"LightList": [
        {"LEDREGMode": 2, "LEDBrightness": 4, "LEDSpeed": 3, "LEDMultiColor": 2,
         "LEDDirection": 1, "red": 1, "green": 2, "blue": 258},
        null,
        "not a zone"]})");
    const std::vector<LightListEntry> zones = m_profile.GetLightList();
    // The null and non-object elements still take slots, so positions keep matching zones; they
    // read as default-built zones, unlike the first, whose present is 1.
    ASSERT_EQ(zones.size(), 3u);
    LightListEntry first;
    first.mode = 2;
    first.brightness = 4;
    first.speed = 3;
    first.multiColor = 1;
    first.direction = 1;
    first.red = 1;
    first.green = 2;
    first.blue = 2;
    first.present = 1;
    EXPECT_EQ(zones[0], first);
    EXPECT_EQ(zones[1], LightListEntry{});
    EXPECT_EQ(zones[2], LightListEntry{});
}

TEST_F(BasicProfile, KeyListUnpacksAndPacksAssignments)
{
    // 131844 is 0x020304 and 1048832 is 0x100100. 4278190080 is 0xFF000000, with all its bits
    // above the three bytes.
    LoadEntryText(m_profile, m_dir, R"({"KeyList": [
        {"Assignment": 131844, "DefaultAssignment": 1048832},
        {"Assignment": "x", "DefaultAssignment": 4278190080},
        5,
        {"Assignment": 2097156, "DefaultAssignment": 2097156}]})");
    const std::vector<KeyListEntry> keys = m_profile.GetKeyList();
    ASSERT_EQ(keys.size(), 4u);
    // The first field is the key's position in the list; the other three are the assignment's
    // bytes from high to low.
    EXPECT_EQ(keys[0].current, (KeyAssignment{0, 2, 3, 4}));
    EXPECT_EQ(keys[0].defaultAssignment, (KeyAssignment{0, 0x10, 0x01, 0}));
    // Wrong types read as 0; bits above the three bytes are ignored.
    EXPECT_EQ(keys[1].current, (KeyAssignment{1, 0, 0, 0}));
    EXPECT_EQ(keys[1].defaultAssignment, (KeyAssignment{1, 0, 0, 0}));
    // The bare 5 still yields an entry, with its position 2 as keyIndex.
    EXPECT_EQ(keys[2].current, (KeyAssignment{2, 0, 0, 0}));
    EXPECT_EQ(keys[3].current.keyIndex, 3);

    // Writing the first two entries back: the first keeps its number, the
    // second gains one; the rest of the list and every default stay.
    std::vector<KeyListEntry> edited(keys.begin(), keys.begin() + 2);
    edited[1].current = {1, 0x20, 0x01, 0x06}; // Ctrl+C
    m_profile.SetKeyList(edited);
    const Json::Value list = m_profile.CurrentEntry()["KeyList"];
    EXPECT_EQ(list[0], Parse(R"({"Assignment": 131844, "DefaultAssignment": 1048832})"));
    // {0x20, 0x01, 0x06} packs to 0x200106, which is 2097414. Only Assignment is written, so the
    // default keeps 4278190080.
    EXPECT_EQ(list[1], Parse(R"({"Assignment": 2097414, "DefaultAssignment": 4278190080})"));
    EXPECT_EQ(list[2], Json::Value(5));
    EXPECT_EQ(list[3], Parse(R"({"Assignment": 2097156, "DefaultAssignment": 2097156})"));
    // Pack leaves out keyIndex, so Unpack takes the position as its second argument.
    EXPECT_EQ(KeyAssignment::Unpack(edited[1].current.Pack(), 1), edited[1].current);
}

TEST_F(BasicProfile, CustomEffectsComeFromTheDeviceFolderByPlainName)
{
    // The light configuration lists the mouse's custom lights in element 1
    // (its device number); the mouse has ten built-in effects.
    const fs::path folder = m_dir / "mouse";
    fs::create_directory(folder);
    // After "Pulse", each custom light tests one case: a missing file, a parent path, an absolute
    // path, a subfolder, dots and a non-string Guid.
    WriteText(folder / "zelto_light.config", R"({"LightInfo": [
        [{"LightName": "keyboard light", "Guid": "kb"}],
        [{"LightName": "Pulse", "Guid": "2024_01_01_00_00_00_001"},
         {"LightName": "Gone", "Guid": "2024_01_01_00_00_00_002"},
         {"LightName": "Up", "Guid": "../escape"},
         {"LightName": "Abs", "Guid": "/tmp/escape"},
         {"LightName": "Sub", "Guid": "sub/escape"},
         {"LightName": "Dots", "Guid": ".."},
         {"LightName": "Number", "Guid": 5}]]})");
    WriteText(folder / "2024_01_01_00_00_00_001.light", R"({"LEDEffectList": [
        {"LEDREGMode": 2, "LEDDirection": 1, "LEDBrightness": 4, "LEDSpeed": 3,
         "LEDMultiColor": 1, "red": 255, "green": 256, "blue": 3, "Time": 1500,
         "Cyle": 4294967295}]})");
    WriteText(m_dir / "escape.light", R"({"LEDEffectList": [{"LEDREGMode": 1}]})");
    // A plain file named sub, so "sub/escape" cannot name a file inside the folder.
    WriteText(folder / "sub", "");

    m_profile.SetLightDeviceNumber(1);
    // With ten built-in effects, selectItem 10 is custom light 0, "Pulse"; 11 is "Gone", and so
    // on.
    m_profile.SetBuiltInLightCount(10);
    m_profile.LoadLightConfig(folder / "zelto_light.config");
    EXPECT_EQ(m_profile.GetLightConfigPath(), folder / "zelto_light.config");

    // The working directory plays no part.
    const fs::path cwd = fs::current_path();
    // Moving into m_dir shows that effect files are looked up in the configuration's folder, not
    // relative to the working directory.
    fs::current_path(m_dir.path());

    LightInfoRecord light;
    const auto effectsFor = [&](int selectItem) {
        light.selectItem = static_cast<std::uint8_t>(selectItem);
        m_profile.SetLightInfo(light);
        return m_profile.GetCustomEffects();
    };
    const std::vector<LightEffectStep> steps = effectsFor(10);
    ASSERT_EQ(steps.size(), 1u);
    LightEffectStep expected;
    expected.mode = 2;
    expected.direction = 1;
    expected.brightness = 4;
    expected.speed = 3;
    expected.multiColor = 1;
    expected.red = 255;
    expected.green = 0;
    expected.blue = 3;
    expected.time = 1500;
    // Green 256 keeps its low byte 0, and Cyle 4294967295 reads as -1 in 32 bits.
    expected.cyle = -1;
    EXPECT_EQ(steps[0], expected);

    // A built-in effect, a missing file, names that are not plain file
    // names, a "Guid" of the wrong type and a light past the list: no steps.
    for (int selectItem : {3, 11, 12, 13, 14, 15, 16, 17}) {
        SCOPED_TRACE(selectItem);
        EXPECT_TRUE(effectsFor(selectItem).empty());
    }
    fs::current_path(cwd);

    // Without a light configuration there is nothing to play.
    m_profile.LoadLightConfig(folder / "missing.config");
    EXPECT_TRUE(effectsFor(10).empty());
}

// Profiles edited by hand or written by other versions may hold any JSON in
// any place. JsonCpp throws when a value of the wrong type is converted or
// indexed; the profile objects must read such members as absent and write
// over them, never throw.

#include "profile/Hs6533Profiledata.h"
#include "profile/KeyboardProfiledata.h"
#include "profile/MouseProfiledata.h"

#include "ProfileFixture.h"

#include <gtest/gtest.h>

using namespace profiletest;

namespace {

// Section names from every family. Each family therefore meets foreign sections as well as its
// own, all holding the same wrong value.
const char *kSections[] = {
    "LightInfo",     "AudioLightInfo",   "LightList",          "KeyList",         "DPIStages",
    "SystemStages",  "ReportStages",     "CorrectInfo",        "CustomLightMode", "SystemSetStages",
    "EQHzValueInfo", "CustomEQNameInfo", "CustomEQHzValueInfo"};

// Values a section or a member may hold instead of the expected one.
const char *kWrongValues[] = {
    R"("text")",
    "-7",
    "1e300",
    "true",
    R"([1, "x", null, {}, [[2]]])",
    R"({"StageActive": "x", "StageDPIs": {"0": 1}, "LightColorInfo": [5, "x", [1, "y"]],
        "CustomLightModeGroupIndex": [], "Red": {}, "Name": 3})",
};

// Entries that put every wrong value into every section.
std::vector<std::string> MalformedEntries()
{
    // The first entry is "{}", which has no sections at all. The others look like {"LightInfo":
    // -7, "AudioLightInfo": -7, ...}, with one wrong value throughout.
    std::vector<std::string> entries = {"{}"};
    for (const char *value : kWrongValues) {
        std::string entry = "{";
        for (const char *section : kSections)
            entry += std::string(entry.size() > 1 ? ", " : "") + "\"" + section + "\": " + value;
        entries.push_back(entry + "}");
    }
    return entries;
}

// The results are thrown away. Only the fact that these base-class readers and writers do not
// throw is being checked.
void ExerciseBase(CBasicProfiledata &p)
{
    p.GetLightInfo();
    p.GetAudioLightInfo();
    p.GetLightList();
    p.GetKeyList();
    p.GetCustomEffects();
    p.SetKeyList(std::vector<KeyListEntry>(3));
    p.SetLightInfo(LightInfoRecord{});
    p.SetAudioLightInfo(AudioLightRecord{});
}

} // namespace

TEST(MalformedProfile, EveryReaderAndWriterOfEveryFamilyCopes)
{
    TempDir dir;
    for (const std::string &entry : MalformedEntries()) {
        SCOPED_TRACE(entry);
        // Each family gets a fresh object that loads the same current.Json. Each save overwrites
        // what the previous family wrote.
        EXPECT_NO_THROW({
            CMouseProfiledata mouse;
            LoadEntryText(mouse, dir, entry);
            mouse.GetDpiStages();
            mouse.GetSystemSettings();
            mouse.GetCorrectInfo();
            mouse.SetDpiStages(std::vector<DpiStageRecord>(2));
            mouse.SetActiveStage(1);
            mouse.SetSystemSettings(MouseSystemRecord{});
            ExerciseBase(mouse);
            mouse.SaveProfile();
            EXPECT_EQ(mouse.GetDpiStages().size(), 2u);
        });
        // Whatever LightColorInfo holds, reading group 2 must still give five keys.
        EXPECT_NO_THROW({
            CKeyboardProfiledata keyboard;
            LoadEntryText(keyboard, dir, entry);
            keyboard.GetSystemSettings();
            keyboard.GetCustomGroupIndex();
            EXPECT_EQ(keyboard.GetKeyColors(2, 5).size(), 5u);
            keyboard.SetKeyColors(std::vector<KeyColor>(3), 1);
            keyboard.SetCustomGroupIndex(1);
            keyboard.SetSystemSettings(KeyboardSystemRecord{});
            ExerciseBase(keyboard);
            keyboard.SaveProfile();
        });
        // The headset runs last, so its save is the file checked below. Preset and custom reads
        // must give ten bands each, even though one writer is given twelve.
        EXPECT_NO_THROW({
            CHs6533Profiledata headset;
            LoadEntryText(headset, dir, entry);
            headset.GetSystemSettings();
            EXPECT_EQ(headset.GetPresetBands(3).size(), 10u);
            EXPECT_EQ(headset.GetCustomBands(1).size(), 10u);
            headset.GetCustomNames();
            headset.SetPresetBands(4, std::vector<std::int32_t>(10, 1));
            headset.SetCustomBands(0, std::vector<std::int32_t>(12, 1));
            headset.SetCustomNames({"a"});
            headset.SetSystemSettings(HeadsetSystemRecord{});
            ExerciseBase(headset);
            headset.SaveProfile();
        });
        // Whatever was there, the file now holds what the writers wrote.
        const Json::Value saved = Parse(ReadText(dir / "current.Json"));
        // The name "a" from SetCustomNames shows that the wrong value in CustomEQNameInfo was
        // written over.
        EXPECT_EQ(saved["Device"][0]["CustomEQNameInfo"][0]["Name"].asString(), "a");
    }
}

// Light configurations point at effect files by Guid. Every configuration of the wrong shape must
// give no custom effects.
TEST(MalformedProfile, LightConfigurationsAndEffectFilesOfTheWrongShape)
{
    TempDir dir;
    // One effect file holds a list whose elements all have the wrong shape. The other holds an
    // object where a list is expected.
    WriteText(dir / "effect.light", R"({"LEDEffectList": [5, "x", null, {"red": "1"}]})");
    WriteText(dir / "object.light", R"({"LEDEffectList": {"0": {"red": 1}}})");
    // The shapes tested are: a bare array, a number, a flat list, wrong elements inside a group, a
    // Guid held as an array, and a Guid pointing at the object-shaped file.
    const char *configs[] = {
        R"([1, 2])",
        R"({"LightInfo": 5})",
        R"({"LightInfo": [5]})",
        R"({"LightInfo": [[5, "x"]]})",
        R"({"LightInfo": [[{"Guid": ["effect"]}]]})",
        R"({"LightInfo": [[{"Guid": "object"}]]})",
    };
    for (const char *config : configs) {
        SCOPED_TRACE(config);
        // The same config path is rewritten for each case, and a new profile object loads it.
        WriteText(dir / "zelto_light.config", config);
        CBasicProfiledata p;
        p.LoadLightConfig(dir / "zelto_light.config");
        EXPECT_TRUE(p.GetCustomEffects().empty());
    }
    // The well-formed configuration points at the list of four wrong-shaped elements. This gives
    // four steps, and each step reads as a default one.
    WriteText(dir / "zelto_light.config", R"({"LightInfo": [[{"Guid": "effect"}]]})");
    CBasicProfiledata p;
    p.LoadLightConfig(dir / "zelto_light.config");
    const std::vector<LightEffectStep> steps = p.GetCustomEffects();
    ASSERT_EQ(steps.size(), 4u);
    for (const LightEffectStep &step : steps)
        EXPECT_EQ(step, LightEffectStep{});
}

/*
 * Tests the mouse profile object. It covers DPI stages and the active stage, system settings taken
 * from both SystemStages and ReportStages, and the surface correction list. Entries are loaded
 * through LoadEntryText, and the checks look at the getters, at CurrentEntry and at the bytes of
 * the saved file. StagesText builds a DPIStages section with a chosen number of stages and a
 * chosen active index.
 */
#include "profile/MouseProfiledata.h"

#include "ProfileFixture.h"

#include <gtest/gtest.h>

using namespace profiletest;

namespace {

// A "DPIStages" section with n stages; stage i has X position 10 (i + 1).
std::string StagesText(int n, int active)
{
    // For example, StagesText(2, 1) gives StageActive 1 and two stages, with StageDPIX values of
    // 10 and 20.
    std::string text =
        R"({"DPIStages": {"StageActive": )" + std::to_string(active) + R"(, "StageDPIs": [)";
    for (int i = 0; i < n; ++i) {
        // A comma goes before every stage except the first.
        text += (i > 0 ? ", " : "") +
                std::string(R"({"StageActive": 1, "StageXY": 0, "StageDPIX": )") +
                std::to_string(10 * (i + 1)) + R"(, "StageDPIY": 0, "StageColorR": 255})";
    }
    return text + "]}}";
}

} // namespace

TEST(MouseProfile, DpiStagesComeFromTheProfileJustRead)
{
    TempDir dir;
    CMouseProfiledata p;
    LoadEntryText(p, dir, StagesText(5, 4));
    ASSERT_EQ(p.GetDpiStages().size(), 5u);
    EXPECT_EQ(p.GetActiveStage(), 4);

    // A three-stage profile gives three stages: nothing of the five-stage
    // profile is carried over to be sent to the mouse.
    LoadEntryText(p, dir, StagesText(3, 1));
    // The third stage has an X of 10 × (2 + 1) = 30, which shows the value came from the
    // three-stage load.
    const std::vector<DpiStageRecord> stages = p.GetDpiStages();
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[2].x, 30);
    EXPECT_EQ(p.GetActiveStage(), 1);

    // An entry without the section keeps the stages last read.
    LoadEntryText(p, dir, R"({"DPIStages": [1, 2]})");
    EXPECT_EQ(p.GetDpiStages(), stages);
    EXPECT_EQ(p.GetActiveStage(), 1);
}

TEST(MouseProfile, DpiStageFieldsKeepTheirWidths)
{
    TempDir dir;
    CMouseProfiledata p;
    // The expected record below shows how each value is read. StageActive 257 reads as 1, and
    // 70000 reads as 70000 & 0xFFFF = 4464. The string "3" reads as 0, and the null stage reads as
    // a default record. With no top-level StageActive, the active stage reads as 0.
    LoadEntryText(p, dir, R"({"DPIStages": {"StageDPIs": [
        {"StageActive": 257, "StageXY": 1, "StageDPIX": 26000, "StageDPIY": 70000,
         "StageColorR": 1, "StageColorG": 2, "StageColorB": "3"},
        null]}})");
    const std::vector<DpiStageRecord> stages = p.GetDpiStages();
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0], (DpiStageRecord{1, 1, 26000, 70000 & 0xFFFF, 1, 2, 0}));
    EXPECT_EQ(stages[1], DpiStageRecord{});
    EXPECT_EQ(p.GetActiveStage(), 0);
}

TEST(MouseProfile, SetDpiStagesWritesOnlyTheGivenStages)
{
    TempDir dir;
    CMouseProfiledata p;
    LoadEntryText(p, dir, StagesText(4, 3));
    const Json::Value before = p.CurrentEntry()["DPIStages"];

    // Two stages are written into a four-stage section. Stages 2 and 3 and the active index of 3
    // must stay exactly as they were.
    const std::vector<DpiStageRecord> two = {{1, 1, 100, 200, 9, 8, 7}, {0, 0, 5, 6, 0, 0, 255}};
    p.SetDpiStages(two);
    const Json::Value after = p.CurrentEntry()["DPIStages"];
    EXPECT_EQ(after["StageDPIs"][0],
              Parse(R"({"StageActive": 1, "StageXY": 1, "StageDPIX": 100, "StageDPIY": 200,
                        "StageColorR": 9, "StageColorG": 8, "StageColorB": 7})"));
    EXPECT_EQ(after["StageDPIs"][1]["StageColorB"].asInt(), 255);
    EXPECT_EQ(after["StageDPIs"][2], before["StageDPIs"][2]);
    EXPECT_EQ(after["StageDPIs"][3], before["StageDPIs"][3]);
    EXPECT_EQ(after["StageActive"].asInt(), 3);

    // SetActiveStage changes both the getter and the JSON. A reread still gives all four stages,
    // with the first two replaced.
    p.SetActiveStage(0);
    EXPECT_EQ(p.GetActiveStage(), 0);
    EXPECT_EQ(p.CurrentEntry()["DPIStages"]["StageActive"].asInt(), 0);
    const std::vector<DpiStageRecord> reread = p.GetDpiStages();
    ASSERT_EQ(reread.size(), 4u);
    EXPECT_EQ(reread[0], two[0]);
    EXPECT_EQ(reread[1], two[1]);
}

TEST(MouseProfile, SystemSettingsAreZeroWithoutTheirSection)
{
    TempDir dir;
    CMouseProfiledata p;
    LoadEntryText(p, dir, R"({"SystemStages": {"DoubleClickTime": 500, "MouseSpeed": 10,
        "PointerPrecision": 1, "ScorllPage": 65537, "WheelScorlllinse": 3},
        "ReportStages": {"StageActive": 2}})");
    // ScorllPage 65537 is expected to read as 1. The last field comes from ReportStages, not
    // SystemStages.
    EXPECT_EQ(p.GetSystemSettings(), (MouseSystemRecord{500, 10, 1, 1, 3, 2}));

    struct Case
    {
        const char *entry;
        MouseSystemRecord expected;
    };
    // When SystemStages is not an object, the whole record reads as zero, even if ReportStages is
    // valid. Members that are missing read as 0. A ReportStages of the wrong type only zeroes the
    // last field.
    const Case cases[] = {
        {R"({"LightInfo": {}})", {}},
        {R"({"SystemStages": "fast", "ReportStages": {"StageActive": 2}})", {}},
        {R"({"SystemStages": {"MouseSpeed": 7}})", {0, 7, 0, 0, 0, 0}},
        {R"({"SystemStages": {"MouseSpeed": 7}, "ReportStages": [3]})", {0, 7, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        LoadEntryText(p, dir, c.entry);
        EXPECT_EQ(p.GetSystemSettings(), c.expected);
    }
}

TEST(MouseProfile, SetSystemSettingsWritesBothSectionsAndSaves)
{
    TempDir dir;
    CMouseProfiledata p;
    LoadEntryText(p, dir, R"({"CorrectInfo": [{"CorrectName": "Cloth"}]})");
    // Before the save, the entry held only CorrectInfo. The setter must add both sections and
    // leave CorrectInfo as it was.
    p.SetSystemSettings({400, 12, 0, 1, 5, 3});
    p.SaveProfile();

    const Json::Value expected = ProfileWith(Parse(R"({"CorrectInfo": [{"CorrectName": "Cloth"}],
        "SystemStages": {"DoubleClickTime": 400, "MouseSpeed": 12, "PointerPrecision": 0,
                         "ScorllPage": 1, "WheelScorlllinse": 5},
        "ReportStages": {"StageActive": 3}})"));
    // The comparison is on bytes, so the saved file must match the StyledText output of the whole
    // profile exactly.
    EXPECT_EQ(ReadText(p.GetProfilePath()), CJsonFileUtil::StyledText(expected));
}

TEST(MouseProfile, CorrectInfoListsTheSurfaceEntries)
{
    TempDir dir;
    CMouseProfiledata p;
    LoadEntryText(p, dir, R"({"CorrectInfo": [
        {"CorrectPixThresh": 12, "CorrectMinSq": 300, "CorrectSelect": 1, "CorrectName": "Glas ü"},
        {"CorrectName": 4}]})");
    const std::vector<CorrectEntry> entries = p.GetCorrectInfo();
    ASSERT_EQ(entries.size(), 2u);
    // CorrectMinSq 300 is expected to read as 300 & 0xFF = 44. The non-ASCII name is kept.
    EXPECT_EQ(entries[0], (CorrectEntry{12, 300 & 0xFF, 1, "Glas ü"}));
    // An element whose only member is a non-string name reads as a default entry with an empty
    // name.
    EXPECT_EQ(entries[1], CorrectEntry{});

    // Without a CorrectInfo section, the list is empty.
    LoadEntryText(p, dir, R"({})");
    EXPECT_TRUE(p.GetCorrectInfo().empty());
}

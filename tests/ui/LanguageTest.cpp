// Languages: the saved choice, switching (texts, fonts, the remembered id)
// and the message number that is filled in as plain text.
#include "UiTestSupport.h"
#include "support/TempDir.h"

#include "profile/JsonFileUtil.h"
#include "ui/FontTable.h"
#include "ui/IniFile.h"
#include "ui/LanguageManager.h"
#include "ui/TextResources.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary directory holding a five-entry language list, and Manager()
// builds a manager that reads that list and the settings.ini beside it.
class LanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProgramSkin();
        // Five languages; 3 and 4 are indices whose switch keeps the fonts.
        Json::Value list(Json::arrayValue);
        // English and Chinese files alternate, so indices 0, 2 and 4 load English texts and 1 and
        // 3 load Chinese ones.
        const char *files[] = {"lan_en.xml", "lan_cn.xml", "lan_en.xml", "lan_cn.xml",
                               "lan_en.xml"};
        for (int i = 0; i < 5; ++i) {
            Json::Value entry;
            // Index i has the id 10 + i, so id 11 is index 1 and id 13 is index 3; the tests below
            // rely on this mapping.
            entry["Language_ID"] = 10 + i;
            entry["Language_name"] = "L" + std::to_string(i);
            entry["Language_file"] = files[i];
            entry["Language_text"] = "language_text_" + std::to_string(i);
            list.append(entry);
        }
        Json::Value root;
        root["Language"] = list;
        // If the list cannot be written, SetUp fails here and the test body never runs against a
        // missing config.
        ASSERT_TRUE(CJsonFileUtil().writejsonFile(root, m_dir / "Language.config"));
    }

    // Each call makes a new manager with no language applied yet, so every test starts from the
    // first-apply state.
    CLanguageManager Manager() { return CLanguageManager(m_dir / "Language.config", Settings()); }
    std::filesystem::path Settings() const { return m_dir / "settings.ini"; }

    TempDir m_dir;
};

// The label's caption and tooltip and the combo item are all tied to text ids rather than texts,
// and each ApplyLanguage call must rewrite all three.
TEST_F(LanguageTest, SwitchingReTranslatesCaptionsTooltipsAndItems)
{
    QLabel label;
    SetTextId(&label, "confirm_text");
    SetToolTipId(&label, "cancel_text");
    QComboBox combo;
    // The item starts with empty text, so any text it shows can only come from the id stored under
    // kTextIdRole.
    combo.addItem(QString());
    combo.setItemData(0, "mouse_key_left", CTextResources::kTextIdRole);

    CLanguageManager languages = Manager();
    ASSERT_TRUE(languages.ApplyLanguage(0));
    EXPECT_EQ(label.text(), "OK");
    EXPECT_EQ(label.toolTip(), "Cancel");
    EXPECT_EQ(combo.itemText(0), "Left button");

    ASSERT_TRUE(languages.ApplyLanguage(1));
    EXPECT_EQ(label.text(), QString::fromUtf8("确定"));
    EXPECT_EQ(label.toolTip(), QString::fromUtf8("取消"));
    EXPECT_EQ(combo.itemText(0), QString::fromUtf8("左键"));
    // The settings file stores the Language_ID of the chosen entry (11 for index 1), not the index
    // itself.
    EXPECT_EQ(IniFile::ReadString(Settings(), "Settings", "LANGUAGE"), "11");
    EXPECT_EQ(languages.SavedLanguageIndex(), 1);
}

TEST_F(LanguageTest, ApplyingTheSameLanguageTwiceDoesNothingTheSecondTime)
{
    CLanguageManager languages = Manager();
    int applied = 0;
    languages.OnApplied = [&applied](int) { ++applied; };
    ASSERT_TRUE(languages.ApplyLanguage(1));
    // Deleting the settings file between the two calls makes any repeated write visible as a
    // recreated file.
    std::filesystem::remove(Settings());
    const int rebuilds = languages.FontRebuilds();

    EXPECT_FALSE(languages.ApplyLanguage(1));
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(languages.FontRebuilds(), rebuilds);
    EXPECT_FALSE(std::filesystem::exists(Settings())); // nothing written again
}

// Here rebuildsAfter is the running total of font rebuilds. The first apply (to 3) rebuilds once,
// and staying among 1, 3 and 4 adds nothing. Entering 2 makes it 2, leaving 2 for 4 makes it 3,
// and entering 0 makes it 4.
TEST_F(LanguageTest, FontsAreRebuiltOnlyAroundIndicesZeroTwoAndFifteen)
{
    CLanguageManager languages = Manager();
    struct Step
    {
        int index;
        int rebuildsAfter;
    } steps[] = {{3, 1}, {4, 1}, {3, 1}, {2, 2}, {4, 3}, {1, 3}, {0, 4}};
    for (const Step &step : steps) {
        languages.ApplyLanguage(step.index);
        EXPECT_EQ(languages.FontRebuilds(), step.rebuildsAfter) << "to " << step.index;
    }
    // After ending on index 0, these checks confirm that the rebuilt font table really holds that
    // language's fonts.
    EXPECT_EQ(CFontTable::Instance().Font(50).pixelSize(), 18);
    EXPECT_TRUE(CFontTable::Instance().Font(50).bold());
    EXPECT_TRUE(CFontTable::Instance().Font(1).underline());
}

// The saved id is mapped back to an index through the list. When nothing is saved, the id is
// unknown (99) or the value is not a number ("x"), the result is index 0.
TEST_F(LanguageTest, SavedIndexFallsBackToTheFirstLanguage)
{
    CLanguageManager languages = Manager();
    EXPECT_EQ(languages.SavedLanguageIndex(), 0); // nothing saved
    languages.SaveLanguageId(13);
    EXPECT_EQ(languages.SavedLanguageIndex(), 3);
    languages.SaveLanguageId(99);
    EXPECT_EQ(languages.SavedLanguageIndex(), 0); // no such id
    IniFile::WriteString(Settings(), "Settings", "LANGUAGE", "x");
    EXPECT_EQ(languages.SavedLanguageIndex(), 0);

    // This manager shares the settings file, which now holds id 13. It still answers 0 because its
    // list file does not exist, so it has no languages to match the id against.
    CLanguageManager noList(m_dir / "missing.config", Settings());
    languages.SaveLanguageId(13);
    EXPECT_EQ(noList.SavedLanguageIndex(), 0);
    EXPECT_TRUE(noList.Languages().empty());
    // A missing entry keeps the texts that are there.
    CTextResources::Instance().LoadLanguage("lan_en.xml");
    // An index with no entry behind it still reports success but loads nothing, so the English
    // texts loaded just before stay in place.
    EXPECT_TRUE(noList.ApplyLanguage(4));
    EXPECT_EQ(LookupText("confirm_text"), "OK");
}

// Only the first recognised printf-style placeholder is replaced by the number's decimal text, and
// "%%" becomes "%". Unrecognised sequences such as "%n", "%.d" and "%lq" stay as text. Text with
// no placeholder gets a space and the number appended, and empty text gives the number alone.
TEST(FillNumberTest, PutsTheNumberIntoTheSinglePlaceholderAsText)
{
    struct Case
    {
        const char *text;
        long long number;
        const char *expected;
    } cases[] = {
        {"error (code %d).", -103, "error (code -103)."},
        {"%ld left", 5, "5 left"},
        {"100%% sure: %d", 7, "100% sure: 7"},
        {"%s and %d", 1, "1 and %d"}, // only the first placeholder is filled
        {"%n%d", 2, "%n2"},           // never a format: %n stays text
        {"%-05.2lld keys, %d", 8, "8 keys, %d"},
        {"%I64u / %hhx", 9, "9 / %hhx"},
        {"%.d %lq %s", 6, "%.d %lq 6"}, // neither "%.d" nor "%lq" is a placeholder
        {"no placeholder", 3, "no placeholder 3"},
        {"", 4, "4"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FillNumber(QString::fromUtf8(c.text), c.number), QString::fromUtf8(c.expected))
            << c.text;
}

// Section and key names match without regard to case ("skinimage" and "SKINIMAGE" are one section,
// "image" and "IMAGE" one key). Rewriting a key replaces only its value, and a missing key returns
// the given default.
TEST(IniFileTest, ReplacesOneKeyAndKeepsTheRest)
{
    TempDir dir;
    const auto file = dir / "main.ini";
    ASSERT_TRUE(IniFile::WriteString(file, "OTHER", "A", "1"));
    ASSERT_TRUE(IniFile::WriteString(file, "SKINIMAGE", "FLAGS", "1"));
    ASSERT_TRUE(IniFile::WriteString(file, "skinimage", "image", "a.png"));
    ASSERT_TRUE(IniFile::WriteString(file, "SKINIMAGE", "FLAGS", "0"));
    EXPECT_EQ(IniFile::ReadString(file, "OTHER", "A"), "1");
    EXPECT_EQ(IniFile::ReadString(file, "SKINIMAGE", "FLAGS"), "0");
    EXPECT_EQ(IniFile::ReadString(file, "SKINIMAGE", "IMAGE"), "a.png");
    EXPECT_EQ(IniFile::ReadString(file, "SKINIMAGE", "NONE", "d"), "d");
    // A line break would forge another key.
    EXPECT_FALSE(IniFile::WriteString(file, "SKINIMAGE", "IMAGE", "x\nFLAGS=9"));
    // The rejected write leaves the file as it was, so the real FLAGS value is still 0.
    EXPECT_EQ(IniFile::ReadString(file, "SKINIMAGE", "FLAGS"), "0");
}

} // namespace

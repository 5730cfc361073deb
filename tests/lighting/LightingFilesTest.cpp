// The colour window's "color_option_info.config" and the music window's
// "AudioFile.json": damaged parts fall back to the factory values.
#include "lighting/AudioStyleFile.h"
#include "lighting/ColourOptionFile.h"
#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <json/value.h>

namespace {

// Binary mode writes the text byte for byte, broken JSON included.
void WriteText(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Prefix test: true if any file in the folder starts with name + ".bad-", the form in which a
// broken user file is found set aside.
bool AnySetAside(const std::filesystem::path &folder, const std::string &name)
{
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(name + ".bad-", 0) == 0)
            return true;
    return false;
}

// The factory file differs from BuiltInColourOptions in presets[0] and presetSelected, so values
// loaded from it can be told apart from the built-ins.
class ColourOptionFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_factory = BuiltInColourOptions();
        m_factory.presets[0] = 0xFF123456;
        m_factory.presetSelected = 7;
        CJsonFileUtil().writejsonFile(ColourOptionsToJson(m_factory), Default());
    }
    std::filesystem::path User() const { return m_dir.path() / "user.config"; }
    std::filesystem::path Default() const { return m_dir.path() / "default.config"; }
    // Each call builds a new CColourOptionFile over the same two paths.
    CColourOptionFile File() const { return CColourOptionFile(User(), Default()); }

    TempDir m_dir;
    ColourOptions m_factory;
};

// With no user file, Load returns the factory options and writes them to the user path. A broken
// user file is set aside under a ".bad-" name and replaced the same way.
TEST_F(ColourOptionFileTest, MissingOrBrokenUserFileIsReplacedByTheFactoryCopy)
{
    EXPECT_EQ(File().Load(), m_factory);
    EXPECT_EQ(ColourOptionsFromJson(CJsonFileUtil().readjsonFile(User()), {}), m_factory);

    WriteText(User(), "{ broken");
    EXPECT_EQ(File().Load(), m_factory);
    EXPECT_TRUE(AnySetAside(m_dir.path(), "user.config"));
    EXPECT_EQ(ColourOptionsFromJson(CJsonFileUtil().readjsonFile(User()), {}), m_factory);
}

// Colours are stored as upper-case hex text, and the filled flag as the string "1" under UserData.
TEST_F(ColourOptionFileTest, SavedOptionsComeBack)
{
    ColourOptions mine = m_factory;
    mine.collected[3] = 0xFF00FF00;
    mine.filled[3] = true;
    mine.collectedSelected = 3;
    mine.presetSelected = 19;
    ASSERT_TRUE(File().Save(mine));
    EXPECT_EQ(File().Load(), mine);
    // Colours are written as eight upper-case digits.
    const Json::Value root = CJsonFileUtil().readjsonFile(User());
    EXPECT_EQ(root["coloroptioninfo"]["palletDialogcollectcoloroption"][3]["color"].asString(),
              "FF00FF00");
    EXPECT_EQ(root["coloroptioninfo"]["palletDialogcollectcoloroption"][3]["UserData"].asString(),
              "1");
}

// Starts from valid JSON, then damages single fields. Each damaged or missing value takes the
// factory value for that slot, while the valid presets[1] is kept. After resize(5), presets[10]
// comes from the factory. An out-of-range or text index falls back too, for example 20 gives 7.
TEST_F(ColourOptionFileTest, DamagedPartsFallBackToTheFactoryValues)
{
    ColourOptions mine = m_factory;
    mine.presets[1] = 0xFF0000FF;
    Json::Value root = ColourOptionsToJson(mine);
    Json::Value &info = root["coloroptioninfo"];
    info["palletDialogcoloroption"][0]["color"] = "XYZ"; // bad hex
    info["palletDialogcoloroption"][2]["color"] = 12;    // not text
    info["palletDialogcoloroption"].resize(5);           // short list
    info["palletDialogcoloroption_selectitem"] = 20;     // out of range
    info["palletDialogcollectcoloroption_selectitem"] = "-1";
    info["palletDialogcollectcoloroption"][4]["color"] = "FFAABBCCDD"; // too long
    const ColourOptions read = ColourOptionsFromJson(root, m_factory);
    EXPECT_EQ(read.presets[0], m_factory.presets[0]);
    EXPECT_EQ(read.presets[1], 0xFF0000FFu);
    EXPECT_EQ(read.presets[2], m_factory.presets[2]);
    EXPECT_EQ(read.presets[10], m_factory.presets[10]);
    EXPECT_EQ(read.presetSelected, 7);
    EXPECT_EQ(read.collectedSelected, m_factory.collectedSelected);
    EXPECT_EQ(read.collected[4], m_factory.collected[4]);

    // Lower-case hex is accepted. Empty text, nine digits, non-hex letters, a sign and a leading
    // space are all rejected.
    std::uint32_t argb = 0;
    EXPECT_TRUE(ParseArgb("ff00aa11", argb));
    EXPECT_EQ(argb, 0xFF00AA11u);
    for (const char *bad : {"", "123456789", "GG", "-1", " 12"})
        EXPECT_FALSE(ParseArgb(bad, argb)) << bad;
}

// Reuses the temporary folder and paths. Its SetUp replaces the base one, so no colour factory
// file is written here.
class AudioStyleFileTest : public ColourOptionFileTest
{
protected:
    void SetUp() override
    {
        m_styles.selected = 2;
        m_styles.names = {"one", "two", "three", "four"};
        m_styles.values = {{{9, 0, 0}, {0, 9, 0}, {0, 0, 9}, {9, 9, 9}}};
        Json::Value root;
        // The styles sit under Device.AudioLightInfo next to an unrelated key, Other. The tests
        // check that this key survives copying and saving.
        AudioStylesToJson(m_styles, root["Device"]["AudioLightInfo"]);
        root["Device"]["Other"] = "kept";
        CJsonFileUtil().writejsonFile(root, Default());
    }
    CAudioStyleFile Styles() const { return CAudioStyleFile(User(), Default()); }

    AudioStyleSet m_styles;
};

// A user file without Device is replaced by the factory copy, whole Device object included. Save
// then changes only the styles, so Other stays "kept".
TEST_F(AudioStyleFileTest, UserFileWithoutDeviceTakesTheFactoryCopy)
{
    WriteText(User(), "{\"Other\": 1}");
    EXPECT_EQ(Styles().Load(), m_styles);
    const Json::Value written = CJsonFileUtil().readjsonFile(User());
    EXPECT_EQ(written["Device"]["Other"].asString(), "kept");

    AudioStyleSet mine = m_styles;
    mine.values[1][0] = 4;
    mine.names[3] = "quatre";
    ASSERT_TRUE(Styles().Save(mine));
    EXPECT_EQ(Styles().Load(), mine);
    // Saving replaces the styles only.
    EXPECT_EQ(CJsonFileUtil().readjsonFile(User())["Device"]["Other"].asString(), "kept");
}

// Value keys are 0-based per style (nStyleB1 is values[1][2]), while name keys start at 1
// (nStyleName2 is names[1]). Numbers outside 0 to 9 are clamped, for example 12 becomes 9 and -3
// becomes 0. Wrong types, control characters and empty names take the factory value.
TEST_F(AudioStyleFileTest, ValuesAreValidatedAndKeptInRange)
{
    Json::Value info;
    AudioStylesToJson(m_styles, info);
    info["nAudioStyle"] = 7;      // out of range: factory
    info["nStyleR0"] = 12;        // above 9: 9
    info["nStyleG0"] = -3;        // below 0: 0
    info["nStyleB1"] = "5";       // not a number: factory
    info["nStyleName2"] = 42;     // not text: factory
    info["nStyleName3"] = "a\nb"; // control character: factory
    info["nStyleName4"] = "";     // empty: factory
    AudioStyleSet factory = m_styles;
    factory.selected = 1;
    factory.values[1][2] = 6;
    factory.names = {"f1", "f2", "f3", "f4"};
    const AudioStyleSet read = AudioStylesFromJson(info, factory);
    EXPECT_EQ(read.selected, 1);
    EXPECT_EQ(read.values[0][0], 9);
    EXPECT_EQ(read.values[0][1], 0);
    EXPECT_EQ(read.values[1][2], 6);
    EXPECT_EQ(read.names[0], "one");
    EXPECT_EQ(read.names[1], "f2");
    EXPECT_EQ(read.names[2], "f3");
    EXPECT_EQ(read.names[3], "f4");
}

} // namespace

/*
 * Tests for CLightLists, which reads built-in effect names, visibility flags, effect codes and
 * area names from a defaults file, and custom lights from a config file, for one device number.
 * The two lists are numbered together: built-ins first, then custom lights. Lookups translate a
 * number into a name, a custom index or an effect code, and a code back into a number. Further
 * tests cover missing, broken or wrongly typed input, and check the shipped defaults file against
 * the effect counts each family runs.
 */
#include "lighting/LightLists.h"
#include "lighting/MouseEffects.h"
#include "platform/Folders.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Creates or overwrites the file with the given text.
void Write(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path) << text;
}

// Family 0 has two effects, family 1 (the mouse here) three; the mouse has one
// area and two custom lights.
const char *kDefaultLight = R"({
   // comments are allowed
   "DefaultLightName" : [
      [ { "LightName" : "kb_a", "visible" : 1, "value" : 7 },
        { "LightName" : "kb_b", "visible" : 0, "value" : 8 } ],
      [ { "LightName" : "light_wave", "visible" : true, "value" : 1 },
        { "LightName" : "light_spectrum", "visible" : 0, "value" : 3 },
        { "LightName" : "light_breath", "visible" : 5, "value" : 2 } ]
   ],
   "AreaLightName" : [ [], [ { "LightName" : "area_logo" } ] ]
})";

// LightInfo is indexed by device number, the same way as DefaultLightName. Device 1 has two custom
// lights.
const char *kLightConfig = R"({
   "LightInfo" : [ [ { "LightName" : "kb custom", "Guid" : "g0" } ],
                   [ { "LightName" : "Sunset", "Guid" : "g1" },
                     { "LightName" : "Night", "Guid" : "g2" } ] ]
})";

} // namespace

// Device number 1 picks the second list in each file. Visibility true, 0 and 5 read as 1, 0 and 1,
// so any nonzero or true value counts as visible.
TEST(LightLists, CombinedNumberingBuiltInsThenCustomLights)
{
    TempDir dir;
    Write(dir / "default_light.json", kDefaultLight);
    Write(dir / "zelto_light.config", kLightConfig);
    CLightLists lists;
    lists.Load(dir / "default_light.json", dir / "zelto_light.config", 1);

    EXPECT_EQ(lists.EffectNames(),
              (std::vector<std::string>{"light_wave", "light_spectrum", "light_breath"}));
    EXPECT_EQ(lists.VisibleFlags(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(lists.EffectCodes(), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(lists.AreaNames(), (std::vector<std::string>{"area_logo"}));
    EXPECT_EQ(lists.CustomNames(), (std::vector<std::string>{"Sunset", "Night"}));
    // 3 built-ins plus 2 custom lights give 5.
    EXPECT_EQ(lists.TotalCount(), 5);

    struct Case
    {
        int number;
        const char *name;
        int custom;
        int code;
    };
    // Numbers 0 to 2 are built-ins with their own codes and no custom index. Numbers 3 and 4 are
    // customs 0 and 1, for which EffectCode returns the fallback -9. Numbers 5 and -1 fall outside
    // the list: empty name, custom index -1, fallback code.
    const Case cases[] = {{0, "light_wave", -1, 1}, {2, "light_breath", -1, 2},
                          {3, "Sunset", 0, -9},     {4, "Night", 1, -9},
                          {5, "", -1, -9},          {-1, "", -1, -9}};
    for (const Case &c : cases) {
        EXPECT_EQ(lists.NameOf(c.number), c.name) << c.number;
        EXPECT_EQ(lists.CustomIndex(c.number), c.custom) << c.number;
        EXPECT_EQ(lists.EffectCode(c.number, -9), c.code) << c.number;
    }
    // The reverse lookup also finds an invisible entry: code 3 sits at number 1. An unknown code
    // gives -1.
    EXPECT_EQ(lists.EffectNumberOfCode(3), 1);
    EXPECT_EQ(lists.EffectNumberOfCode(99), -1);
}

TEST(LightLists, MissingOrMalformedFilesGiveEmptyOrPlaceholderLists)
{
    TempDir dir;
    Write(dir / "default_light.json", kDefaultLight);
    Write(dir / "broken.config", "{ \"LightInfo\" : [ [ ");
    CLightLists lists;

    // A device number past the lists, a missing file, a broken file.
    lists.Load(dir / "default_light.json", dir / "none.config", 7);
    EXPECT_EQ(lists.TotalCount(), 0);
    lists.Load(dir / "missing.json", dir / "broken.config", 1);
    EXPECT_EQ(lists.TotalCount(), 0);
    EXPECT_TRUE(lists.AreaNames().empty());

    // Elements of the wrong type keep their place with neutral values.
    Write(dir / "odd.json", R"({
       "DefaultLightName" : [ [ 5, { "LightName" : 3, "visible" : "yes", "value" : "abc" },
                                { "LightName" : "ok", "visible" : 1, "value" : 4 } ] ],
       "AreaLightName" : { "not" : "an array" } })");
    Write(dir / "odd.config", R"({ "LightInfo" : [ [ null, { "LightName" : "x" } ] ] })");
    lists.Load(dir / "odd.json", dir / "odd.config", 0);
    EXPECT_EQ(lists.EffectNames(), (std::vector<std::string>{"", "", "ok"}));
    EXPECT_EQ(lists.VisibleFlags(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(lists.EffectCodes(), (std::vector<int>{0, 0, 4}));
    EXPECT_TRUE(lists.AreaNames().empty());
    // A null custom entry keeps its place as an empty name. With 3 built-ins, number 4 is the
    // second custom light, "x".
    EXPECT_EQ(lists.CustomNames(), (std::vector<std::string>{"", "x"}));
    EXPECT_EQ(lists.NameOf(4), "x");
}

// Needs the shipped defaults under ProgramDataDir/DefaultData and fails at once without them. An
// empty config path yields no custom lights. BuiltInCount must equal the first custom number: 31
// for the keyboard, kMouseFirstCustom for the mouse, and 9 for the other two families.
TEST(LightLists, FactoryListsMatchTheEffectNumbersTheFamiliesRun)
{
    const std::filesystem::path defaults = ProgramDataDir() / "DefaultData" / "default_light.json";
    ASSERT_TRUE(std::filesystem::exists(defaults)) << defaults;
    struct Family
    {
        int deviceNumber;
        int builtIns; // the first effect number that plays a custom light
    };
    // Keyboard 0-30, mouse 0-9, mousepad 0-8, headset 0-8.
    for (const Family f :
         {Family{0, 31}, Family{1, lighting::kMouseFirstCustom}, Family{2, 9}, Family{3, 9}}) {
        CLightLists lists;
        lists.Load(defaults, "", f.deviceNumber);
        EXPECT_EQ(lists.BuiltInCount(), f.builtIns) << "device number " << f.deviceNumber;
        EXPECT_EQ(lists.CustomNames().size(), 0u);
        EXPECT_FALSE(lists.AreaNames().empty());
        for (const std::string &name : lists.EffectNames())
            EXPECT_FALSE(name.empty());
    }
}

/*
 * Checks the shoot pattern helpers against the factory pattern files under
 * ProgramDataDir()/DefaultData, so these tests need that data to be present. Each gun's factory
 * pattern must pass IsValidPattern and differ from the previous gun's. Copies spoiled one way at a
 * time must be refused, with a reason containing a given phrase. Writing a bullet clamps its
 * values and leaves the other events alone. Reset and import leave the user's file unchanged when
 * their source is missing or damaged.
 */
#include "assist/ShootData.h"
#include "platform/Folders.h"
#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

fs::path Factory()
{
    return ProgramDataDir() / "DefaultData";
}

Json::Value FactoryPattern(int gun)
{
    return CJsonFileUtil().readjsonFile(shoot::GunFile(Factory(), gun));
}

TEST(ShootDataTest, TheFactoryPatternsAreValidAndDiffer)
{
    // Each gun is compared only with the one before it, not with every other gun.
    for (int gun = 0; gun < shoot::kGuns; ++gun) {
        std::string why;
        EXPECT_TRUE(shoot::IsValidPattern(FactoryPattern(gun), &why)) << gun << ": " << why;
        if (gun > 0)
            EXPECT_NE(FactoryPattern(gun), FactoryPattern(gun - 1));
    }
}

TEST(ShootDataTest, PatternsOutsideTheShapeOrTheRangesAreRefused)
{
    struct Case
    {
        const char *what;
        std::function<void(Json::Value &)> spoil;
        const char *says;
    };
    // Each case spoils a fresh copy of gun 0's pattern; says is a substring the reason returned in
    // why must contain.
    const Case cases[] = {
        {"179 events", [](Json::Value &p) { p["Events"].resize(179); }, "179 events"},
        {"no list", [](Json::Value &p) { p["Events"] = 3; }, "no \"Events\""},
        {"not an object", [](Json::Value &p) { p = Json::Value(Json::arrayValue); }, "object"},
        {"event of another type", [](Json::Value &p) { p["Events"][20]["Type"] = 10; }, "event 20"},
        {"distance 256", [](Json::Value &p) { p["Events"][20]["Button"] = 256; }, "0 to 255"},
        {"negative delay", [](Json::Value &p) { p["Events"][21]["Delay"] = -1; }, "0 to 65535"},
        {"delay as text beyond", [](Json::Value &p) { p["Events"][21]["Delay"] = "70000"; },
         "0 to 65535"},
        {"action", [](Json::Value &p) { p["Events"][3]["Action"] = "left"; }, "\"Action\""},
    };
    for (const Case &c : cases) {
        Json::Value pattern = FactoryPattern(0);
        c.spoil(pattern);
        std::string why;
        EXPECT_FALSE(shoot::IsValidPattern(pattern, &why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }
    Json::Value text = FactoryPattern(0);
    // An in-range delay given as decimal text is accepted, unlike the out-of-range text "70000"
    // among the cases above.
    text["Events"][21]["Delay"] = "120"; // the macro files' decimal text
    EXPECT_TRUE(shoot::IsValidPattern(text));
}

TEST(ShootDataTest, ABulletIsWrittenClampedAndTheOthersStay)
{
    Json::Value pattern = FactoryPattern(1);
    const Json::Value before = pattern;
    // The out-of-range values clamp as 300 to 255, -4 to 0 and 70000 to 65535, and ClampBullet
    // reports true for them.
    shoot::Bullet bullet{true, 300, false, -4, 70000};
    EXPECT_TRUE(shoot::ClampBullet(bullet));
    EXPECT_EQ(bullet, (shoot::Bullet{true, 255, false, 0, 65535}));
    // Bullet 3 covers events 18 to 23, six events from 3 x 6, which the loop below leaves out of
    // its unchanged check.
    shoot::WriteBullet(pattern, 3, {true, 300, true, 7, 90});
    EXPECT_TRUE(shoot::IsValidPattern(pattern));
    // Only the 300 is clamped on write, to 255; the other in-range fields read back as written.
    EXPECT_EQ(shoot::ReadBullet(pattern, 3), (shoot::Bullet{true, 255, true, 7, 90}));
    for (Json::ArrayIndex i = 0; i < 180; ++i)
        if (i < 18 || i >= 24)
            EXPECT_EQ(pattern["Events"][i], before["Events"][i]) << i;
}

TEST(ShootDataTest, ResetAndImportKeepTheOldPatternWhenTheyCannotCopy)
{
    TempDir data;
    TempDir defaults;
    // The first copy fills the empty directory with 4 files; the second copies none because all of
    // them already exist.
    EXPECT_EQ(shoot::CopyMissingFactoryFiles(data.path(), Factory()), 4);
    EXPECT_EQ(shoot::CopyMissingFactoryFiles(data.path(), Factory()), 0);
    Json::Value mine = FactoryPattern(0);
    shoot::WriteBullet(mine, 0, {false, 1, false, 2, 3});
    ASSERT_TRUE(CJsonFileUtil().writejsonFile(mine, shoot::GunFile(data.path(), 0)));
    const std::string kept = CJsonFileUtil().readFileText(shoot::GunFile(data.path(), 0));

    std::string why;
    // No factory file, a damaged one, a damaged import: the pattern stays.
    EXPECT_FALSE(shoot::ResetGun(data.path(), defaults.path(), 0, &why));
    // A truncated JSON document, so both the reset and the import from this file fail.
    std::ofstream(shoot::GunFile(defaults.path(), 0)) << "{\"Events\": [";
    EXPECT_FALSE(shoot::ResetGun(data.path(), defaults.path(), 0, &why));
    EXPECT_FALSE(shoot::ImportGun(shoot::GunFile(defaults.path(), 0), data.path(), 0, &why));
    EXPECT_EQ(CJsonFileUtil().readFileText(shoot::GunFile(data.path(), 0)), kept);

    // With the real factory directory the reset succeeds, and the user's file then matches the
    // factory file text exactly.
    EXPECT_TRUE(shoot::ResetGun(data.path(), Factory(), 0, &why)) << why;
    EXPECT_EQ(CJsonFileUtil().readFileText(shoot::GunFile(data.path(), 0)),
              CJsonFileUtil().readFileText(shoot::GunFile(Factory(), 0)));
}

} // namespace

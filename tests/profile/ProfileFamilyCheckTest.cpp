// A profile file is recognised as its family's by its sections: every
// factory profile is accepted by its own family and refused by the others.
#include "profile/ProfileFamilyCheck.h"
#include "platform/Folders.h"
#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The factory profile file names. Each is used both as a file to test and as the family reference
// to test it against.
const char *const kFamilies[] = {"mouse.Json", "keyboard.Json", "MousePad.Json", "HD.Json"};

std::filesystem::path Factory(const char *name)
{
    // The factory files are read from DefaultData under ProgramDataDir().
    return ProgramDataDir() / "DefaultData" / name;
}

} // namespace

TEST(ProfileFamilyCheck, EachFactoryProfileBelongsToItsOwnFamilyOnly)
{
    for (const char *file : kFamilies)
        for (const char *family : kFamilies) {
            std::string why;
            // Every file is tried against every family. A file is accepted only by its own family,
            // and why is filled in exactly when a file is refused.
            const bool matches = profilefamily::FileMatches(Factory(file), Factory(family), &why);
            EXPECT_EQ(matches, std::string(file) == family) << file << " as " << family;
            EXPECT_EQ(why.empty(), matches) << file << " as " << family;
        }
}

TEST(ProfileFamilyCheck, DamagedOrIncompleteProfilesAreRefused)
{
    TempDir dir;
    CJsonFileUtil json;
    Json::Value mouse = json.readjsonFile(Factory("mouse.Json"));
    ASSERT_TRUE(mouse.isObject());
    // One copy of the mouse profile lacks DPIStages. Another gains a CustomLightMode object. Both
    // must be refused.
    Json::Value missing = mouse;
    missing["Device"][0].removeMember("DPIStages");
    Json::Value extra = mouse;
    extra["Device"][0]["CustomLightMode"] = Json::Value(Json::objectValue);
    struct Case
    {
        const char *name;
        Json::Value content;
        bool accepted;
    };
    const Case cases[] = {
        {"whole", mouse, true},
        {"without a section", missing, false},
        {"with another family's section", extra, false},
        {"no device entry", Json::Value(Json::objectValue), false},
        {"not an object", Json::Value(3), false},
    };
    for (const Case &c : cases) {
        const std::filesystem::path path = dir / "profile.json";
        // Every case is written to the same path, overwriting the one before.
        ASSERT_TRUE(json.writejsonFile(c.content, path));
        EXPECT_EQ(profilefamily::FileMatches(path, Factory("mouse.Json")), c.accepted) << c.name;
    }
    // A file that does not exist is refused.
    EXPECT_FALSE(profilefamily::FileMatches(dir / "absent.json", Factory("mouse.Json")));
}

/*
 * Tests that deleting a macro rewrites key assignments: an assignment to the deleted macro falls
 * back to its default, assignments to later macros move down by one, and all others stay. The
 * first test works on an in-memory key list through UsesMacro and RewriteAfterDelete. The second
 * builds a profile folder and a factory defaults file, writes macro assignments into three of four
 * profiles through the CProfileStore paths, then calls RewriteProfiles and reloads each file
 * through CBasicProfiledata to check it. The selected profile is rewritten only when the last flag
 * is passed.
 */
#include "macro/MacroDeleteRewrite.h"
#include "profile/BasicProfiledata.h"
#include "profile/ProfileStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Both assignments are unpacked from their packed words with the same key index, so cases can be
// written in packed hex form.
KeyListEntry Key(std::uint32_t current, std::uint32_t fallback, std::uint16_t index = 0)
{
    return {KeyAssignment::Unpack(current, index), KeyAssignment::Unpack(fallback, index)};
}

// Only the current assignment is repacked, so the comparisons see the rewritten values and never
// the defaults.
std::vector<std::uint32_t> Packed(const std::vector<KeyListEntry> &keys)
{
    std::vector<std::uint32_t> packed;
    for (const KeyListEntry &key : keys)
        packed.push_back(key.current.Pack());
    return packed;
}

} // namespace

TEST(MacroDeleteRewrite, KeyList)
{
    std::vector<KeyListEntry> keys = {
        Key(0x700001, 0x100100, 0), // macro 0: stays
        Key(0x710105, 0x100200, 1), // the deleted macro: back to the default
        Key(0x700200, 0x100400, 2), // macro 2 becomes macro 1
        Key(0x710309, 0x100800, 3), // macro 3 becomes macro 2
        Key(0x100100, 0x100100, 4), // no macro
        Key(0x720100, 0x101000, 5), // gun key: its parameter 1 is no macro index
    };
    // Entry 1 refers to macro 1: the byte holding 01 in 0x710105.
    EXPECT_TRUE(macro::UsesMacro(keys, 1));
    // Traced: 0x700200 becomes 0x700100 and 0x710309 becomes 0x710209. Only the byte holding the
    // macro number drops by one, and the low byte 09 is kept.
    ASSERT_TRUE(macro::RewriteAfterDelete(keys, 1));
    EXPECT_EQ(Packed(keys), (std::vector<std::uint32_t>{0x700001, 0x100200, 0x700100, 0x710209,
                                                        0x100100, 0x720100}));
    // The entry that was reset still carries key index 1, and its default assignment is left as it
    // was.
    EXPECT_EQ(keys[1].current.keyIndex, 1);
    EXPECT_EQ(keys[1].defaultAssignment.Pack(), 0x100200u);
    // Macro 3 is gone after the shift, because the former macro 3 is now macro 2.
    EXPECT_FALSE(macro::UsesMacro(keys, 3));

    // This list holds only macro 0 and a plain key, so deleting macro 1 has nothing to rewrite.
    std::vector<KeyListEntry> unaffected = {Key(0x700000, 0x100100), Key(0x100200, 0x100100)};
    EXPECT_FALSE(macro::RewriteAfterDelete(unaffected, 1));
    // A negative index is refused and changes nothing.
    EXPECT_FALSE(macro::RewriteAfterDelete(unaffected, -1));
    EXPECT_EQ(Packed(unaffected), (std::vector<std::uint32_t>{0x700000, 0x100200}));
}

TEST(MacroDeleteRewrite, OtherProfilesFollowTheDelete)
{
    TempDir temp;
    const fs::path folder = temp / "mouse";
    const fs::path defaults = temp / "mouse.Json";
    fs::create_directories(folder);
    CJsonFileUtil json;
    Json::Value factory;
    // Each of the three buttons gets the same word as both its assignment and its default.
    const std::uint32_t fallbacks[] = {0x100100, 0x100200, 0x100400};
    for (std::uint32_t fallback : fallbacks) {
        Json::Value key;
        key["Assignment"] = fallback;
        key["DefaultAssignment"] = fallback;
        factory["Device"][0]["KeyList"].append(key);
    }
    json.writejsonFile(factory, defaults);

    CProfileStore store;
    store.SetFolders(folder, defaults);
    // InitProfiles yields one profile and the three NewProfile calls add the rest, making four,
    // while the selection stays on profile 0.
    store.InitProfiles();
    ASSERT_TRUE(store.NewProfile());
    ASSERT_TRUE(store.NewProfile());
    ASSERT_TRUE(store.NewProfile()); // one without macros
    ASSERT_EQ(store.GetSelectedIndex(), 0);
    ASSERT_EQ(store.GetProfileCount(), 4);
    // Macros 0, 1 and 2 on the three buttons of profiles 0 to 2.
    for (int p = 0; p < 3; ++p) {
        Json::Value profile = json.readjsonFile(store.GetProfilePathAt(p));
        for (Json::ArrayIndex i = 0; i < 3; ++i)
            profile["Device"][0]["KeyList"][i]["Assignment"] = 0x700000 | (i << 8);
        json.writejsonFile(profile, store.GetProfilePathAt(p));
    }
    ASSERT_EQ(store.GetProfileCount(), 4);
    // The text of the macro-free profile and of the selected profile is kept, so later checks can
    // prove both files are byte-identical.
    const std::string untouched = json.readFileText(store.GetProfilePathAt(3));
    const std::string selected = json.readFileText(store.GetSelectedPath());

    CBasicProfiledata data;
    data.SetDefaultPath(defaults);
    // Two profiles are rewritten. Profile 0 is skipped because it is selected, and profile 3 uses
    // no macro. In profiles 1 and 2, 0x700100 goes back to the default 0x100200 and 0x700200
    // becomes 0x700100.
    EXPECT_EQ(macro::RewriteProfiles(store, data, 1), 2);
    for (int p = 1; p < 3; ++p) {
        CBasicProfiledata check;
        check.SetDefaultPath(defaults);
        check.LoadProfile(store.GetProfilePathAt(p));
        EXPECT_EQ(Packed(check.GetKeyList()),
                  (std::vector<std::uint32_t>{0x700000, 0x100200, 0x700100}))
            << p;
    }
    EXPECT_EQ(json.readFileText(store.GetSelectedPath()), selected);
    EXPECT_EQ(json.readFileText(store.GetProfilePathAt(3)), untouched);

    // From the command line, without a device to hand the selected list to.
    EXPECT_EQ(macro::RewriteProfiles(store, data, 1, true), 3);
    // The flagged call counts three profiles. They are the selected one and, again, profiles 1 and
    // 2, whose former macro 2 is now macro 1. Only the selected profile is checked, and it ends as
    // profiles 1 and 2 did after the first call.
    CBasicProfiledata check;
    check.SetDefaultPath(defaults);
    check.LoadProfile(store.GetSelectedPath());
    EXPECT_EQ(Packed(check.GetKeyList()),
              (std::vector<std::uint32_t>{0x700000, 0x100200, 0x700100}));
}

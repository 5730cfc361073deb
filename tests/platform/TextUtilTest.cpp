/*
 * Tests the text helpers and the user data folders.
 */
#include "platform/Folders.h"
#include "platform/TextUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(TextUtil, Helpers)
{
    EXPECT_EQ(RemoveChar("a-b-c-", '-'), "abc");
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank(" \t\n "));
    EXPECT_FALSE(IsBlank("  x "));
    EXPECT_EQ(ToHex8(0xABCD), "0000ABCD");
    EXPECT_EQ(ToHex8(0xFFFFFFFFu), "FFFFFFFF");

    // The underscore stays in the first part, and the name fails when it has no underscore,
    // nothing after it, or a non-digit after it.
    const auto split = SplitAtLastUnderscore("DPI_slider_3");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->first, "DPI_slider_");
    EXPECT_EQ(split->second, 3);
    EXPECT_EQ(SplitAtLastUnderscore("key_169")->second, 169);
    EXPECT_FALSE(SplitAtLastUnderscore("closebtn"));
    EXPECT_FALSE(SplitAtLastUnderscore("color_option_"));
    EXPECT_FALSE(SplitAtLastUnderscore("light_mode_x"));
}

TEST(Folders, PlainNamesAndFamilyFolders)
{
    // Empty, dot-only names and names with either slash are rejected; "..x" is allowed.
    for (const char *bad : {"", ".", "..", "a/b", "../x", "/etc", "a\\b"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    for (const char *good : {"mouse", "2024_02_28_09_13_43_007.Json", "..x", "a b"})
        EXPECT_TRUE(IsPlainFileName(good)) << good;

    TempDir dir;
    SetUserDataRoot(dir / "root");
    EXPECT_EQ(UserDataRoot(), dir / "root");
    // FamilyDataDir creates the folder under the root and returns an empty path for a name that is
    // not plain.
    EXPECT_EQ(FamilyDataDir("MousePad"), dir / "root" / "MousePad");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "root" / "MousePad"));
    EXPECT_TRUE(FamilyDataDir("../escape").empty());
}

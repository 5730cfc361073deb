/*
 * Tests CJsonFileUtil. Written files must match JsonCpp's StyledWriter byte for byte. Missing,
 * empty and broken files must read as null, while comments in a file are accepted. A failed write
 * must leave the old target unchanged and leave no extra file behind. Time names must have a fixed
 * digit layout and must not repeat.
 */
#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <json/writer.h>

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes raw bytes without CJsonFileUtil, so a fixture can hold text that is not valid JSON.
void WriteText(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(JsonFileUtil, WriteGivesStyledWriterBytesAndReadsBack)
{
    TempDir dir;
    CJsonFileUtil util;
    Json::Value root;
    root["profilename"] = "Game";
    root["profileUUID"] = "2024_02_28_09_13_43_007";
    root["Device"][0]["LightInfo"]["Red"] = 255;
    // A packed integer and non-ASCII text check that both survive the write and the read back
    // unchanged.
    root["Device"][0]["KeyList"][0]["Assignment"] = 0x020304;
    root["Device"][0]["Names"].append("ü€");

    const auto path = dir / "p.Json";
    ASSERT_TRUE(util.writejsonFile(root, path));

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // StyledWriter is deprecated in JsonCpp, so the warning is silenced around this single
    // reference use.
    const std::string expected = Json::StyledWriter().write(root);
#pragma GCC diagnostic pop
    const std::string bytes = util.readFileText(path);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.substr(0, 4), "{\n  "); // three-space indent, no byte-order mark
    EXPECT_EQ(bytes.back(), '\n');
    // The text ends in exactly one newline.
    EXPECT_NE(bytes[bytes.size() - 2], '\n');
    EXPECT_EQ(util.readjsonFile(path), root);
}

TEST(JsonFileUtil, MissingEmptyAndBrokenFilesReadAsNull)
{
    TempDir dir;
    CJsonFileUtil util;
    WriteText(dir / "empty.json", "");
    WriteText(dir / "broken.json", "{ \"a\": [1, 2, ");
    // Both line comments and block comments are accepted by the reader.
    WriteText(dir / "commented.json", "// factory file\n{ \"a\": 1 /* one */ }\n");

    EXPECT_TRUE(util.readjsonFile(dir / "missing.json").isNull());
    EXPECT_TRUE(util.readjsonFile(dir / "empty.json").isNull());
    EXPECT_TRUE(util.readjsonFile(dir / "broken.json").isNull());
    EXPECT_EQ(util.readjsonFile(dir / "commented.json")["a"].asInt(), 1);
}

TEST(JsonFileUtil, FailedWriteLeavesTheOldFileIntact)
{
    // When running as root, folder permission bits do not block file creation, so the failure this
    // test relies on would not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    TempDir dir;
    CJsonFileUtil util;
    const auto path = dir / "keep.json";
    WriteText(path, "{\"old\": true}\n");
    // A read-only folder makes creating any new file in it fail. The mode is restored before the
    // check so the folder is writable again.
    chmod(dir.path().c_str(), 0555);
    Json::Value value;
    value["new"] = true;
    EXPECT_FALSE(util.writejsonFile(value, path));
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(util.readFileText(path), "{\"old\": true}\n");
}

TEST(JsonFileUtil, FailedRenameLeavesTheOldFileIntactAndNoTemporary)
{
    // The target is a non-empty folder: the temporary file is written but
    // cannot replace it. Works for root too.
    TempDir dir;
    CJsonFileUtil util;
    const auto target = dir / "profile.Json";
    std::filesystem::create_directory(target);
    WriteText(target / "inside", "x");
    // Writing a plain value over a non-empty folder has to fail. The directory count afterwards
    // shows that only the target folder is left in dir.
    EXPECT_FALSE(util.writejsonFile(Json::Value(1), target));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    int entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(JsonFileUtil, TimeNamesHaveTheFormatAndNeverRepeat)
{
    CJsonFileUtil util;
    // Seven underscore-separated digit groups, with widths 4, 2, 2, 2, 2, 2 and 3.
    const std::regex format(R"(\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2}_\d{3})");
    std::set<std::string> seen;
    // The 2000 names are made in quick succession, and the first repeat fails the test at once.
    for (int i = 0; i < 2000; ++i) {
        const std::string name = util.makeTimeName();
        ASSERT_TRUE(std::regex_match(name, format)) << name;
        ASSERT_TRUE(seen.insert(name).second) << "repeated " << name;
    }
    // getFileTitle drops both the folder part and the extension.
    EXPECT_EQ(util.getFileTitle("/a/b/2024_02_28_09_13_43_007.Json"), "2024_02_28_09_13_43_007");
}

#pragma once

#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <json/writer.h> // prints values in failure messages

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

// Small fixture files for the profile tests, written into a private folder.
namespace profiletest {

inline void WriteText(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path &path)
{
    return CJsonFileUtil().readFileText(path);
}

// Parses fixture text; a broken fixture fails the test that uses it.
inline Json::Value Parse(const std::string &text)
{
    Json::Value value = CJsonFileUtil::ParseText(text);
    EXPECT_FALSE(value.isNull()) << "fixture does not parse: " << text;
    return value;
}

// A profile file holding entry as its only device entry.
inline Json::Value ProfileWith(const Json::Value &entry)
{
    Json::Value file(Json::objectValue);
    file["Device"].append(entry);
    return file;
}

// Writes a profile whose device entry is the given text and loads it into p.
template <class Profile>
Json::Value LoadEntryText(Profile &p, const TempDir &dir, const std::string &entryText)
{
    const auto path = dir / "current.Json";
    WriteText(path, CJsonFileUtil::StyledText(ProfileWith(Parse(entryText))));
    p.SetProfilePath(path);
    return p.LoadProfile(path);
}

} // namespace profiletest

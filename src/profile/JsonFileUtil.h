#pragma once

#include <json/value.h>

#include <filesystem>
#include <string>

// Every JSON file of the program is read and written through this helper.
// Reading accepts comments and gives a null value for a missing, unreadable or
// broken file. Writing produces JsonCpp's styled text (three-space indent, one
// line break at the end, no byte-order mark) and replaces the target
// atomically, so a crash never leaves a half-written file.
class CJsonFileUtil
{
public:
    Json::Value readjsonFile(const std::filesystem::path &path) const;

    // The whole file as bytes; empty when it cannot be opened or read whole.
    std::string readFileText(const std::filesystem::path &path) const;

    // Writes value as the whole file. False when the file could not be
    // written; the old file is then left as it was.
    bool writejsonFile(const Json::Value &value, const std::filesystem::path &path) const;

    // The local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d" (year, month, day,
    // hour, minute, second, millisecond), the program's source of unique
    // identifiers. A name is never returned twice in one process: when the
    // millisecond repeats, the next millisecond is used.
    std::string makeTimeName() const;

    // The file name without folder and extension.
    std::string getFileTitle(const std::filesystem::path &path) const;

    // The styled text a write produces for value.
    static std::string StyledText(const Json::Value &value);

    // Parses text (comments allowed); null when it is empty or broken.
    static Json::Value ParseText(const std::string &text);
};

#pragma once

#include <json/value.h>

#include <filesystem>
#include <string>

// Every JSON file of the program is read and written through this helper.
// Reading accepts comments and gives a null value for a missing, unreadable or
// broken file. Writing produces JsonCpp's styled text (three-space indent, one
// line break at the end, no byte-order mark) and replaces the target
// atomically, so a crash never leaves a half-written file.
//
// Only regular files of at most 16 MiB are read: a folder, FIFO or device node
// in a file's place reads as unreadable at once, never as a wait.
class CJsonFileUtil
{
public:
    enum class ReadState {
        kOk,         // parsed
        kMissing,    // no file
        kBroken,     // a regular file that is empty or does not parse
        kUnreadable, // there, but not a readable regular file (or too large)
    };

    Json::Value readjsonFile(const std::filesystem::path &path) const;

    // As readjsonFile, telling why a null value came back; *why (when given)
    // names the file and the reason.
    ReadState ReadJson(const std::filesystem::path &path, Json::Value &value,
                       std::string *why = nullptr) const;

    // The whole file as bytes; empty when it cannot be opened or read whole.
    std::string readFileText(const std::filesystem::path &path) const;

    // Writes value as the whole file. False when the file could not be
    // written (*why says why); the old file is then left as it was.
    bool writejsonFile(const Json::Value &value, const std::filesystem::path &path,
                       std::string *why = nullptr) const;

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

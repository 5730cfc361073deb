/*
 * Reads and writes the program's JSON files through safefile. ReadJson reads the whole file, sorts
 * the failure into missing, unreadable or broken, and parses through ParseText; readjsonFile is
 * the same without the state. A write serialises with StyledText and hands the text to safefile's
 * atomic write. makeTimeName builds unique millisecond time stamps from a function-static mutex
 * and last value that every instance and thread share.
 */
#include "profile/JsonFileUtil.h"

#include "platform/SafeFile.h"
#include "platform/Trace.h"

#include <json/reader.h>
#include <json/writer.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

Json::Value CJsonFileUtil::readjsonFile(const fs::path &path) const
{
    Json::Value value;
    ReadJson(path, value);
    return value;
}

CJsonFileUtil::ReadState CJsonFileUtil::ReadJson(const fs::path &path, Json::Value &value,
                                                 std::string *why) const
{
    // Reset first, so every return other than kOk leaves value null.
    value = Json::Value();
    std::string text;
    std::string reason;
    // A missing file is the only failure not traced; the default branch covers every other status.
    switch (safefile::ReadRegularFile(path, text, &reason)) {
    case safefile::ReadStatus::kOk:
        break;
    case safefile::ReadStatus::kMissing:
        if (why != nullptr)
            *why = reason;
        return ReadState::kMissing;
    default:
        Trace("readjsonFile: %s", reason.c_str());
        if (why != nullptr)
            *why = reason;
        return ReadState::kUnreadable;
    }
    value = ParseText(text);
    // ParseText gives null both for empty text and for a parse failure; text.empty() tells the two
    // apart in *why. A file holding just null also lands here and is reported as not valid JSON.
    if (value.isNull()) {
        Trace("readjsonFile: no JSON in %s", path.c_str());
        if (why != nullptr)
            *why = path.string() + (text.empty() ? ": empty" : ": not valid JSON");
        return ReadState::kBroken;
    }
    return ReadState::kOk;
}

std::string CJsonFileUtil::readFileText(const fs::path &path) const
{
    std::string text;
    std::string why;
    // The reason only reaches the trace; the caller sees the returned text alone.
    if (safefile::ReadRegularFile(path, text, &why) != safefile::ReadStatus::kOk)
        Trace("readFileText: %s", why.c_str());
    return text;
}

Json::Value CJsonFileUtil::ParseText(const std::string &text)
{
    if (text.empty())
        return Json::Value();
    Json::CharReaderBuilder builder;
    // Hand-edited files with comments still parse. With collectComments off, the comments are not
    // kept on the values, so a later write of the same value carries none.
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    // parse can throw as well as return false; both end in a null value.
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
            Trace("JSON parse error: %s", errors.c_str());
            return Json::Value();
        }
    } catch (const std::exception &e) {
        Trace("JSON parse error: %s", e.what());
        return Json::Value();
    }
    return value;
}

std::string CJsonFileUtil::StyledText(const Json::Value &value)
{
    // StyledWriter is the writer whose output the program's files have always
    // had; JsonCpp marks it deprecated in favour of a tab-indented builder.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}

bool CJsonFileUtil::writejsonFile(const Json::Value &value, const fs::path &path,
                                  std::string *why) const
{
    return safefile::WriteFileAtomically(path, StyledText(value), why);
}

std::string CJsonFileUtil::makeTimeName() const
{
    using namespace std::chrono;
    // Both statics live for the whole process and are shared by every instance, so uniqueness
    // holds across all callers.
    static std::mutex lock;
    static long long lastMs = 0;
    long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    {
        std::lock_guard guard(lock);
        // When the clock has not moved or has gone back, the last value plus one is used: two
        // calls both at ms 1000 give 1000 and 1001.
        if (ms <= lastMs)
            ms = lastMs + 1;
        lastMs = ms;
    }
    // Seconds and the millisecond field both come from the adjusted ms, so a bumped name may run
    // slightly ahead of the clock.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    // Only the first 63 characters are kept, more than the fixed fields need.
    std::snprintf(name, sizeof name, "%d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms % 1000));
    return name;
}

std::string CJsonFileUtil::getFileTitle(const fs::path &path) const
{
    return path.stem().string();
}

/*
 * Keeps the date of the last answered update check in a small JSON file in the user data folder;
 * Today makes the date text that Write stores and Read returns.
 */
#include "update/UpdateTimeFile.h"

#include "platform/Folders.h"
#include "profile/JsonFileUtil.h"

#include <ctime>

CUpdateTimeFile::CUpdateTimeFile() : m_file(UserDataRoot() / "updatetime.config") {}

std::string CUpdateTimeFile::Read() const
{
    const Json::Value root = CJsonFileUtil().readjsonFile(m_file);
    // A missing file, a root that is not an object or a wrong shape all read as empty.
    if (!root.isObject() || !root["updatelasttime"].isObject())
        return {};
    const Json::Value &value = root["updatelasttime"]["value"];
    return value.isString() ? value.asString() : std::string();
}

bool CUpdateTimeFile::Write(const std::string &date) const
{
    // Write replaces the whole file with this one entry.
    Json::Value root(Json::objectValue);
    root["updatelasttime"]["value"] = date;
    return CJsonFileUtil().writejsonFile(root, m_file);
}

std::string CUpdateTimeFile::Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The date is local time, not UTC.
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
           std::to_string(local.tm_mday);
}

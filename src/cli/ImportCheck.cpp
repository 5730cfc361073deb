#include "cli/ImportCheck.h"

#include "platform/Folders.h"
#include "profile/JsonFileUtil.h"

#include <json/json.h>

#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct FamilyFile
{
    const char *word;
    const char *file; // factory default in DefaultData
};

constexpr FamilyFile kFamilies[] = {
    {"mouse", "mouse.Json"},
    {"keyboard", "keyboard.Json"},
    {"mousepad", "MousePad.Json"},
    {"headset", "HD.Json"},
};

// The members of the device entries of a profile.
std::set<std::string> Sections(const Json::Value &profile)
{
    std::set<std::string> names;
    const Json::Value &devices = profile["Device"];
    if (!devices.isArray())
        return names;
    for (const Json::Value &device : devices) {
        if (device.isObject()) {
            for (const std::string &name : device.getMemberNames())
                names.insert(name);
        }
    }
    return names;
}

} // namespace

bool CheckRegularFile(const fs::path &file, std::string &error)
{
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        error = file.string() + " does not exist";
        return false;
    }
    if (fs::is_directory(status)) {
        error = file.string() + " is a folder, not a file";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = file.string() + " is not a regular file";
        return false;
    }
    return true;
}

bool CheckImportFile(const fs::path &file, const FamilyData &family, std::string &error)
{
    if (!CheckRegularFile(file, error))
        return false;
    CJsonFileUtil json;
    const Json::Value content = CJsonFileUtil::ParseText(json.readFileText(file));
    if (!content.isObject())
        return true; // the store names what is wrong with it
    const std::set<std::string> sections = Sections(content);
    const fs::path defaults = ProgramDataDir() / "DefaultData";
    std::set<std::string> own;
    for (const FamilyFile &f : kFamilies) {
        if (family.word == f.word)
            own = Sections(json.readjsonFile(defaults / f.file));
    }
    if (own.empty())
        return true; // no factory profile to compare with
    for (const FamilyFile &f : kFamilies) {
        if (family.word == f.word)
            continue;
        for (const std::string &name : Sections(json.readjsonFile(defaults / f.file))) {
            if (!own.contains(name) && sections.contains(name)) {
                error = file.string() + " is a " + f.word + " profile, not a " + family.word +
                        " profile (it has \"" + name + "\")";
                return false;
            }
        }
    }
    return true;
}

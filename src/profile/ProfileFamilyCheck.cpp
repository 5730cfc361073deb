/*
 * Decides whether a profile belongs to a device family by comparing the member names of its first
 * "Device" element with those of the factory files. Sections gathers those names, Matches applies
 * the two rules in turn, and FileMatches reads the profile and the factory files from disk before
 * calling Matches. The other families' files are looked up beside ownDefault, and the entry that
 * resolves to ownDefault itself is left out.
 */
#include "profile/ProfileFamilyCheck.h"

#include "profile/JsonFileUtil.h"

#include <set>
#include <system_error>

namespace {

// The factory profiles of every family.
const char *const kFactoryFiles[] = {"mouse.Json", "keyboard.Json", "MousePad.Json", "HD.Json"};

// The set is empty when the file is not an object, "Device" is not an array, the array is empty or
// its first element is not an object. So a factory file that did not read requires nothing and
// excludes nothing.
std::set<std::string> Sections(const Json::Value &file)
{
    std::set<std::string> names;
    if (!file.isObject())
        return names;
    const Json::Value &device = file["Device"];
    if (!device.isArray() || device.empty() || !device[0].isObject())
        return names;
    for (const std::string &name : device[0].getMemberNames())
        names.insert(name);
    return names;
}

} // namespace

bool profilefamily::Matches(const Json::Value &content, const Json::Value &own,
                            const std::vector<Json::Value> &others, std::string *why)
{
    const std::set<std::string> have = Sections(content);
    const std::set<std::string> required = Sections(own);
    for (const std::string &name : required)
        if (!have.contains(name)) {
            if (why != nullptr)
                *why = "the profile has no \"" + name + "\" section";
            return false;
        }
    for (const Json::Value &other : others)
        for (const std::string &name : Sections(other))
            if (!required.contains(name) && have.contains(name)) {
                if (why != nullptr)
                    *why = "the profile belongs to another device (it has \"" + name + "\")";
                return false;
            }
    return true;
}

bool profilefamily::FileMatches(const std::filesystem::path &file,
                                const std::filesystem::path &ownDefault, std::string *why)
{
    CJsonFileUtil json;
    const Json::Value content = json.readjsonFile(file);
    const Json::Value own = json.readjsonFile(ownDefault);
    std::vector<Json::Value> others;
    std::error_code ec;
    for (const char *name : kFactoryFiles) {
        const std::filesystem::path path = ownDefault.parent_path() / name;
        // When either path does not exist, equivalent sets ec and returns false, so that factory
        // file is still read and added to others.
        if (!std::filesystem::equivalent(path, ownDefault, ec))
            others.push_back(json.readjsonFile(path));
    }
    // Every file is read before this check, and a content that is not an object is reported as not
    // a profile rather than as a missing section.
    if (!content.isObject()) {
        if (why != nullptr)
            *why = "the file is not a profile";
        return false;
    }
    return Matches(content, own, others, why);
}

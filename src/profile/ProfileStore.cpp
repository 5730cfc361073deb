#include "profile/ProfileStore.h"

#include "device/DeviceCatalogue.h"
#include "platform/Folders.h"
#include "platform/TextUtil.h"
#include "profile/JsonFields.h"
#include "profile/UniqueName.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The headset's own equaliser presets, which a reset to the factory default
// must not take from the user.
constexpr const char *kCustomEqualiserSections[] = {"CustomEQNameInfo", "CustomEQHzValueInfo"};

// The device entry (element 0 of "Device") of a profile, made an object in
// place when it is not one.
Json::Value &FirstDeviceEntry(Json::Value &profile)
{
    return jsonfields::WritableElementObject(jsonfields::WritableArray(profile, "Device"), 0);
}

} // namespace

void CProfileStore::SetFolders(const fs::path &deviceFolder, const fs::path &defaultProfilePath)
{
    m_folder = deviceFolder;
    m_defaultPath = defaultProfilePath;
}

void CProfileStore::ReadList()
{
    m_list = m_json.readjsonFile(ListFilePath());
    if (!m_list.isObject())
        m_list = Json::Value(Json::objectValue);
    Json::Value &list = m_list["profilelist"];
    if (!list.isArray())
        list = Json::Value(Json::arrayValue);
    m_items.clear();
    for (Json::Value &element : list) {
        if (!element.isObject())
            element = Json::Value(Json::objectValue);
        m_items.push_back({jsonfields::String(element, "profilename"),
                           jsonfields::String(element, "profileUUID")});
    }
    if (m_selected >= static_cast<int>(m_items.size()))
        m_selected = m_items.empty() ? -1 : 0;
}

bool CProfileStore::WriteList() const
{
    return m_json.writejsonFile(m_list, ListFilePath());
}

std::vector<std::string> CProfileStore::Names() const
{
    std::vector<std::string> names;
    for (const ProfileItem &item : m_items)
        names.push_back(item.name);
    return names;
}

fs::path CProfileStore::ProfilePath(const std::string &uuid) const
{
    if (!IsPlainFileName(uuid))
        return {};
    return m_folder / (uuid + ".Json");
}

void CProfileStore::AppendEntry(const std::string &name, const std::string &uuid)
{
    Json::Value element(Json::objectValue);
    element["profilename"] = name;
    element["profileUUID"] = uuid;
    element["profileislink"] = 0;
    element["profilelinkmame"] = "";
    m_list["profilelist"].append(element);
    m_items.push_back({name, uuid});
}

bool CProfileStore::WriteProfileFile(Json::Value content, const std::string &name,
                                     const std::string &uuid) const
{
    const fs::path path = ProfilePath(uuid);
    if (path.empty())
        return false;
    if (!content.isObject())
        content = Json::Value(Json::objectValue);
    content["profilename"] = name;
    content["profileUUID"] = uuid;
    return m_json.writejsonFile(content, path);
}

void CProfileStore::InitProfiles()
{
    m_selected = -1;
    ReadList();
    if (m_items.empty()) {
        const std::string name = "profile1";
        const std::string uuid = m_json.makeTimeName();
        m_list = Json::Value(Json::objectValue);
        m_list["profilelist"] = Json::Value(Json::arrayValue);
        m_items.clear();
        AppendEntry(name, uuid);
        m_list["profileselect"] = 0;
        WriteList();
        WriteProfileFile(m_json.readjsonFile(m_defaultPath), name, uuid);
    }
    // A "profileselect" that names no entry selects the first one.
    const Json::Value &select = m_list["profileselect"];
    int index = select.isInt() ? select.asInt() : 0;
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        index = 0;
    SelectProfile(index);
}

bool CProfileStore::SelectProfile(int index)
{
    ReadList();
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return false;
    m_selected = index;
    m_list["profileselect"] = index;
    WriteList();
    return true;
}

std::string CProfileStore::GetSelectedUUID() const
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_items.size()))
        return {};
    const std::string &uuid = m_items[m_selected].uuid;
    return IsPlainFileName(uuid) ? uuid : std::string();
}

fs::path CProfileStore::GetSelectedPath() const
{
    const std::string uuid = GetSelectedUUID();
    return uuid.empty() ? fs::path() : ProfilePath(uuid);
}

bool CProfileStore::NewProfile()
{
    ReadList();
    if (m_items.size() >= static_cast<size_t>(kMaxNewProfiles))
        return false;
    const std::string name = names::FirstFreeNumbered(Names(), "profile%d");
    const std::string uuid = m_json.makeTimeName();
    AppendEntry(name, uuid);
    m_list["profileselect"] = static_cast<int>(m_items.size()) - 1;
    WriteList();
    WriteProfileFile(m_json.readjsonFile(m_defaultPath), name, uuid);
    return true;
}

bool CProfileStore::CopyProfile()
{
    ReadList();
    if (m_selected < 0)
        return false;
    const ProfileItem source = m_items[m_selected];
    const std::string name = names::CopyName(Names(), source.name);
    const std::string uuid = m_json.makeTimeName();
    AppendEntry(name, uuid);
    WriteList();
    const fs::path sourcePath = ProfilePath(source.uuid);
    WriteProfileFile(sourcePath.empty() ? Json::Value() : m_json.readjsonFile(sourcePath), name,
                     uuid);
    return true;
}

bool CProfileStore::DeleteProfile()
{
    ReadList();
    const int index = m_selected;
    if (index < 0 || m_items.size() < 2)
        return false;
    const int newSelection = index == 0 ? 0 : index - 1;
    const std::string uuid = m_items[index].uuid;
    Json::Value removed;
    m_list["profilelist"].removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
    m_items.erase(m_items.begin() + index);
    // A file another entry still names (a hand-edited list) stays.
    const bool shared = std::any_of(m_items.begin(), m_items.end(),
                                    [&](const ProfileItem &item) { return item.uuid == uuid; });
    const fs::path path = ProfilePath(uuid);
    if (!path.empty() && !shared) {
        std::error_code ec;
        fs::remove(path, ec);
    }
    m_list["profileselect"] = newSelection;
    WriteList();
    m_selected = newSelection;
    return true;
}

int CProfileStore::RenameProfile(const std::string &name)
{
    ReadList();
    if (!m_items.empty() && IsBlank(name))
        return kRenameBlank;
    if (m_selected < 0)
        return kRenameNoSelection;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        if (i != m_selected && names::SameIgnoringCase(m_items[i].name, name))
            return kRenameNameUsed;
    }
    m_items[m_selected].name = name;
    m_list["profilelist"][m_selected]["profilename"] = name;
    WriteList();
    const fs::path path = ProfilePath(m_items[m_selected].uuid);
    if (!path.empty()) {
        Json::Value content = m_json.readjsonFile(path);
        if (!content.isObject())
            content = Json::Value(Json::objectValue);
        content["profilename"] = name;
        m_json.writejsonFile(content, path);
    }
    return kRenameDone;
}

bool CProfileStore::ImportProfile(const fs::path &file, std::string *error)
{
    auto fail = [&](const std::string &reason) {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    const std::string text = m_json.readFileText(file);
    if (text.empty())
        return fail("cannot read " + file.string());
    const Json::Value content = CJsonFileUtil::ParseText(text);
    if (!content.isObject())
        return fail(file.string() + " is not a profile (no JSON object)");
    for (const char *key : {"profilename", "profileUUID"}) {
        if (!content[key].isString())
            return fail(file.string() + " is not a profile (no \"" + key + "\" text)");
    }
    if (content.isMember("Device") && !content["Device"].isArray())
        return fail(file.string() + " is not a profile (\"Device\" is not an array)");

    ReadList();
    const std::string name = names::ImportedProfileName(Names(), m_json.getFileTitle(file));
    const std::string uuid = m_json.makeTimeName();
    AppendEntry(name, uuid);
    WriteList();
    if (!WriteProfileFile(content, name, uuid))
        return fail("cannot write the profile file in " + m_folder.string());
    return true;
}

bool CProfileStore::ExportProfile(const fs::path &file)
{
    ReadList();
    const fs::path path = GetSelectedPath();
    if (path.empty())
        return false;
    const Json::Value content = m_json.readjsonFile(path);
    if (content.isNull())
        return false;
    return m_json.writejsonFile(content, file);
}

bool CProfileStore::ResetProfile()
{
    ReadList();
    const fs::path path = GetSelectedPath();
    if (path.empty())
        return false;
    // Without a readable factory default the reset would leave the profile
    // without its settings; it is refused instead.
    Json::Value reset = m_json.readjsonFile(m_defaultPath);
    if (!reset.isObject())
        return false;
    if (m_typeCode == kTypeHeadset) {
        const Json::Value current = m_json.readjsonFile(path);
        const Json::Value &devices =
            current.isObject() ? current["Device"] : Json::Value::nullSingleton();
        const Json::Value &entry =
            devices.isArray() && !devices.empty() ? devices[0] : Json::Value::nullSingleton();
        for (const char *key : kCustomEqualiserSections) {
            if (entry.isObject() && !entry[key].isNull())
                FirstDeviceEntry(reset)[key] = entry[key];
        }
    }
    const ProfileItem &item = m_items[m_selected];
    return WriteProfileFile(reset, item.name, item.uuid);
}

int CProfileStore::GetProfileCount()
{
    m_counted.clear();
    const Json::Value list = m_json.readjsonFile(ListFilePath());
    if (!list.isObject() || !list["profilelist"].isArray())
        return 0;
    for (const Json::Value &element : list["profilelist"])
        m_counted.push_back({jsonfields::String(element, "profilename"),
                             jsonfields::String(element, "profileUUID")});
    return static_cast<int>(m_counted.size());
}

fs::path CProfileStore::GetProfilePathAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_counted.size()))
        return {};
    return ProfilePath(m_counted[index].uuid);
}

#include "macro/MacroStore.h"

#include "macro/MacroEvent.h"
#include "platform/Folders.h"
#include "platform/TextUtil.h"
#include "platform/Trace.h"
#include "profile/JsonFields.h"
#include "profile/UniqueName.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool WriteBytes(const fs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

CMacroStore::CMacroStore(fs::path deviceFolder, std::string listFileName)
    : m_folder(std::move(deviceFolder)), m_listFileName(std::move(listFileName))
{
}

void CMacroStore::ReadList()
{
    m_list = m_json.readjsonFile(ListFilePath());
    if (!m_list.isObject())
        m_list = Json::Value(Json::objectValue);
    Json::Value &info = m_list["MacroInfo"];
    if (!info.isArray())
        info = Json::Value(Json::arrayValue);
    m_items.clear();
    for (Json::Value &element : info) {
        if (!element.isObject())
            element = Json::Value(Json::objectValue);
        m_items.push_back(
            {jsonfields::String(element, "MacroName"), jsonfields::String(element, "Guid")});
    }
    if (m_selected >= static_cast<int>(m_items.size()))
        m_selected = m_items.empty() ? -1 : 0;
}

bool CMacroStore::WriteList() const
{
    return m_json.writejsonFile(m_list, ListFilePath());
}

bool CMacroStore::NameInUse(const std::string &name) const
{
    for (const MacroItem &item : m_items) {
        if (names::SameIgnoringCase(item.name, name))
            return true;
    }
    return false;
}

void CMacroStore::LoadMacroList()
{
    m_selected = -1;
    ReadList();
    m_selected = m_items.empty() ? -1 : 0;
}

void CMacroStore::SelectMacro(int index)
{
    m_selected = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
}

std::string CMacroStore::NewMacro()
{
    ReadList();
    if (m_items.size() >= static_cast<size_t>(macro::kMaxMacros))
        return {};
    std::vector<std::string> taken;
    for (const MacroItem &item : m_items)
        taken.push_back(item.name);
    const std::string name = names::FirstFreeNumbered(taken, "macro_%d");
    const std::string guid = m_json.makeTimeName();
    Json::Value element(Json::objectValue);
    element["MacroName"] = name;
    element["Guid"] = guid;
    m_list["MacroInfo"].append(element);
    m_items.push_back({name, guid});
    WriteList();
    m_selected = static_cast<int>(m_items.size()) - 1;
    return name;
}

int CMacroStore::DeleteMacro()
{
    ReadList();
    const int index = m_selected;
    if (index < 0)
        return -1;
    const fs::path file = MacroFilePath(index);
    if (!file.empty()) {
        std::error_code ec;
        fs::remove(file, ec);
    }
    Json::Value removed;
    m_list["MacroInfo"].removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
    m_items.erase(m_items.begin() + index);
    WriteList();
    m_selected = m_items.empty() ? -1 : 0;
    return index;
}

std::pair<int, std::string> CMacroStore::RenameMacro(const std::string &name)
{
    ReadList();
    if (m_selected < 0 || IsBlank(name))
        return {-1, {}};
    if (NameInUse(name))
        return {m_selected, {}};
    m_list["MacroInfo"][m_selected]["MacroName"] = name;
    m_items[m_selected].name = name;
    WriteList();
    return {m_selected, name};
}

std::string CMacroStore::ImportMacro(const fs::path &file, std::string *error)
{
    auto fail = [&](const std::string &reason) {
        if (error != nullptr)
            *error = reason;
        return std::string();
    };
    ReadList();
    if (m_items.size() >= static_cast<size_t>(macro::kMaxMacros))
        return fail("the list already holds 50 macros");
    // The copy is made from the bytes that were checked.
    const std::string bytes = m_json.readFileText(file);
    if (bytes.empty())
        return fail("cannot read " + file.string());
    const Json::Value content = CJsonFileUtil::ParseText(bytes);
    if (!content.isObject())
        return fail(file.string() + " is not a macro file (no JSON object)");
    const Json::Value &events = content["Events"];
    if (!events.isArray())
        return fail(file.string() + " is not a macro file (no \"Events\" array)");
    for (const Json::Value &event : events) {
        if (!event.isObject())
            return fail(file.string() + " is not a macro file (an event is not an object)");
    }

    std::vector<std::string> taken;
    for (const MacroItem &item : m_items)
        taken.push_back(item.name);
    const std::string name = names::ImportedMacroName(taken, m_json.getFileTitle(file));
    const std::string guid = m_json.makeTimeName();
    if (!WriteBytes(m_folder / (guid + ".mac"), bytes))
        return fail("cannot write the macro file in " + m_folder.string());
    Json::Value element(Json::objectValue);
    element["MacroName"] = name;
    element["Guid"] = guid;
    m_list["MacroInfo"].append(element);
    m_items.push_back({name, guid});
    WriteList();
    m_selected = static_cast<int>(m_items.size()) - 1;
    return name;
}

bool CMacroStore::ExportMacro(const fs::path &file) const
{
    const fs::path source = MacroFilePath(m_selected);
    if (source.empty())
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return false;
    fs::copy_file(source, file, fs::copy_options::overwrite_existing, ec);
    if (ec)
        Trace("ExportMacro: %s", ec.message().c_str());
    return !ec;
}

bool CMacroStore::SaveMacro(const std::vector<MacroRow> &rows)
{
    ReadList();
    const fs::path path = MacroFilePath(m_selected);
    if (path.empty())
        return false;
    Json::Value events(Json::arrayValue);
    for (const MacroRow &row : rows) {
        if (!row.event.isObject())
            break;
        Json::Value event = row.event;
        event["Delay"] = macro::NormaliseDelayText(row.delay);
        events.append(event);
    }
    Json::Value root(Json::objectValue);
    root["MacroName"] = m_items[m_selected].name;
    root["Guid"] = m_items[m_selected].guid;
    root["Events"] = events;
    root["Version"] = macro::kFileVersion;
    return m_json.writejsonFile(root, path);
}

std::vector<MacroRow> CMacroStore::LoadMacroEvents(const fs::path &file) const
{
    std::vector<MacroRow> rows;
    const Json::Value content = m_json.readjsonFile(file);
    if (!content.isObject() || !content["Events"].isArray())
        return rows;
    for (const Json::Value &event : content["Events"]) {
        if (!event.isObject() || rows.size() >= static_cast<size_t>(macro::kMaxEvents))
            break;
        rows.push_back({event, std::to_string(macro::EventDelay(event))});
    }
    return rows;
}

fs::path CMacroStore::MacroFilePath(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return {};
    const std::string &guid = m_items[index].guid;
    if (!IsPlainFileName(guid))
        return {};
    return m_folder / (guid + ".mac");
}

std::vector<std::string> CMacroStore::Names() const
{
    std::vector<std::string> names;
    names.reserve(m_items.size());
    for (const MacroItem &item : m_items)
        names.push_back(item.name);
    return names;
}

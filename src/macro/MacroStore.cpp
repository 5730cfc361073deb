/*
 * Keeps a device type's macro list file and its per-macro files in step with the editor's view of
 * them. Each changing operation takes the folder lock, rolls back any half-done journalled change,
 * re-reads the list into m_list and m_items, edits the JSON array, writes the list, and only then
 * updates m_items and the selection. A failed write is followed by a re-read so the in-memory list
 * matches the disk again. The selection is remembered by its "Guid" in m_selectedGuid and matched
 * again on every re-read, so an index is never carried over to a different macro. Problems for the
 * user collect in m_notices until TakeNotices hands them out.
 */
#include "macro/MacroStore.h"

#include "macro/MacroEvent.h"
#include "platform/FolderLock.h"
#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "platform/TextUtil.h"
#include "platform/Trace.h"
#include "platform/UndoJournal.h"
#include "profile/JsonFields.h"
#include "profile/UniqueName.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The field names CStoreList reads and writes for this list: "MacroName" for an entry's name,
// "Guid" for its identifier, and ".mac" as the extension of the macro files.
constexpr StoreListShape kMacroListShape = {"MacroInfo", "MacroName", "Guid", ".mac", nullptr};

} // namespace

CMacroStore::CMacroStore(fs::path deviceFolder, std::string listFileName)
    : m_folder(std::move(deviceFolder)), m_listFileName(std::move(listFileName)),
      m_list(m_folder, m_listFileName, kMacroListShape)
{
}

std::vector<StoreNotice> CMacroStore::TakeNotices()
{
    std::vector<StoreNotice> notices;
    // Swapping leaves m_notices empty, so each notice is handed out once.
    notices.swap(m_notices);
    return notices;
}

bool CMacroStore::Locked(CFolderLock &lock)
{
    // The rollback runs under the lock, so no other process sees the half-done state while it is
    // being undone.
    if (lock.Held()) {
        // A change a killed process left half done is undone first.
        CUndoJournal::RollBack(m_folder);
        return true;
    }
    Note({StoreNotice::kFolderBusy, lock.Error(), {}});
    return false;
}

bool CMacroStore::ReadList()
{
    m_list.Read();
    // m_items is filled from whatever entries m_list holds before the unreadable state is checked;
    // callers that get false stop before writing anything.
    m_items.clear();
    for (const StoreEntry &entry : m_list.Entries())
        m_items.push_back({entry.name, entry.id});
    m_selected = -1;
    // The loop does not break: if two entries share the remembered "Guid", the later one is
    // selected. With no match, m_selected stays -1 but m_selectedGuid is kept.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!m_selectedGuid.empty() && m_items[i].guid == m_selectedGuid)
            m_selected = static_cast<int>(i);
    }
    if (m_list.GetState() == CStoreList::State::kUnreadable) {
        Note({StoreNotice::kListUnreadable, m_list.Problem(), {}});
        return false;
    }
    return true;
}

bool CMacroStore::WriteList()
{
    // m_notices is handed to the list so its write problems can be added to the others.
    return m_list.Write(m_notices);
}

void CMacroStore::SetSelection(int index)
{
    if (index >= 0 && index < static_cast<int>(m_items.size())) {
        m_selected = index;
        m_selectedGuid = m_items[index].guid;
    } else {
        m_selected = -1;
        m_selectedGuid.clear();
    }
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
    CFolderLock lock(m_folder);
    // Clearing the remembered "Guid" stops ReadList from reselecting the old macro, so the first
    // item is selected below.
    m_selectedGuid.clear();
    if (!Locked(lock)) {
        m_items.clear();
        m_selected = -1;
        return;
    }
    safefile::RemoveStaleTemporaries(m_folder);
    if (ReadList()) {
        StoreNotice notice;
        // The list's own read notice is passed on only when the read succeeded; a failed read has
        // already noted its problem.
        if (m_list.ReadNotice(notice))
            Note(notice);
    }
    SetSelection(m_items.empty() ? -1 : 0);
}

void CMacroStore::SelectMacro(int index)
{
    SetSelection(index);
}

std::string CMacroStore::NewMacro()
{
    CFolderLock lock(m_folder);
    if (!Locked(lock) || !ReadList())
        return {};
    // macro::kMaxMacros is the limit the header gives as 50 macros.
    if (m_items.size() >= static_cast<size_t>(macro::kMaxMacros))
        return {};
    const std::string name = names::FirstFreeNumbered(Names(), "macro_%d");
    const std::string guid = m_json.makeTimeName();
    m_list.Array().append(m_list.MakeElement(name, guid));
    // Re-reading drops the element just appended to m_list, which never reached the disk.
    if (!WriteList()) {
        ReadList();
        return {};
    }
    m_items.push_back({name, guid});
    SetSelection(static_cast<int>(m_items.size()) - 1);
    return name;
}

int CMacroStore::DeleteMacro(const std::vector<std::string> &alsoChanged,
                             const std::function<void(int)> &alongside)
{
    CFolderLock lock(m_folder);
    if (!Locked(lock) || !ReadList())
        return -1;
    // The index is taken before the erase below; it is both the return value and the argument to
    // alongside.
    const int index = m_selected;
    if (index < 0)
        return -1;
    const fs::path file = MacroFilePath(index);
    // The list, the macro's file and what changes alongside are one change:
    // a kill before its end puts them all back.
    std::vector<std::string> kept = {m_listFileName};
    if (!file.empty())
        kept.push_back(file.filename().string());
    kept.insert(kept.end(), alsoChanged.begin(), alsoChanged.end());
    CUndoJournal journal(m_folder);
    std::string why;
    if (!journal.Begin(kept, &why)) {
        Note({StoreNotice::kWriteFailed, why + "; nothing was deleted", {}});
        return -1;
    }
    Json::Value removed;
    m_list.Array().removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
    if (!WriteList()) {
        journal.Commit(); // nothing was changed
        ReadList();
        return -1;
    }
    // The order matters: the entry is removed from the list first and the file after, both inside
    // the journal.
    m_items.erase(m_items.begin() + index);
    SetSelection(m_items.empty() ? -1 : 0);
    if (!file.empty()) {
        std::error_code ec;
        // A failed remove is ignored here; the list no longer names the file.
        fs::remove(file, ec);
    }
    // alongside runs under the same lock and before Commit, so a kill while it runs rolls its
    // files back along with the list.
    if (alongside)
        alongside(index);
    journal.Commit();
    return index;
}

std::pair<int, std::string> CMacroStore::RenameMacro(const std::string &name)
{
    CFolderLock lock(m_folder);
    if (!Locked(lock) || !ReadList())
        return {-1, {}};
    if (m_selected < 0 || IsBlank(name) || safefile::HasControlCharacter(name))
        return {-1, {}};
    // The check includes the selected macro itself, so renaming "Macro_1" to "macro_1" returns
    // (selected, "") and changes nothing.
    if (NameInUse(name))
        return {m_selected, {}};
    m_list.Array()[m_selected]["MacroName"] = name;
    if (!WriteList()) {
        ReadList();
        return {-1, {}};
    }
    m_items[m_selected].name = name;
    return {m_selected, name};
}

std::string CMacroStore::ImportMacro(const fs::path &file, std::string *error)
{
    auto fail = [&](const std::string &reason) {
        if (error != nullptr)
            *error = reason;
        return std::string();
    };
    // The copy is made from the bytes that were checked.
    std::string bytes;
    std::string why;
    // The file is read once; the checks below and the copy written later both use these same
    // bytes.
    if (safefile::ReadRegularFile(file, bytes, &why) != safefile::ReadStatus::kOk)
        return fail(why);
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
    const std::string title = m_json.getFileTitle(file);
    if (safefile::HasControlCharacter(title) || IsBlank(title))
        return fail(file.string() + ": the file name cannot be a macro name");

    // The lock is taken only after the file has been checked, so a file that is not a macro never
    // touches the folder.
    CFolderLock lock(m_folder);
    if (!Locked(lock))
        return fail(lock.Error());
    if (!ReadList())
        return fail(m_list.Problem());
    if (m_items.size() >= static_cast<size_t>(macro::kMaxMacros))
        return fail("the list already holds 50 macros");
    const std::string name = names::ImportedMacroName(Names(), title);
    const std::string guid = m_json.makeTimeName();
    // The copy's file name comes straight from the new "Guid" plus ".mac", without going through
    // EntryPath.
    const fs::path target = m_folder / (guid + ".mac");
    // The copy names itself by its new identifier and name, so that it is
    // never taken for the macro it was exported from.
    Json::Value copy = content;
    copy["Guid"] = guid;
    copy["MacroName"] = name;
    // The macro file is written before its list entry, so the list never names a file that does
    // not exist yet.
    if (!safefile::WriteFileAtomically(target, CJsonFileUtil::StyledText(copy), &why))
        return fail(why);
    m_list.Array().append(m_list.MakeElement(name, guid));
    if (!WriteList()) {
        std::error_code ec;
        // The copy is removed again so no file is left behind without a list entry.
        fs::remove(target, ec);
        ReadList();
        return fail("cannot write the macro list in " + m_folder.string());
    }
    m_items.push_back({name, guid});
    SetSelection(static_cast<int>(m_items.size()) - 1);
    return name;
}

bool CMacroStore::ExportMacro(const fs::path &file) const
{
    // Export neither locks nor re-reads; it uses the selection as it stood after the last
    // operation.
    const fs::path source = MacroFilePath(m_selected);
    if (source.empty())
        return false;
    std::string bytes;
    std::string why;
    if (safefile::ReadRegularFile(source, bytes, &why) != safefile::ReadStatus::kOk) {
        Trace("ExportMacro: %s", why.c_str());
        return false;
    }
    // Written aside and renamed: the user's old file stays whole until the
    // copy is complete.
    if (!safefile::WriteFileAtomically(file, bytes, &why)) {
        Trace("ExportMacro: %s", why.c_str());
        return false;
    }
    return true;
}

bool CMacroStore::SaveMacro(const std::vector<MacroRow> &rows)
{
    CFolderLock lock(m_folder);
    if (!Locked(lock) || !ReadList() || m_selected < 0)
        return false;
    const fs::path path = MacroFilePath(m_selected);
    if (path.empty())
        return false;
    Json::Value events(Json::arrayValue);
    for (const MacroRow &row : rows) {
        // A row without an event is left out; the rows after it are kept.
        if (!row.event.isObject())
            continue;
        Json::Value event = row.event;
        // Each saved event carries its delay as the normalised text of the row's delay cell.
        event["Delay"] = macro::NormaliseDelayText(row.delay);
        events.append(event);
    }
    Json::Value root(Json::objectValue);
    root["MacroName"] = m_items[m_selected].name;
    root["Guid"] = m_items[m_selected].guid;
    root["Events"] = events;
    root["Version"] = macro::kFileVersion;
    // The macro file is written without a journal; the list file itself is not rewritten by a
    // save.
    return m_json.writejsonFile(root, path);
}

std::vector<MacroRow> CMacroStore::LoadMacroEvents(const fs::path &file) const
{
    std::vector<MacroRow> rows;
    const Json::Value content = m_json.readjsonFile(file);
    if (!content.isObject() || !content["Events"].isArray())
        return rows;
    for (const Json::Value &event : content["Events"]) {
        // Loading stops at the first event that is not an object, or once macro::kMaxEvents rows
        // are read; the rows read up to that point are kept.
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
    // EntryPath gives an empty path for a "Guid" that is not a plain file name, which callers
    // treat as having no file.
    return m_list.EntryPath(m_items[index].guid);
}

std::vector<std::string> CMacroStore::Names() const
{
    std::vector<std::string> names;
    names.reserve(m_items.size());
    for (const MacroItem &item : m_items)
        names.push_back(item.name);
    return names;
}

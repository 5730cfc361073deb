/*
 * Keeps one device folder's profile list and its per-profile files in step. Each changing
 * operation builds a CFolderLock, goes through Locked (which rolls back a half-done journal),
 * re-reads the list with ReadList, edits m_list and m_items together, and writes the list back
 * with WriteList. The selection crosses re-reads as m_selectedUuid, with m_selected as its current
 * index, or -1 when it is no longer listed. GetProfileCount uses a separate list reading in
 * m_counted, so it leaves the selection alone. Notices pile up in m_notices through Note until
 * TakeNotices empties them.
 */
#include "profile/ProfileStore.h"

#include "device/DeviceCatalogue.h"
#include "platform/FolderLock.h"
#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "platform/TextUtil.h"
#include "platform/UndoJournal.h"
#include "profile/JsonFields.h"
#include "profile/UniqueName.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The headset's own equaliser presets, which a reset to the factory default
// must not take from the user.
constexpr const char *kCustomEqualiserSections[] = {"CustomEQNameInfo", "CustomEQHzValueInfo"};

// Handed to the list shape, so an element made from it carries "profileislink" 0 and an empty
// "profilelinkmame".
void CompleteProfileElement(Json::Value &element)
{
    element["profileislink"] = 0;
    element["profilelinkmame"] = "";
}

constexpr StoreListShape kProfileListShape = {"profilelist", "profilename", "profileUUID", ".Json",
                                              &CompleteProfileElement};

// The device entry (element 0 of "Device") of a profile, made an object in
// place when it is not one.
Json::Value &FirstDeviceEntry(Json::Value &profile)
{
    return jsonfields::WritableElementObject(jsonfields::WritableArray(profile, "Device"), 0);
}

} // namespace

// The list starts with no folder; SetFolders replaces it before any operation can use one.
CProfileStore::CProfileStore() : m_list({}, kListFileName, kProfileListShape) {}

void CProfileStore::SetFolders(const fs::path &deviceFolder, const fs::path &defaultProfilePath)
{
    m_folder = deviceFolder;
    m_defaultPath = defaultProfilePath;
    // A fresh CStoreList for the new folder: entries read from the earlier folder are gone until
    // the next ReadList.
    m_list = CStoreList(m_folder, kListFileName, kProfileListShape);
}

std::vector<StoreNotice> CProfileStore::TakeNotices()
{
    std::vector<StoreNotice> notices;
    notices.swap(m_notices);
    return notices;
}

// Runs each time the lock is taken, so the rollback always happens before the list is read under
// it.
bool CProfileStore::Locked(CFolderLock &lock)
{
    if (lock.Held()) {
        // A change a killed process left half done is undone first.
        CUndoJournal::RollBack(m_folder);
        return true;
    }
    Note({StoreNotice::kFolderBusy, lock.Error(), {}});
    return false;
}

bool CProfileStore::ReadList()
{
    m_list.Read();
    m_items.clear();
    for (const StoreEntry &entry : m_list.Entries())
        m_items.push_back({entry.name, entry.id});
    // An empty remembered identifier matches no entry, so the selection stays -1 until
    // SetSelection records one.
    m_selected = -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!m_selectedUuid.empty() && m_items[i].uuid == m_selectedUuid)
            m_selected = static_cast<int>(i);
    }
    // m_items is still filled from whatever Entries gives, but false makes the callers stop before
    // using it.
    if (m_list.GetState() == CStoreList::State::kUnreadable) {
        Note({StoreNotice::kListUnreadable, m_list.Problem(), {}});
        return false;
    }
    return true;
}

bool CProfileStore::WriteList()
{
    return m_list.Write(m_notices);
}

void CProfileStore::SetSelection(int index)
{
    if (index >= 0 && index < static_cast<int>(m_items.size())) {
        m_selected = index;
        m_selectedUuid = m_items[index].uuid;
    } else {
        m_selected = -1;
        m_selectedUuid.clear();
    }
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
    return m_list.EntryPath(uuid);
}

void CProfileStore::AppendEntry(const std::string &name, const std::string &uuid)
{
    m_list.Array().append(m_list.MakeElement(name, uuid));
    m_items.push_back({name, uuid});
}

bool CProfileStore::WriteProfileFile(Json::Value content, const std::string &name,
                                     const std::string &uuid)
{
    const fs::path path = ProfilePath(uuid);
    // An empty path means the identifier names no file; nothing is written and no notice is kept.
    if (path.empty())
        return false;
    // A content that is not an object, such as a factory file that did not read, becomes an empty
    // object, so the file still carries its name and identifier.
    if (!content.isObject())
        content = Json::Value(Json::objectValue);
    content["profilename"] = name;
    content["profileUUID"] = uuid;
    std::string why;
    if (m_json.writejsonFile(content, path, &why))
        return true;
    Note({StoreNotice::kWriteFailed, why, {}});
    return false;
}

bool CProfileStore::AddProfile(const Json::Value &content, const std::string &name, bool select)
{
    const std::string uuid = m_json.makeTimeName();
    if (!WriteProfileFile(content, name, uuid))
        return false;
    AppendEntry(name, uuid);
    // The new entry is last, so its index is the item count minus one; m_selected is not changed
    // here.
    if (select)
        m_list.Root()["profileselect"] = static_cast<int>(m_items.size()) - 1;
    if (WriteList())
        return true;
    // The list could not be written: the file just written goes again, so no unlisted file
    // remains.
    std::error_code ec;
    fs::remove(ProfilePath(uuid), ec);
    m_items.pop_back();
    return false;
}

void CProfileStore::InitProfiles()
{
    CFolderLock lock(m_folder);
    if (!Locked(lock))
        return;
    safefile::RemoveStaleTemporaries(m_folder);
    m_selectedUuid.clear();
    if (!ReadList())
        return;
    StoreNotice notice;
    if (!m_items.empty() && m_list.ReadNotice(notice))
        Note(notice);
    // Reached both on a first start and when the list is readable but holds no entry.
    if (m_items.empty()) {
        // First start (or nothing worth keeping): "profile1" from the factory.
        m_list.Root()["profileselect"] = 0;
        // When this fails the selection stays -1 and the list is left unwritten.
        if (!AddProfile(m_json.readjsonFile(m_defaultPath), "profile1", true))
            return;
    }
    // A "profileselect" that names no entry selects the first one.
    const Json::Value &select = m_list.Root()["profileselect"];
    // Example: "profileselect" 7 with three entries, or a string value, selects entry 0.
    int index = select.isInt() ? select.asInt() : 0;
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        index = 0;
    SetSelection(index);
}

bool CProfileStore::SelectProfile(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return false;
    // A copy: selecting re-reads the list, which replaces the items.
    const std::string uuid = m_items[index].uuid;
    return SelectProfileByUUID(uuid);
}

bool CProfileStore::SelectProfileByUUID(const std::string &uuid)
{
    CFolderLock lock(m_folder);
    if (!Locked(lock))
        return false;
    if (!ReadList())
        return false;
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const ProfileItem &item) { return item.uuid == uuid; });
    if (found == m_items.end())
        return false;
    SetSelection(static_cast<int>(found - m_items.begin()));
    m_list.Root()["profileselect"] = m_selected;
    WriteList();
    return true;
}

std::string CProfileStore::GetSelectedUUID() const
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_items.size()))
        return {};
    const std::string &uuid = m_items[m_selected].uuid;
    return ProfilePath(uuid).empty() ? std::string() : uuid;
}

fs::path CProfileStore::GetSelectedPath() const
{
    const std::string uuid = GetSelectedUUID();
    return uuid.empty() ? fs::path() : ProfilePath(uuid);
}

bool CProfileStore::NewProfile()
{
    CFolderLock lock(m_folder);
    if (!Locked(lock) || !ReadList())
        return false;
    // Only here is the count checked against kMaxNewProfiles; copy and import use
    // CStoreList::kMaxEntries instead.
    if (m_items.size() >= static_cast<size_t>(kMaxNewProfiles))
        return false;
    const std::string name = names::FirstFreeNumbered(Names(), "profile%d");
    return AddProfile(m_json.readjsonFile(m_defaultPath), name, true);
}

bool CProfileStore::CopyProfile()
{
    CFolderLock lock(m_folder);
    if (!Locked(lock) || !ReadList() || !SelectionKept() ||
        m_items.size() >= CStoreList::kMaxEntries)
        return false;
    // A copy, because AddProfile appends to m_items, which may move its elements.
    const ProfileItem source = m_items[m_selected];
    Json::Value content;
    std::string why;
    const fs::path sourcePath = ProfilePath(source.uuid);
    const auto state = m_json.ReadJson(sourcePath, content, &why);
    if (state == CJsonFileUtil::ReadState::kUnreadable) {
        Note({StoreNotice::kFileUnreadable, why, {}});
        return false;
    }
    // A missing or damaged source gives a copy that loads the factory settings.
    const std::string name = names::CopyName(Names(), source.name);
    return AddProfile(content, name, false);
}

bool CProfileStore::DeleteProfile()
{
    CFolderLock lock(m_folder);
    if (!Locked(lock) || !ReadList() || !SelectionKept() || m_items.size() < 2)
        return false;
    const int index = m_selected;
    // Example: deleting entry 2 selects entry 1, while deleting entry 0 selects the entry that
    // moves up into place 0.
    const int newSelection = index == 0 ? 0 : index - 1;
    const std::string uuid = m_items[index].uuid;
    Json::Value removed;
    m_list.Array().removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
    m_list.Root()["profileselect"] = newSelection;
    // The array already lost the entry in memory; ReadList brings m_list and m_items back to the
    // file's state.
    if (!WriteList()) {
        ReadList();
        return false;
    }
    m_items.erase(m_items.begin() + index);
    SetSelection(newSelection);
    // The entry is gone first: a kill now leaves a file nobody lists, never
    // an entry without its file.
    const fs::path path = ProfilePath(uuid);
    if (!path.empty()) {
        std::error_code ec;
        fs::remove(path, ec);
    }
    return true;
}

int CProfileStore::RenameProfile(const std::string &name)
{
    CFolderLock lock(m_folder);
    if (!Locked(lock) || !ReadList())
        return kRenameRefused;
    // The blank check comes before the selection check; with no entries at all a blank name falls
    // through to kRenameNoSelection.
    if (!m_items.empty() && IsBlank(name))
        return kRenameBlank;
    if (!SelectionKept())
        return kRenameNoSelection;
    if (safefile::HasControlCharacter(name))
        return kRenameRefused;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        // The selected entry is skipped, so changing only the case of its own name, as in "Game"
        // to "GAME", is allowed.
        if (i != m_selected && names::SameIgnoringCase(m_items[i].name, name))
            return kRenameNameUsed;
    }
    m_list.Array()[m_selected]["profilename"] = name;
    if (!WriteList()) {
        ReadList();
        return kRenameRefused;
    }
    m_items[m_selected].name = name;
    // The profile file carries the name too; a damaged or unreadable one is
    // left as it is.
    const fs::path path = ProfilePath(m_items[m_selected].uuid);
    Json::Value content;
    // The list already holds the new name, so a failed write of the profile file does not change
    // the result.
    if (m_json.ReadJson(path, content) == CJsonFileUtil::ReadState::kOk && content.isObject()) {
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
    std::string text;
    std::string why;
    // All checks on the file happen before the folder lock is taken, so a refused import neither
    // locks nor reads the list.
    if (safefile::ReadRegularFile(file, text, &why) != safefile::ReadStatus::kOk)
        return fail(why);
    const Json::Value content = CJsonFileUtil::ParseText(text);
    if (!content.isObject())
        return fail(file.string() + " is not a profile (no JSON object)");
    for (const char *key : {"profilename", "profileUUID"}) {
        if (!content[key].isString())
            return fail(file.string() + " is not a profile (no \"" + key + "\" text)");
    }
    if (content.isMember("Device") && !content["Device"].isArray())
        return fail(file.string() + " is not a profile (\"Device\" is not an array)");
    const std::string title = m_json.getFileTitle(file);
    if (safefile::HasControlCharacter(title) || IsBlank(title))
        return fail(file.string() + ": the file name cannot be a profile name");

    CFolderLock lock(m_folder);
    if (!Locked(lock))
        return fail(lock.Error());
    if (!ReadList())
        return fail(m_list.Problem());
    if (m_items.size() >= CStoreList::kMaxEntries)
        return fail("the list already holds " + std::to_string(CStoreList::kMaxEntries) +
                    " profiles");
    // WriteProfileFile then overwrites "profilename" and "profileUUID", so the imported file's own
    // identifier is never used.
    const std::string name = names::ImportedProfileName(Names(), title);
    if (!AddProfile(content, name, false))
        return fail("cannot write the profile in " + m_folder.string());
    return true;
}

bool CProfileStore::ExportProfile(const fs::path &file)
{
    CFolderLock lock(m_folder);
    if (!Locked(lock) || !ReadList() || !SelectionKept())
        return false;
    const fs::path path = GetSelectedPath();
    Json::Value content;
    std::string why;
    const auto state = m_json.ReadJson(path, content, &why);
    // A missing file fails without a notice; a damaged or unreadable one is reported.
    if (state != CJsonFileUtil::ReadState::kOk) {
        if (state != CJsonFileUtil::ReadState::kMissing)
            Note({StoreNotice::kFileUnreadable, why, {}});
        return false;
    }
    // Written aside and renamed: the user's old file stays whole until the
    // new one is complete.
    if (m_json.writejsonFile(content, file, &why))
        return true;
    Note({StoreNotice::kWriteFailed, why, {}});
    return false;
}

bool CProfileStore::ResetProfile()
{
    CFolderLock lock(m_folder);
    if (!Locked(lock) || !ReadList() || !SelectionKept())
        return false;
    const fs::path path = GetSelectedPath();
    if (path.empty())
        return false;
    // Without a readable factory default the reset would leave the profile
    // without its settings; it is refused instead.
    Json::Value reset = m_json.readjsonFile(m_defaultPath);
    // Read before the current file is touched, so a refused reset never sets the broken file
    // aside.
    if (!reset.isObject())
        return false;
    Json::Value current;
    std::string why;
    const auto state = m_json.ReadJson(path, current, &why);
    if (state == CJsonFileUtil::ReadState::kUnreadable) {
        Note({StoreNotice::kFileUnreadable, why, {}});
        return false;
    }
    // A broken file is moved aside before the reset overwrites it, so the user's damaged data
    // survives under another name.
    if (state == CJsonFileUtil::ReadState::kBroken) {
        const fs::path aside = safefile::SetAside(path, &why);
        if (aside.empty()) {
            Note({StoreNotice::kWriteFailed, why, {}});
            return false;
        }
        Note({StoreNotice::kFileSetAside, path.string() + ": not valid JSON", aside});
    }
    // FirstDeviceEntry makes "Device" and its first element in the reset copy when the factory
    // file lacks them, so the presets have somewhere to go.
    if (m_typeCode == kTypeHeadset) {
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
    // Cleared before locking, so a busy folder gives a count of 0 and GetProfilePathAt gives empty
    // paths.
    m_counted.clear();
    CFolderLock lock(m_folder);
    if (!Locked(lock))
        return 0;
    // A local list: m_list, m_items and the selection stay as they were, and an unreadable list
    // adds no notice here.
    CStoreList list(m_folder, kListFileName, kProfileListShape);
    list.Read();
    for (const StoreEntry &entry : list.Entries())
        m_counted.push_back({entry.name, entry.id});
    return static_cast<int>(m_counted.size());
}

fs::path CProfileStore::GetProfilePathAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_counted.size()))
        return {};
    return ProfilePath(m_counted[index].uuid);
}

// Takes no folder lock and works on any folder, since it reads only a local list.
std::string CProfileStore::ListedName(const fs::path &folder, const std::string &uuid)
{
    CStoreList list(folder, kListFileName, kProfileListShape);
    list.Read();
    for (const StoreEntry &entry : list.Entries()) {
        if (entry.id == uuid)
            return entry.name;
    }
    return {};
}

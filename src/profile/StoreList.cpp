/*
 * Reads a store's JSON list file and keeps it sound in memory. Read sets m_state, m_problem,
 * m_rebuilt and m_root. A list that is missing, too large, unparsable or of the wrong shape is
 * rebuilt from its usable entries plus the entry files found in the folder. ReadNotice reports
 * what Read found without writing anything. Write uses that same state: it refuses an unreadable
 * list and sets a damaged file aside before writing m_root. Before any Read the state is kMissing
 * and the root holds an empty list.
 */
#include "profile/StoreList.h"

#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "platform/TextUtil.h"
#include "profile/JsonFields.h"
#include "profile/UniqueName.h"

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace {

// Entries beyond this many files in a folder are not looked at.
constexpr int kMaxFolderScan = 100000;

// An id is usable when it is a JSON string that is a plain file name with no control characters,
// the same test EntryPath applies before it builds a path.
bool UsableId(const Json::Value &id)
{
    return id.isString() && IsPlainFileName(id.asString()) &&
           !safefile::HasControlCharacter(id.asString());
}

// A name that fails this test makes Rebuild fall back to the entry file's name and then to the id.
bool UsableName(const std::string &name)
{
    return !IsBlank(name) && !safefile::HasControlCharacter(name);
}

} // namespace

CStoreList::CStoreList(fs::path folder, std::string fileName, StoreListShape shape)
    : m_folder(std::move(folder)), m_fileName(std::move(fileName)), m_shape(shape)
{
    // Start with an empty array under the key so Array() and Entries() work before any Read.
    m_root = Json::Value(Json::objectValue);
    m_root[m_shape.arrayKey] = Json::Value(Json::arrayValue);
}

fs::path CStoreList::EntryPath(const std::string &id) const
{
    // Ids that could name anything but a plain file in the folder give an empty path;
    // AdoptFolderFiles tests for that empty result.
    if (!IsPlainFileName(id) || safefile::HasControlCharacter(id))
        return {};
    return m_folder / (id + m_shape.extension);
}

Json::Value CStoreList::MakeElement(const std::string &name, const std::string &id) const
{
    Json::Value element(Json::objectValue);
    element[m_shape.nameKey] = name;
    element[m_shape.idKey] = id;
    // The shape's hook adds the members its kind of list needs besides name and id.
    if (m_shape.complete != nullptr)
        m_shape.complete(element);
    return element;
}

std::vector<StoreEntry> CStoreList::Entries() const
{
    std::vector<StoreEntry> entries;
    // The constructor, Read and Rebuild each leave an array under this key.
    const Json::Value &array = m_root[m_shape.arrayKey];
    entries.reserve(array.size());
    for (const Json::Value &element : array)
        entries.push_back({jsonfields::String(element, m_shape.nameKey),
                           jsonfields::String(element, m_shape.idKey)});
    return entries;
}

CStoreList::State CStoreList::Read()
{
    // Reset first, so a repeated or failing Read keeps no earlier list, problem or rebuilt flag;
    // kUnreadable returns with this empty list.
    m_root = Json::Value(Json::objectValue);
    m_root[m_shape.arrayKey] = Json::Value(Json::arrayValue);
    m_problem.clear();
    m_rebuilt = false;

    Json::Value parsed;
    std::string why;
    std::string text;
    switch (safefile::ReadRegularFile(Path(), text, &why, kMaxListBytes)) {
    case safefile::ReadStatus::kOk:
        break;
    case safefile::ReadStatus::kMissing:
        m_state = State::kMissing;
        // With no file, only the folder supplies entries, and m_rebuilt is set only if it held
        // entry files.
        Rebuild(Json::Value());
        return m_state;
    case safefile::ReadStatus::kTooLarge:
        // Far more than any list of ours: damage, not something to parse.
        m_state = State::kDamaged;
        m_problem = why;
        Rebuild(Json::Value());
        return m_state;
    // Any other read failure rebuilds nothing, so Write refuses it and the file is never written
    // over.
    default:
        m_state = State::kUnreadable;
        m_problem = why;
        return m_state;
    }
    parsed = CJsonFileUtil::ParseText(text);
    if (parsed.isNull()) {
        m_state = State::kDamaged;
        m_problem = Path().string() + (text.empty() ? ": empty" : ": not valid JSON");
        Rebuild(Json::Value());
        return m_state;
    }

    // The shape every store operation relies on.
    std::string fault;
    const Json::Value *array = jsonfields::ArrayMember(parsed, m_shape.arrayKey);
    if (!parsed.isObject())
        fault = "not a JSON object";
    else if (array == nullptr)
        fault = std::string("no \"") + m_shape.arrayKey + "\" list";
    else if (array->size() > kMaxEntries)
        fault = "more than " + std::to_string(kMaxEntries) + " entries";
    else {
        // A repeated id fails the check just as a bad element does; the first fault stops the
        // scan.
        std::set<std::string> ids;
        for (const Json::Value &element : *array) {
            if (!element.isObject() || !UsableId(element[m_shape.idKey]) ||
                !element[m_shape.nameKey].isString() ||
                !ids.insert(element[m_shape.idKey].asString()).second) {
                fault = "an entry without a usable name and identifier";
                break;
            }
        }
    }
    if (fault.empty()) {
        m_state = State::kIntact;
        // The file is kept whole, including members this class does not know.
        m_root = parsed;
        return m_state;
    }
    m_state = State::kDamaged;
    m_problem = Path().string() + ": " + fault;
    // The parsed value is passed on so its usable entries and other top-level members survive.
    Rebuild(parsed);
    return m_state;
}

void CStoreList::Rebuild(const Json::Value &parsed)
{
    std::vector<StoreEntry> entries;
    std::set<std::string> ids;
    // When parsed carries no array, for example the null value passed for a missing file, only
    // folder files are adopted.
    const Json::Value *array = jsonfields::ArrayMember(parsed, m_shape.arrayKey);
    if (array != nullptr) {
        for (const Json::Value &element : *array) {
            if (entries.size() >= kMaxEntries)
                break;
            if (!element.isObject() || !UsableId(element[m_shape.idKey]))
                continue;
            const std::string id = element[m_shape.idKey].asString();
            // For a repeated id, the first element wins.
            if (!ids.insert(id).second)
                continue;
            entries.push_back({jsonfields::String(element, m_shape.nameKey), id});
        }
    }
    const size_t listed = entries.size();
    AdoptFolderFiles(entries);
    // True only when the folder added ids the list lacked; for example, 3 listed ids plus 5 files,
    // 3 of them listed, gives 5 entries and true.
    m_rebuilt = entries.size() > listed;

    // Names: the list's own, else the file's, else the identifier; unique.
    std::vector<std::string> taken;
    Json::Value rebuilt(Json::arrayValue);
    for (StoreEntry &entry : entries) {
        std::string name = entry.name;
        if (!UsableName(name)) {
            Json::Value file;
            // Each nameless entry costs one read of its own file to find a name.
            m_json.ReadJson(EntryPath(entry.id), file);
            name = jsonfields::String(file, m_shape.nameKey);
            if (!UsableName(name))
                name = entry.id;
        }
        // The names are made unique as they go: with "Game" taken, a second "game" becomes
        // "game(1)".
        name = names::ImportedProfileName(taken, name);
        taken.push_back(name);
        rebuilt.append(MakeElement(name, entry.id));
    }
    // Top-level members other than the array are copied over, so a rewrite keeps them.
    if (parsed.isObject()) {
        for (const std::string &key : parsed.getMemberNames()) {
            if (key != m_shape.arrayKey)
                m_root[key] = parsed[key];
        }
    }
    m_root[m_shape.arrayKey] = rebuilt;
}

void CStoreList::AdoptFolderFiles(std::vector<StoreEntry> &entries) const
{
    std::set<std::string> known;
    for (const StoreEntry &entry : entries)
        known.insert(entry.id);
    std::vector<std::string> found;
    std::error_code ec;
    // If the folder cannot be opened, ec ends the loop at once and no files are adopted.
    fs::directory_iterator it(m_folder, ec);
    int seen = 0;
    // The cap counts every folder entry seen, including the ones skipped.
    for (; !ec && it != fs::directory_iterator() && seen < kMaxFolderScan;
         it.increment(ec), ++seen) {
        const fs::path &file = it->path();
        if (file.extension() != m_shape.extension)
            continue;
        // The stem is the file name without its last extension: "abc.Json" gives the id "abc".
        const std::string id = file.stem().string();
        std::error_code kindError;
        // This skips hidden names, ids already listed, ids EntryPath rejects, and anything that is
        // not a regular file; an error from the kind check counts as not regular.
        if (id.empty() || id[0] == '.' || known.count(id) != 0 || EntryPath(id).empty() ||
            !fs::is_regular_file(file, kindError))
            continue;
        found.push_back(id);
    }
    // Identifiers are time names: their order is the order of creation.
    std::sort(found.begin(), found.end());
    for (const std::string &id : found) {
        if (entries.size() >= kMaxEntries)
            break;
        // The empty name makes Rebuild look up a name for the entry.
        entries.push_back({std::string(), id});
    }
}

bool CStoreList::ReadNotice(StoreNotice &notice) const
{
    switch (m_state) {
    case State::kDamaged:
        // Nothing has been set aside yet, so the notice carries no aside path.
        notice = {StoreNotice::kListRebuilt, m_problem, {}};
        return true;
    case State::kUnreadable:
        notice = {StoreNotice::kListUnreadable, m_problem, {}};
        return true;
    case State::kMissing:
        // A missing list with no entry files in the folder raises no notice.
        if (!m_rebuilt)
            return false;
        notice = {StoreNotice::kListRebuilt, Path().string() + ": missing", {}};
        return true;
    case State::kIntact:
    default:
        return false;
    }
}

bool CStoreList::Write(std::vector<StoreNotice> &kept)
{
    // Each notice goes both to the caller's vector and to the process-wide report.
    struct Reporter
    {
        std::vector<StoreNotice> &kept;
        void push_back(const StoreNotice &notice)
        {
            kept.push_back(notice);
            storenotices::Report(notice);
        }
    } notices{kept};
    if (m_state == State::kUnreadable) {
        notices.push_back({StoreNotice::kListUnreadable, m_problem, {}});
        return false;
    }
    if (m_state == State::kDamaged) {
        std::string why;
        // The damaged file is moved aside before the new list is written, so it is never
        // overwritten; if the move fails, nothing is written.
        const fs::path aside = safefile::SetAside(Path(), &why);
        if (aside.empty()) {
            notices.push_back({StoreNotice::kWriteFailed, why, {}});
            return false;
        }
        notices.push_back({StoreNotice::kListRebuilt, m_problem, aside});
    } else if (m_state == State::kMissing && m_rebuilt) {
        notices.push_back({StoreNotice::kListRebuilt, Path().string() + ": missing", {}});
    }
    std::string why;
    if (!m_json.writejsonFile(m_root, Path(), &why)) {
        notices.push_back({StoreNotice::kWriteFailed, why, {}});
        // Whatever was set aside is still the best copy there is.
        return false;
    }
    // After a successful write, a later Write neither sets anything aside nor reports a rebuild
    // again.
    m_state = State::kIntact;
    m_rebuilt = false;
    return true;
}

#pragma once

#include "profile/JsonFileUtil.h"
#include "profile/StoreNotice.h"

#include <json/value.h>

#include <filesystem>
#include <string>
#include <vector>

// How a store's list file names its entries.
struct StoreListShape
{
    const char *arrayKey;  // "profilelist", "MacroInfo"
    const char *nameKey;   // "profilename", "MacroName"
    const char *idKey;     // "profileUUID", "Guid"
    const char *extension; // ".Json", ".mac": an entry's file is id + extension
    // Members every element of the list carries besides name and id.
    void (*complete)(Json::Value &element);
};

struct StoreEntry
{
    std::string name;
    std::string id;
};

// The list file of a store, read so that no damage spreads: a list that does
// not parse or is of the wrong shape is rebuilt in memory from its sound
// entries and from the entry files lying in the folder, and the damaged file
// is set aside only when the list is next written. A list that is there but
// cannot be read (permissions, a folder in its place) is reported and never
// written over. Reading writes nothing.
class CStoreList
{
public:
    enum class State {
        kIntact,     // read as it is
        kMissing,    // no file (rebuilt from the folder when entry files are there)
        kDamaged,    // rebuilt; the damaged file goes aside at the next write
        kUnreadable, // empty and not writable
    };

    // Upper bound on the entries taken from a list or a folder.
    static constexpr size_t kMaxEntries = 1000;
    // A list file larger than this is damaged (a full list is about 150 KiB).
    static constexpr size_t kMaxListBytes = 1u << 20;

    CStoreList(std::filesystem::path folder, std::string fileName, StoreListShape shape);

    State Read();
    State GetState() const { return m_state; }
    // For kDamaged and kUnreadable: the file and the reason, one line.
    const std::string &Problem() const { return m_problem; }

    // The list object and its array (every element an object whose id is a
    // plain file name, names unique ignoring case).
    Json::Value &Root() { return m_root; }
    Json::Value &Array() { return m_root[m_shape.arrayKey]; }
    std::vector<StoreEntry> Entries() const;
    // A new element with the shape's members.
    Json::Value MakeElement(const std::string &name, const std::string &id) const;

    // Writes the list, first setting a damaged file aside (a notice says
    // where). Refused for an unreadable list. False with a notice on failure.
    bool Write(std::vector<StoreNotice> &notices);

    // A notice about what Read found, for the read-only paths; false when
    // the list was read as it is (or is simply missing).
    bool ReadNotice(StoreNotice &notice) const;

    std::filesystem::path Path() const { return m_folder / m_fileName; }
    std::filesystem::path EntryPath(const std::string &id) const;

private:
    void Rebuild(const Json::Value &parsed);
    void AdoptFolderFiles(std::vector<StoreEntry> &entries) const;

    std::filesystem::path m_folder;
    std::string m_fileName;
    StoreListShape m_shape;
    CJsonFileUtil m_json;
    Json::Value m_root;
    State m_state = State::kMissing;
    std::string m_problem;
    bool m_rebuilt = false; // entries came from the folder
};

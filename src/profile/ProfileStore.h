#pragma once

#include "profile/JsonFileUtil.h"
#include "profile/StoreList.h"
#include "profile/StoreNotice.h"

#include <json/value.h>

#include <filesystem>
#include <string>
#include <vector>

// One entry of a device type's profile list.
struct ProfileItem
{
    std::string name; // "profilename"
    std::string uuid; // "profileUUID": names the profile file
};

// The named profiles of one device type: "ProfileList.ini" (a JSON object
// despite its name) and one "<profileUUID>.Json" file per profile in the
// device folder. The profile list panel drives it; its combo box shows
// Items() and its selection is GetSelectedIndex().
//
// Every operation takes the folder lock, re-reads the list file and writes it
// back at once, so other processes (the command line, a second window) never
// lose each other's changes. The selection is kept by "profileUUID": after a
// re-read it is found again wherever the entry now stands, and an operation
// on a selected profile that another process deleted does nothing.
//
// The user's files are never lost: a new profile's file is written before its
// list entry and a deleted profile's entry is removed before its file, so a
// kill in between leaves at most a file nobody lists; a damaged list is
// rebuilt from the profile files in the folder and kept aside; reading
// (InitProfiles, GetProfileCount) writes nothing, except the first profile of
// an empty folder. A "profileUUID" that is not a plain file name names no
// file. What the user has to be told is collected in Notices().
class CProfileStore
{
public:
    static constexpr const char *kListFileName = "ProfileList.ini";
    static constexpr int kMaxNewProfiles = 50;

    enum RenameResult : int {
        kRenameNoSelection = -1,
        kRenameNameUsed = 0,
        kRenameDone = 1,
        kRenameBlank = 2,
        // A name with control characters, or the list could not be written.
        kRenameRefused = 3,
    };

    CProfileStore();

    // The device folder and the factory default profile of the device type.
    void SetFolders(const std::filesystem::path &deviceFolder,
                    const std::filesystem::path &defaultProfilePath);
    // The device's type code; the headset's reset keeps its custom equaliser
    // presets.
    void SetDeviceType(int typeCode) { m_typeCode = typeCode; }

    // Reads the list and selects the entry "profileselect" names (the first
    // when it names none); a damaged list is rebuilt in memory and a notice
    // says so. Only when the list has no entry at all is "profile1" created
    // from the factory default (its file first). Leftover temporary files of
    // interrupted writes are removed.
    void InitProfiles();

    // Selects entry index of Items() and records it as "profileselect". False
    // when out of range or that profile is gone from the list.
    bool SelectProfile(int index);
    bool SelectProfileByUUID(const std::string &uuid);

    int GetSelectedIndex() const { return m_selected; }
    // The selected profile's identifier; empty when nothing is selected or the
    // identifier is not a plain file name.
    std::string GetSelectedUUID() const;
    // device folder + identifier + ".Json", or empty as above.
    std::filesystem::path GetSelectedPath() const;

    const std::vector<ProfileItem> &Items() const { return m_items; }

    // A new profile from the factory default, named "profile%d" with the first
    // free number; it becomes "profileselect" (the next start opens it) while
    // the selection here stays. False when the list already holds 50.
    bool NewProfile();

    // A copy of the selected profile named "<name> copy" (" copy" repeated
    // while taken). False when nothing is selected.
    bool CopyProfile();

    // Deletes the selected profile and its file when there are at least two;
    // the entry before it becomes selected (the first when it was the first).
    bool DeleteProfile();

    // Renames the selected profile: kRenameBlank for a blank name,
    // kRenameNameUsed when another entry has it ignoring case, kRenameDone.
    int RenameProfile(const std::string &name);

    // Adds a profile file as a new entry named after the file ("Game(1)",
    // "Game(1)(2)" while taken) with a new identifier; its "Device" content is
    // kept. A file that does not parse, is not an object, lacks a string
    // "profilename" or "profileUUID", or has a "Device" that is not an array is
    // refused with the reason in *error and nothing is written.
    bool ImportProfile(const std::filesystem::path &file, std::string *error = nullptr);

    // Writes the selected profile's file, styled, to file. False when there is
    // no readable profile file or the write failed.
    bool ExportProfile(const std::filesystem::path &file);

    // Makes the selected profile equal to the factory default, keeping its
    // name and identifier (and, on the headset, its custom equaliser presets).
    // False when nothing is selected or the factory default cannot be read.
    bool ResetProfile();

    // Number of entries in the list file, read afresh; GetProfilePathAt
    // answers from that same reading (empty path when out of range or the
    // identifier is not a plain file name).
    int GetProfileCount();
    std::filesystem::path GetProfilePathAt(int index) const;

    const std::filesystem::path &DeviceFolder() const { return m_folder; }
    std::filesystem::path ListFilePath() const { return m_folder / kListFileName; }

    // What the user has to be told since the last TakeNotices.
    const std::vector<StoreNotice> &Notices() const { return m_notices; }
    std::vector<StoreNotice> TakeNotices();

    // The name the list in folder gives profile uuid; empty when none.
    static std::string ListedName(const std::filesystem::path &folder, const std::string &uuid);

private:
    // Re-reads the list into m_list and m_items and finds the selection again
    // by its identifier. False, with a notice, when the list cannot be read.
    bool ReadList();
    // True when the selection made before the re-read is still listed.
    bool SelectionKept() const { return m_selected >= 0; }
    bool WriteList();
    std::vector<std::string> Names() const;
    std::filesystem::path ProfilePath(const std::string &uuid) const;
    // Adds an entry at the end of the freshly read list (not yet written).
    void AppendEntry(const std::string &name, const std::string &uuid);
    // Writes content as the profile file of uuid with the given names.
    bool WriteProfileFile(Json::Value content, const std::string &name, const std::string &uuid);
    // Writes the new profile's file, then its list entry; the file goes again
    // when the list cannot be written.
    bool AddProfile(const Json::Value &content, const std::string &name, bool select);
    void SetSelection(int index);
    bool Locked(class CFolderLock &lock);

    std::filesystem::path m_folder;
    std::filesystem::path m_defaultPath;
    int m_typeCode = 0;
    CJsonFileUtil m_json;
    CStoreList m_list;
    std::vector<ProfileItem> m_items;
    int m_selected = -1;
    std::string m_selectedUuid;
    std::vector<ProfileItem> m_counted; // the list as GetProfileCount read it
    std::vector<StoreNotice> m_notices;

    // Keeps a notice and reports it to the process.
    void Note(const StoreNotice &notice)
    {
        m_notices.push_back(notice);
        storenotices::Report(notice);
    }
};

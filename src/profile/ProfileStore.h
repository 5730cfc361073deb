#pragma once

#include "profile/JsonFileUtil.h"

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
// Every operation re-reads the list file before changing it and writes it
// back at once. A "profileUUID" that is not a plain file name names no file,
// so a hand-edited or damaged list can never make the store read, write or
// delete outside the device folder.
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
    };

    // The device folder and the factory default profile of the device type.
    void SetFolders(const std::filesystem::path &deviceFolder,
                    const std::filesystem::path &defaultProfilePath);
    // The device's type code; the headset's reset keeps its custom equaliser
    // presets.
    void SetDeviceType(int typeCode) { m_typeCode = typeCode; }

    // Reads the list; a missing, broken or empty one is rebuilt holding
    // "profile1", whose file is made from the factory default. Then selects
    // the entry "profileselect" names (the first when it names none).
    void InitProfiles();

    // Selects entry index and records it as "profileselect". False when out of
    // range.
    bool SelectProfile(int index);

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

private:
    // Re-reads the list into m_list and m_items; keeps the selection within
    // the list.
    void ReadList();
    bool WriteList() const;
    std::vector<std::string> Names() const;
    std::filesystem::path ProfilePath(const std::string &uuid) const;
    // Adds an entry at the end of the freshly read list (not yet written).
    void AppendEntry(const std::string &name, const std::string &uuid);
    // Writes content as the profile file of uuid with the given names.
    bool WriteProfileFile(Json::Value content, const std::string &name,
                          const std::string &uuid) const;

    std::filesystem::path m_folder;
    std::filesystem::path m_defaultPath;
    int m_typeCode = 0;
    CJsonFileUtil m_json;
    Json::Value m_list;
    std::vector<ProfileItem> m_items;
    int m_selected = -1;
    std::vector<ProfileItem> m_counted; // the list as GetProfileCount read it
};

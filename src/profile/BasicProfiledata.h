#pragma once

#include "profile/JsonFileUtil.h"
#include "profile/KeyAssignment.h"
#include "profile/LightRecords.h"
#include "profile/PreparedSave.h"
#include "profile/StoreNotice.h"

#include <json/value.h>

#include <filesystem>
#include <vector>

// The profile data of one device: the device entry of the current profile
// (element 0 of the profile file's "Device" array) held as parsed JSON, with
// readers that turn its sections into plain records and writers that put
// edited records back. Nothing reaches the disk until SaveProfile.
//
// This class covers the sections every device shares: the lighting selection
// ("LightInfo"), audio-reactive lighting ("AudioLightInfo"), the per-zone
// light list ("LightList"), the custom light effect of the selected light and
// the key list ("KeyList"). The mousepad uses it as it is; the other families
// derive from it.
//
// Readers keep the record they last read: when the entry or the section is
// missing (or of the wrong type) they return that record unchanged, so the
// device is sent the last known values rather than nothing.
//
// Not thread-safe: the owning device guards it with its profile lock.
class CBasicProfiledata
{
public:
    CBasicProfiledata() = default;
    // Writes a save still held back (see HoldSaves).
    virtual ~CBasicProfiledata();
    CBasicProfiledata(const CBasicProfiledata &) = delete;
    CBasicProfiledata &operator=(const CBasicProfiledata &) = delete;

    // An empty path leaves the stored one unchanged.
    void SetProfilePath(const std::filesystem::path &path);
    const std::filesystem::path &GetProfilePath() const { return m_profilePath; }
    void SetDefaultPath(const std::filesystem::path &path);
    const std::filesystem::path &GetDefaultPath() const { return m_defaultPath; }
    void SetLightConfigPath(const std::filesystem::path &path);
    const std::filesystem::path &GetLightConfigPath() const { return m_lightConfigPath; }

    // Which element of "Device" is used; every device uses 0. Out-of-range
    // values are ignored.
    void SetDeviceIndex(int index);
    int GetDeviceIndex() const { return m_deviceIndex; }

    // The custom lights of a family are numbered after its built-in effects
    // ("SelectItem" counts through both), and the light configuration keeps
    // the custom lights of every family in the element of "LightInfo" given
    // by the family's device number. The device sets both from its catalogue
    // row and its built-in effect list.
    void SetBuiltInLightCount(int count);
    void SetLightDeviceNumber(int number);

    // Loads the entry at the device index of the file's "Device" array as the
    // current entry and returns a copy. When the file or the entry is
    // missing, the factory default entry is used: a missing file is created
    // holding only "Device"; a file that is there is not rewritten (a damaged
    // or unreadable one gives a notice) until the profile is saved.
    Json::Value LoadProfile(const std::filesystem::path &path);
    // The same for the secondary entry, used to edit another profile without
    // disturbing the current one.
    Json::Value LoadSecondaryProfile(const std::filesystem::path &path);
    // Replaces the light configuration by the file at path (null when it is
    // missing) and remembers path as the light configuration path.
    Json::Value LoadLightConfig(const std::filesystem::path &path);

    // Writes the current entry into the profile file (while saves are held,
    // only notes that it is to be written).
    virtual void SaveProfile();
    // A command that changes several sections one after another writes the
    // file once: from HoldSaves on, SaveProfile only notes that a save is
    // due, and the file is written once by ReleaseSaves, before the entry
    // is loaded again or the path changes, or when this object goes away.
    // Meanwhile the write is made ready on a thread of its own (the merged
    // file written and synced beside the profile file, CPreparedSave), so
    // that the save held back takes only a rename when it is written; a save
    // dropped removes it.
    void HoldSaves();
    // Ends the hold; write false drops the save held back.
    void ReleaseSaves(bool write = true);
    // Drops the saves every profile object of the process holds back now
    // (a command whose device refused the change keeps the file as it was);
    // their holds end, so later saves are written at once.
    static void DropHeldSaves();
    // Reads the file at path, puts entry at the device index of its "Device"
    // array and writes it back; other members of the file are kept. A null
    // entry is not written. A damaged file is first set aside (the new one
    // keeps the profile's name and identifier); an unreadable one is left
    // alone and nothing is saved. Holds the folder lock.
    virtual void SaveEntryToFile(const Json::Value &entry, const std::filesystem::path &path);
    virtual void SaveSecondaryProfile(const std::filesystem::path &path);
    // Writes value as the whole file.
    virtual void WriteValueToFile(const Json::Value &value, const std::filesystem::path &path);

    LightInfoRecord GetLightInfo();
    void SetLightInfo(const LightInfoRecord &record);
    // The colour-type flag of a record read from the entry is always 1.
    AudioLightRecord GetAudioLightInfo();
    void SetAudioLightInfo(const AudioLightRecord &record);

    // One entry per zone; a null element gives an all-zero entry with
    // present 0. Missing section: empty.
    std::vector<LightListEntry> GetLightList();

    // The steps of the selected custom light: the ".light" file beside the
    // light configuration named by the light's "Guid". Empty when the
    // selection is a built-in effect or the light or its file is missing.
    std::vector<LightEffectStep> GetCustomEffects();

    // One entry per "KeyList" element, key index = position. Missing section:
    // empty.
    std::vector<KeyListEntry> GetKeyList();
    std::vector<KeyListEntry> GetSecondaryKeyList();
    // Writes "Assignment" of the first list.size() elements of "KeyList"
    // from the current halves; "DefaultAssignment" and later elements are
    // left as they are.
    void SetKeyList(const std::vector<KeyListEntry> &list);
    void SetSecondaryKeyList(const std::vector<KeyListEntry> &list);

    // True when the last load found the file whole (not missing, damaged or
    // unreadable).
    bool LastLoadIntact() const { return m_lastLoadIntact; }
    // What the user has to be told about the profile files since the last
    // call.
    std::vector<StoreNotice> TakeNotices();

    // The current entry whole, as it is written (a family may keep a large
    // part of it apart in a compact form; that part is put back in the copy).
    Json::Value CurrentEntry() const;
    const Json::Value &SecondaryEntry() const { return m_secondaryEntry; }
    const Json::Value &LightConfig() const { return m_lightConfig; }

protected:
    // A family that keeps part of the current entry apart takes it out of
    // m_entry when the entry has been loaded, and puts it back into a copy
    // of the entry for writing and for CurrentEntry. It also puts it back
    // into m_entry in its destructor: a save still held back is written by
    // this class's destructor, where only m_entry is left.
    virtual void EntryLoaded() {}
    virtual bool KeepsPartsApart() const { return false; }
    virtual void PutBackParts(Json::Value & /*entry*/) const {}
    // m_entry itself when nothing is kept apart, else the whole entry made in
    // holder.
    const Json::Value &EntryToWrite(Json::Value &holder) const;

    // Loading with default fallback, shared by both entries.
    Json::Value LoadEntry(const std::filesystem::path &path);
    static std::vector<KeyListEntry> ReadKeyList(const Json::Value &entry);
    static void WriteKeyList(Json::Value &entry, const std::vector<KeyListEntry> &list);

    std::filesystem::path m_profilePath;
    std::filesystem::path m_defaultPath;
    int m_builtInLightCount = 0;
    LightInfoRecord m_lightInfo;
    AudioLightRecord m_audioLight;
    std::vector<LightListEntry> m_lightList;
    Json::Value m_entry;
    CJsonFileUtil m_files;
    Json::Value m_secondaryEntry;
    std::filesystem::path m_lightConfigPath;
    std::vector<LightEffectStep> m_customEffects;
    Json::Value m_lightConfig;
    std::vector<KeyListEntry> m_keyList;
    std::vector<KeyListEntry> m_secondaryKeyList;
    int m_deviceIndex = 0;
    int m_lightDeviceNumber = 0;
    bool m_lastLoadIntact = false;
    std::vector<StoreNotice> m_notices;
    bool m_holdSaves = false;
    bool m_savePending = false;
    unsigned m_holdEpoch = 0;     // DropHeldSaves count when the hold began
    CPreparedSave m_preparedSave; // of the save held back

    // True while saves are held (a drop since the hold began ends it).
    bool SavesHeld();
    // Writes the save held back, if any; the hold goes on.
    void WritePendingSave();

    // Keeps a notice and reports it to the process.
    void Note(const StoreNotice &notice)
    {
        m_notices.push_back(notice);
        storenotices::Report(notice);
    }
};

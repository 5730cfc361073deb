/*
 * Keeps one device entry of a profile file in memory as parsed JSON and moves it between the disk
 * and plain records. Loading takes the entry at the device index and falls back to the factory
 * file at the default path, recording notices for damaged or unreadable files. Saving merges the
 * entry back into the file under a folder lock, after undoing any half-finished journalled change.
 * HoldSaves, SaveProfile and WritePendingSave form a deferred-write cycle, and a process-wide drop
 * counter lets DropHeldSaves end the hold of every object. The getters refresh cached records from
 * m_entry and the setters write them back, so the disk changes only when a save runs.
 */
#include "profile/BasicProfiledata.h"

#include "platform/FolderLock.h"
#include "platform/Folders.h"
#include "platform/HeapTrim.h"
#include "platform/SafeFile.h"
#include "platform/Trace.h"
#include "platform/UndoJournal.h"
#include "profile/JsonFields.h"
#include "profile/ProfileStore.h"

#include <atomic>

namespace fs = std::filesystem;
using namespace jsonfields;

namespace {

// Highest "Device" element a profile may address.
constexpr int kMaxDeviceIndex = 255;

// The device entry at index of a profile file's "Device" array; null when
// the file, the array or the element is missing or not of its type.
Json::Value EntryOf(const Json::Value &file, int index)
{
    const Json::Value *devices = ArrayMember(file, "Device");
    const Json::Value *entry =
        devices != nullptr ? Element(*devices, static_cast<unsigned>(index)) : nullptr;
    // Returns a copy, so callers may edit the result without touching the parsed file.
    return entry != nullptr && entry->isObject() ? *entry : Json::Value();
}

// Puts entry at index of file's "Device" array, creating what is missing.
void PutEntry(Json::Value &file, int index, const Json::Value &entry)
{
    ElementSlot(WritableArray(file, "Device"), static_cast<unsigned>(index)) = entry;
}

} // namespace

void CBasicProfiledata::SetProfilePath(const fs::path &path)
{
    // A save held back belongs to the old file, so it is written before the path changes; setting
    // the same path again leaves the hold alone.
    if (!path.empty() && path != m_profilePath)
        WritePendingSave();
    if (!path.empty())
        m_profilePath = path;
}

void CBasicProfiledata::SetDefaultPath(const fs::path &path)
{
    if (!path.empty())
        m_defaultPath = path;
}

void CBasicProfiledata::SetLightConfigPath(const fs::path &path)
{
    // Unlike the other path setters, an empty path is stored, which makes GetCustomEffects fall
    // back to the profile's folder.
    m_lightConfigPath = path;
}

void CBasicProfiledata::SetDeviceIndex(int index)
{
    if (index >= 0 && index <= kMaxDeviceIndex)
        m_deviceIndex = index;
}

void CBasicProfiledata::SetBuiltInLightCount(int count)
{
    if (count >= 0 && count <= 255)
        m_builtInLightCount = count;
}

void CBasicProfiledata::SetLightDeviceNumber(int number)
{
    if (number >= 0 && number <= kMaxDeviceIndex)
        m_lightDeviceNumber = number;
}

Json::Value CBasicProfiledata::LoadEntry(const fs::path &path)
{
    Json::Value file;
    std::string why;
    const CJsonFileUtil::ReadState state = m_files.ReadJson(path, file, &why);
    // A file that parses but whose top level is not an object is treated like one that does not
    // parse.
    const bool damaged = state == CJsonFileUtil::ReadState::kBroken ||
                         (state == CJsonFileUtil::ReadState::kOk && !file.isObject());
    // Set by secondary loads too, so LastLoadIntact describes whichever load ran last.
    m_lastLoadIntact = state == CJsonFileUtil::ReadState::kOk && !damaged;
    Json::Value entry = EntryOf(file, m_deviceIndex);
    // When the file holds the entry, no notice is raised and the default file is not read.
    if (!entry.isNull())
        return entry;
    // Reached both when the file is missing or bad and when a whole file simply lacks this index;
    // only the first case raises a notice below. A missing default file leaves entry null.
    entry = EntryOf(m_files.readjsonFile(m_defaultPath), m_deviceIndex);
    if (damaged)
        Note({StoreNotice::kFileDamaged,
              path.string() + ": " + (why.empty() ? "not a profile" : why),
              {}});
    else if (state == CJsonFileUtil::ReadState::kUnreadable)
        Note({StoreNotice::kFileUnreadable, why, {}});
    // A missing file is created from the factory entry. A file that is there
    // is never rewritten by reading: the factory entry is used in memory and
    // reaches the file (a damaged one set aside first) when it is saved.
    if (state == CJsonFileUtil::ReadState::kMissing && !entry.isNull() && !path.empty()) {
        Json::Value created(Json::objectValue);
        PutEntry(created, m_deviceIndex, entry);
        m_files.writejsonFile(created, path);
    }
    heaptrim::Request(); // the whole file was parsed for one entry
    return entry;
}

std::vector<StoreNotice> CBasicProfiledata::TakeNotices()
{
    std::vector<StoreNotice> notices;
    // Swapping hands over the notices and leaves the member empty, so each notice is taken once.
    notices.swap(m_notices);
    return notices;
}

Json::Value CBasicProfiledata::LoadProfile(const fs::path &path)
{
    // Must run before m_entry is replaced, or the held save would write the newly loaded entry
    // into the file.
    WritePendingSave();
    m_entry = LoadEntry(path);
    // Lets a family split its compact part out of m_entry; CurrentEntry then puts it back into the
    // copy returned.
    EntryLoaded();
    return CurrentEntry();
}

Json::Value CBasicProfiledata::CurrentEntry() const
{
    Json::Value holder;
    const Json::Value &entry = EntryToWrite(holder);
    // Both branches return a copy; returning holder by name lets it be moved rather than copied
    // again.
    if (&entry == &holder)
        return holder;
    return entry;
}

const Json::Value &CBasicProfiledata::EntryToWrite(Json::Value &holder) const
{
    if (!KeepsPartsApart())
        return m_entry;
    holder = m_entry;
    PutBackParts(holder);
    return holder;
}

Json::Value CBasicProfiledata::LoadSecondaryProfile(const fs::path &path)
{
    // Does not write a pending save or call EntryLoaded: the secondary entry is never split into
    // parts and is not covered by the hold.
    m_secondaryEntry = LoadEntry(path);
    return m_secondaryEntry;
}

Json::Value CBasicProfiledata::LoadLightConfig(const fs::path &path)
{
    m_lightConfig = m_files.readjsonFile(path);
    // An empty path still replaces m_lightConfig with whatever readjsonFile gives for it, but
    // keeps the stored path.
    if (!path.empty())
        m_lightConfigPath = path;
    return m_lightConfig;
}

void CBasicProfiledata::SaveProfile()
{
    if (SavesHeld()) {
        // The prepared file is made from the entry as it is now; a later SaveProfile during the
        // same hold prepares it again from the newer entry.
        m_savePending = true;
        Json::Value holder;
        if (!m_entry.isNull() && !m_profilePath.empty())
            m_preparedSave.Prepare(EntryToWrite(holder), m_profilePath, m_deviceIndex);
        return;
    }
    Json::Value holder;
    SaveEntryToFile(EntryToWrite(holder), m_profilePath);
}

namespace {

// Counts DropHeldSaves calls across all objects; a hold whose snapshot differs from it has been
// dropped.
std::atomic<unsigned> g_dropEpoch{0};

} // namespace

CBasicProfiledata::~CBasicProfiledata()
{
    try {
        WritePendingSave();
    } catch (...) {
        // Nothing may leave a destructor; the file keeps what it had.
    }
}

void CBasicProfiledata::HoldSaves()
{
    // A nested HoldSaves keeps the running hold, its pending flag and its epoch.
    if (!SavesHeld()) {
        m_holdSaves = true;
        m_savePending = false;
        // The snapshot is compared by SavesHeld, so a drop made before this point does not affect
        // the new hold.
        m_holdEpoch = g_dropEpoch.load();
    }
}

void CBasicProfiledata::ReleaseSaves(bool write)
{
    // With write false the pending save is simply cleared below and its prepared file discarded.
    if (write)
        WritePendingSave();
    m_holdSaves = false;
    m_savePending = false;
    m_preparedSave.Discard();
}

void CBasicProfiledata::DropHeldSaves()
{
    // Objects do not learn of the drop here; each notices it the next time it calls SavesHeld.
    g_dropEpoch.fetch_add(1);
}

bool CBasicProfiledata::SavesHeld()
{
    // Ends the hold lazily, for example hold at epoch 3, a drop makes it 4, and the next check
    // clears both flags.
    if (m_holdSaves && m_holdEpoch != g_dropEpoch.load()) {
        m_holdSaves = false;
        m_savePending = false;
    }
    return m_holdSaves;
}

void CBasicProfiledata::WritePendingSave()
{
    if (!SavesHeld() || !m_savePending) {
        // A dropped save leaves nothing behind.
        m_preparedSave.Discard();
        return;
    }
    // Cleared first, so a second call during the same hold finds nothing to write.
    m_savePending = false;
    Json::Value holder;
    SaveEntryToFile(EntryToWrite(holder), m_profilePath);
    m_preparedSave.Discard();
}

void CBasicProfiledata::SaveEntryToFile(const Json::Value &entry, const fs::path &path)
{
    // A null entry would only erase what the file holds.
    if (entry.isNull() || path.empty())
        return;
    // A path with no folder part, such as "abc.json", locks the current directory.
    CFolderLock lock(path.has_parent_path() ? path.parent_path() : fs::path("."));
    if (!lock.Held()) {
        Note({StoreNotice::kFolderBusy, lock.Error(), {}});
        return;
    }
    // A change a killed process left half done is undone before this one.
    CUndoJournal::RollBack(path.has_parent_path() ? path.parent_path() : fs::path("."));
    // When Commit reports success, the file prepared during the hold has taken the place of the
    // profile file and the read-merge-write below is skipped.
    if (m_preparedSave.Commit(entry, path, m_deviceIndex))
        return;
    Json::Value file;
    std::string why;
    const CJsonFileUtil::ReadState state = m_files.ReadJson(path, file, &why);
    // Rewriting a file that cannot be read could lose members it holds, so nothing is written.
    if (state == CJsonFileUtil::ReadState::kUnreadable) {
        Note({StoreNotice::kWriteFailed, why + "; not saved", {}});
        return;
    }
    // A missing file also fails isObject and reaches this branch, where it gets an empty object
    // and no set-aside.
    if (state == CJsonFileUtil::ReadState::kBroken || !file.isObject()) {
        if (state != CJsonFileUtil::ReadState::kMissing) {
            // The damaged file is kept; the profile keeps its name and
            // identifier in the new one.
            const fs::path aside = safefile::SetAside(path, &why);
            if (aside.empty()) {
                Note({StoreNotice::kWriteFailed, why + "; not saved", {}});
                return;
            }
            Note({StoreNotice::kFileSetAside, path.string() + ": damaged", aside});
            // The identifier is the file name without its extension, so "abc.json" gives "abc",
            // which is also the name used when the store lists none.
            const std::string uuid = path.stem().string();
            const std::string name = CProfileStore::ListedName(path.parent_path(), uuid);
            file = Json::Value(Json::objectValue);
            file["profilename"] = name.empty() ? uuid : name;
            file["profileUUID"] = uuid;
        } else {
            file = Json::Value(Json::objectValue);
        }
    }
    // Only this element changes; other members and other "Device" elements of the file are kept.
    PutEntry(file, m_deviceIndex, entry);
    if (!m_files.writejsonFile(file, path, &why))
        Note({StoreNotice::kWriteFailed, why, {}});
    heaptrim::Request(); // the whole file was parsed and written again
}

void CBasicProfiledata::SaveSecondaryProfile(const fs::path &path)
{
    SaveEntryToFile(m_secondaryEntry, path);
}

void CBasicProfiledata::WriteValueToFile(const Json::Value &value, const fs::path &path)
{
    // Unlike SaveEntryToFile, this takes no folder lock, does not roll back the journal and
    // records no notice on failure.
    m_files.writejsonFile(value, path);
}

LightInfoRecord CBasicProfiledata::GetLightInfo()
{
    // Without the section the cached record is returned unchanged, as described for all readers in
    // the header.
    const Json::Value *s = ObjectMember(m_entry, "LightInfo");
    if (s == nullptr)
        return m_lightInfo;
    LightInfoRecord r;
    r.selectItem = U8(*s, "SelectItem");
    r.light = U8(*s, "Light");
    r.speed = U8(*s, "Speed");
    r.fx = U8(*s, "Fx");
    r.multiColor = Flag(*s, "MultiColor");
    r.red = U8(*s, "Red");
    r.green = U8(*s, "Green");
    r.blue = U8(*s, "Blue");
    r.zzccLedMode = U8(*s, "ZZCCLedMode");
    r.customGroup = U8(*s, "CustomGroup");
    r.oldLedMode = U8(*s, "OldLedmode");
    // GetCustomEffects reads selectItem from this cache, so it must follow a GetLightInfo or
    // SetLightInfo.
    m_lightInfo = r;
    return r;
}

void CBasicProfiledata::SetLightInfo(const LightInfoRecord &r)
{
    m_lightInfo = r;
    Json::Value s(Json::objectValue);
    s["SelectItem"] = r.selectItem;
    s["Light"] = r.light;
    s["Speed"] = r.speed;
    s["Fx"] = r.fx;
    // Any non-zero flag is stored as 1.
    s["MultiColor"] = r.multiColor != 0 ? 1 : 0;
    s["Red"] = r.red;
    s["Green"] = r.green;
    s["Blue"] = r.blue;
    s["ZZCCLedMode"] = r.zzccLedMode;
    s["CustomGroup"] = r.customGroup;
    s["OldLedmode"] = r.oldLedMode;
    // Replaces the whole "LightInfo" object, so members this record does not know are dropped.
    WritableObject(m_entry, "LightInfo") = s;
}

AudioLightRecord CBasicProfiledata::GetAudioLightInfo()
{
    const Json::Value *s = ObjectMember(m_entry, "AudioLightInfo");
    if (s == nullptr)
        return m_audioLight;
    AudioLightRecord r;
    r.audioMode = U8(*s, "AudioMode");
    r.bkRed = U8(*s, "BkColorR");
    r.bkGreen = U8(*s, "BkColorG");
    r.bkBlue = U8(*s, "BkColorB");
    r.fgRed = U8(*s, "FgColorR");
    r.fgGreen = U8(*s, "FgColorG");
    r.fgBlue = U8(*s, "FgColorB");
    // "ColorTypeFlags", which SetAudioLightInfo writes, is never read here.
    r.sevenColor = Flag(*s, "7ColorFlags");
    // The keyboard always edits audio colours as a pair of colours, whatever
    // the file says.
    r.colorType = 1;
    m_audioLight = r;
    return r;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightRecord &r)
{
    m_audioLight = r;
    Json::Value s(Json::objectValue);
    s["AudioMode"] = r.audioMode;
    s["BkColorR"] = r.bkRed;
    s["BkColorG"] = r.bkGreen;
    s["BkColorB"] = r.bkBlue;
    s["FgColorR"] = r.fgRed;
    s["FgColorG"] = r.fgGreen;
    s["FgColorB"] = r.fgBlue;
    s["7ColorFlags"] = r.sevenColor != 0 ? 1 : 0;
    s["ColorTypeFlags"] = r.colorType != 0 ? 1 : 0;
    WritableObject(m_entry, "AudioLightInfo") = s;
}

std::vector<LightListEntry> CBasicProfiledata::GetLightList()
{
    std::vector<LightListEntry> list;
    if (const Json::Value *zones = ArrayMember(m_entry, "LightList")) {
        const unsigned count = ElementCount(*zones);
        // Every element gets a slot, so a zone's position in the list matches its index in the
        // file even when elements are skipped.
        list.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            const Json::Value *z = Element(*zones, i);
            if (z == nullptr || !z->isObject())
                continue; // a zone without settings
            LightListEntry &e = list[i];
            e.mode = U8(*z, "LEDREGMode");
            e.brightness = U8(*z, "LEDBrightness");
            e.speed = U8(*z, "LEDSpeed");
            e.multiColor = Flag(*z, "LEDMultiColor");
            e.direction = Flag(*z, "LEDDirection");
            e.red = U8(*z, "red");
            e.green = U8(*z, "green");
            e.blue = U8(*z, "blue");
            e.present = 1;
        }
    }
    // Also replaced when the section is missing, so an empty list is cached then, unlike the
    // LightInfo readers.
    m_lightList = list;
    return list;
}

std::vector<LightEffectStep> CBasicProfiledata::GetCustomEffects()
{
    std::vector<LightEffectStep> steps;
    // Custom lights come after the built-in ones: with 20 built-ins, selectItem 22 gives custom 2,
    // while selectItem 5 gives -15, a built-in, and no lookup happens.
    const int custom = static_cast<int>(m_lightInfo.selectItem) - m_builtInLightCount;
    const Json::Value *families = ArrayMember(m_lightConfig, "LightInfo");
    const Json::Value *lights = families != nullptr && custom >= 0
                                    ? Element(*families, static_cast<unsigned>(m_lightDeviceNumber))
                                    : nullptr;
    const Json::Value *light =
        lights != nullptr ? Element(*lights, static_cast<unsigned>(custom)) : nullptr;
    const std::string guid = light != nullptr ? String(*light, "Guid") : std::string();
    // The effect file lies beside the light configuration; a name that is not
    // a plain file name could reach outside the device's folder.
    if (!guid.empty() && IsPlainFileName(guid)) {
        // With no light configuration path the profile's own folder is searched instead.
        const fs::path folder = !m_lightConfigPath.empty() ? m_lightConfigPath.parent_path()
                                                           : m_profilePath.parent_path();
        const Json::Value effect = m_files.readjsonFile(folder / (guid + ".light"));
        if (const Json::Value *list = ArrayMember(effect, "LEDEffectList")) {
            const unsigned count = ElementCount(*list);
            // A null step element keeps its default-constructed step, so positions still match the
            // file.
            steps.resize(count);
            for (unsigned i = 0; i < count; ++i) {
                const Json::Value *s = Element(*list, i);
                if (s == nullptr)
                    continue;
                LightEffectStep &step = steps[i];
                step.mode = U8(*s, "LEDREGMode");
                step.direction = U8(*s, "LEDDirection");
                step.brightness = U8(*s, "LEDBrightness");
                step.speed = U8(*s, "LEDSpeed");
                step.multiColor = U8(*s, "LEDMultiColor");
                step.red = U8(*s, "red");
                step.green = U8(*s, "green");
                step.blue = U8(*s, "blue");
                step.time = I32(*s, "Time");
                step.cyle = I32(*s, "Cyle");
            }
        }
    } else if (!guid.empty()) {
        Trace("custom light \"%s\" names no file", guid.c_str());
    }
    // Also cached when empty, for a built-in selection or a missing file.
    m_customEffects = steps;
    return steps;
}

std::vector<KeyListEntry> CBasicProfiledata::ReadKeyList(const Json::Value &entry)
{
    std::vector<KeyListEntry> list;
    const Json::Value *keys = ArrayMember(entry, "KeyList");
    if (keys == nullptr)
        return list;
    const unsigned count = ElementCount(*keys);
    list.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        // The position becomes the key index handed to Unpack, so element 7 describes key 7.
        const auto index = static_cast<std::uint16_t>(i);
        const Json::Value *k = Element(*keys, i);
        const Json::Value none;
        // A missing element is read through an empty value rather than skipped.
        const Json::Value &key = k != nullptr ? *k : none;
        list[i].current =
            KeyAssignment::Unpack(static_cast<std::uint32_t>(Bits(key, "Assignment")), index);
        list[i].defaultAssignment = KeyAssignment::Unpack(
            static_cast<std::uint32_t>(Bits(key, "DefaultAssignment")), index);
    }
    return list;
}

void CBasicProfiledata::WriteKeyList(Json::Value &entry, const std::vector<KeyListEntry> &list)
{
    // An empty list leaves the entry untouched and creates no "KeyList".
    if (list.empty())
        return;
    Json::Value &keys = WritableArray(entry, "KeyList");
    // Capped at kMaxElements from jsonfields; entries past the cap are not written.
    const size_t count = list.size() < kMaxElements ? list.size() : kMaxElements;
    for (size_t i = 0; i < count; ++i)
        WritableElementObject(keys, static_cast<unsigned>(i))["Assignment"] =
            static_cast<Json::Int>(list[i].current.Pack());
}

std::vector<KeyListEntry> CBasicProfiledata::GetKeyList()
{
    m_keyList = ReadKeyList(m_entry);
    return m_keyList;
}

std::vector<KeyListEntry> CBasicProfiledata::GetSecondaryKeyList()
{
    m_secondaryKeyList = ReadKeyList(m_secondaryEntry);
    return m_secondaryKeyList;
}

void CBasicProfiledata::SetKeyList(const std::vector<KeyListEntry> &list)
{
    m_keyList = list;
    // The cache keeps the whole list even where WriteKeyList stops at its cap.
    WriteKeyList(m_entry, list);
}

void CBasicProfiledata::SetSecondaryKeyList(const std::vector<KeyListEntry> &list)
{
    m_secondaryKeyList = list;
    WriteKeyList(m_secondaryEntry, list);
}

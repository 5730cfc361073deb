#include "keyboard/IlvaneKeyboardDevice.h"

#include "keyboard/KeyboardEffectScheduler.h"

#include "lighting/LightTables.h"
#include "macro/MacroStore.h"
#include "platform/Folders.h"
#include "platform/MainWindowPort.h"
#include "platform/TextUtil.h"
#include "platform/Trace.h"

#include <algorithm>
#include <optional>

namespace {

bool IsMacroType(std::uint8_t type)
{
    return type == 0x70 || type == 0x71;
}

// A profile without a full key list gets each position's own key; a key
// without a default assignment (type 0 is no function) falls back to its own.
void CompleteKeyList(std::vector<KeyListEntry> &keys)
{
    for (int p = int(keys.size()); p < kKeyPositionCount; ++p) {
        const KeyAssignment own = DefaultTripleOfPosition(p);
        keys.push_back({own, own});
    }
    for (int p = 0; p < kKeyPositionCount; ++p) {
        if (keys[p].defaultAssignment.type == 0)
            keys[p].defaultAssignment = DefaultTripleOfPosition(p);
    }
}

} // namespace

CIlvaneKeyboardDevice::CIlvaneKeyboardDevice()
    : CIlvaneUSBDevice(kTypeKeyboard),
      m_scheduler(std::make_unique<CKeyboardEffectScheduler>(Zones()))
{
    SetPageCounts(kKeyPositionCount, kKeyPositionCount);
    m_profile.SetDefaultPath(DefaultDataFile());
}

CIlvaneKeyboardDevice::~CIlvaneKeyboardDevice()
{
    StopLightingThread();
    m_wiredChannel.Close();
    m_wirelessChannel.Close();
}

// ---------------------------------------------------------------- profile

void CIlvaneKeyboardDevice::SetProfilePaths()
{
    SetFamilyProfilePaths(m_profile);
}

void CIlvaneKeyboardDevice::LoadLightList()
{
    std::lock_guard profile(ProfileLock());
    LoadFamilyLightList(m_profile, m_lightLists);
    m_macroNames.clear();
    const std::filesystem::path folder = UserDataFolder();
    if (folder.empty())
        return;
    CMacroStore macros(folder);
    macros.LoadMacroList();
    m_macroNames = macros.Names();
}

void CIlvaneKeyboardDevice::LoadProfile()
{
    std::lock_guard profile(ProfileLock());
    ReadProfileFiles();
    TakeProfileFiles();
}

void CIlvaneKeyboardDevice::ReadProfileFiles()
{
    SetProfilePaths();
    std::lock_guard profile(ProfileLock());
    LoadLightList();
    m_profile.LoadProfile(m_profile.GetProfilePath());
    m_profile.LoadLightConfig(m_profile.GetLightConfigPath());
}

void CIlvaneKeyboardDevice::TakeProfileFiles()
{
    std::lock_guard profile(ProfileLock());
    TakeProfileSections();
}

void CIlvaneKeyboardDevice::TakeProfileSections()
{
    m_keyList = m_profile.GetKeyList();
    CompleteKeyList(m_keyList);
    m_system = m_profile.GetSystemSettings();
    LoadLightSettings();
}

void CIlvaneKeyboardDevice::ResetProfile()
{
    {
        std::lock_guard profile(ProfileLock());
        const std::filesystem::path path = m_profile.GetProfilePath();
        m_profile.LoadProfile(DefaultDataFile());
        m_profile.SetProfilePath(path);
        TakeProfileSections();
        m_profile.SaveProfile();
    }
    RefreshPage();
}

void CIlvaneKeyboardDevice::LoadLightSettings()
{
    LightInfoRecord selection;
    AudioLightRecord audio;
    std::vector<LightListEntry> zoneRecords;
    std::vector<LightEffectStep> steps;
    {
        std::lock_guard profile(ProfileLock());
        selection = m_profile.GetLightInfo();
        selection.customGroup = static_cast<std::uint8_t>(
            std::clamp(m_profile.GetCustomGroupIndex(), 0, CKeyboardCommandSet::kColourGroups - 1));
        m_audio = m_profile.GetAudioLightInfo();
        audio = m_audio;
        zoneRecords = m_profile.GetLightList();
        steps = m_profile.GetCustomEffects();
    }
    const bool changed = selection.selectItem != LightSelection().selectItem;
    SetLightSelectionRecord(selection);
    if (changed || selection.selectItem == kCustomColourEffect)
        ResetEffect();
    {
        std::lock_guard light(DeviceLightLock());
        m_zoneRecords = zoneRecords;
    }
    // Every load starts the effect from its first phase and the custom list
    // from its first step.
    std::lock_guard lock(m_schedulerLock);
    m_scheduler->LoadLighting(audio, std::move(steps), zoneRecords);
}

void CIlvaneKeyboardDevice::ResetEffect()
{
    const LightInfoRecord selection = LightSelection();
    if (selection.selectItem == kCustomColourEffect) {
        // The custom colours start from the profile's group.
        std::vector<KeyColor> colours = CustomGroupColours(selection.customGroup);
        for (int p = 0; p < kKeyPositionCount && p < int(colours.size()); ++p)
            Zones().SetZone(p, {colours[p].red, colours[p].green, colours[p].blue},
                            lighting::BrightnessLevel(selection.light));
    }
    std::lock_guard lock(m_schedulerLock);
    m_scheduler->ResetEffect(Zones(), selection);
}

void CIlvaneKeyboardDevice::SetLightSelection(std::uint32_t word1, std::uint32_t word2,
                                              std::uint32_t word3, std::uint16_t word4)
{
    const LightInfoRecord before = LightSelection();
    CIlvaneUSBDevice::SetLightSelection(word1, word2, word3, word4);
    const LightInfoRecord now = LightSelection();
    {
        std::lock_guard profile(ProfileLock());
        m_profile.SetLightInfo(now);
        m_profile.SetCustomGroupIndex(now.customGroup);
    }
    if (now.selectItem != before.selectItem)
        ResetEffect();
}

void CIlvaneKeyboardDevice::SetLightInfo(const LightInfoRecord &selection)
{
    const bool changed = selection.selectItem != LightSelection().selectItem;
    SetLightSelectionRecord(selection);
    {
        std::lock_guard profile(ProfileLock());
        m_profile.SetLightInfo(selection);
        m_profile.SetCustomGroupIndex(selection.customGroup);
        m_profile.SaveProfile();
    }
    if (changed)
        ResetEffect();
}

AudioLightRecord CIlvaneKeyboardDevice::AudioLight() const
{
    std::lock_guard profile(const_cast<CIlvaneKeyboardDevice *>(this)->ProfileLock());
    return m_audio;
}

void CIlvaneKeyboardDevice::SetAudioLight(const AudioLightRecord &record)
{
    std::lock_guard profile(ProfileLock());
    m_audio = record;
    m_profile.SetAudioLightInfo(record);
}

std::string CIlvaneKeyboardDevice::GetProfileName()
{
    std::lock_guard profile(ProfileLock());
    return m_profile.GetProfilePath().string();
}

void CIlvaneKeyboardDevice::SaveProfile()
{
    std::lock_guard profile(ProfileLock());
    m_profile.SaveProfile();
}

int CIlvaneKeyboardDevice::MacroCount() const
{
    std::lock_guard profile(const_cast<CIlvaneKeyboardDevice *>(this)->ProfileLock());
    return static_cast<int>(m_macroNames.size());
}

std::vector<std::string> CIlvaneKeyboardDevice::MacroNames() const
{
    std::lock_guard profile(const_cast<CIlvaneKeyboardDevice *>(this)->ProfileLock());
    return m_macroNames;
}

std::vector<int> CIlvaneKeyboardDevice::ModeCodes() const
{
    std::lock_guard profile(const_cast<CIlvaneKeyboardDevice *>(this)->ProfileLock());
    return m_lightLists.EffectCodes();
}

std::vector<KeyListEntry> CIlvaneKeyboardDevice::KeyList() const
{
    std::lock_guard profile(const_cast<CIlvaneKeyboardDevice *>(this)->ProfileLock());
    return m_keyList;
}

bool CIlvaneKeyboardDevice::SetKeyAssignment(int position, const KeyAssignment &assignment)
{
    std::lock_guard profile(ProfileLock());
    if (position < 0 || position >= int(m_keyList.size()) || !PositionHoldsKey(position))
        return false;
    m_keyList[position].current = assignment;
    m_keyList[position].current.keyIndex = static_cast<std::uint16_t>(position);
    m_profile.SetKeyList(m_keyList);
    m_profile.SaveProfile();
    return true;
}

KeyboardSystemRecord CIlvaneKeyboardDevice::SystemSettings() const
{
    std::lock_guard profile(const_cast<CIlvaneKeyboardDevice *>(this)->ProfileLock());
    return m_system;
}

void CIlvaneKeyboardDevice::SetSystemSettings(const KeyboardSystemRecord &system)
{
    std::lock_guard profile(ProfileLock());
    m_system = system;
    // Options outside 0..3 select option 0.
    if (m_system.pollingRate > 3)
        m_system.pollingRate = 0;
    if (m_system.repeatDelay > 3)
        m_system.repeatDelay = 0;
    m_profile.SetSystemSettings(m_system);
    m_profile.SaveProfile();
}

KeyboardSettingsRecord CIlvaneKeyboardDevice::LastSettingsRecord() const
{
    std::lock_guard read(m_readLock);
    return m_lastRecord;
}

std::vector<KeyColor> CIlvaneKeyboardDevice::CustomGroupColours(int group)
{
    std::lock_guard profile(ProfileLock());
    return m_profile.GetKeyColors(group, kKeyPositionCount);
}

void CIlvaneKeyboardDevice::RepairMacroAssignments()
{
    LoadLightList(); // reloads the macro names
    std::lock_guard profile(ProfileLock());
    bool changed = false;
    for (KeyListEntry &key : m_keyList) {
        if (IsMacroType(key.current.type) && key.current.param1 >= m_macroNames.size()) {
            const std::uint16_t index = key.current.keyIndex;
            key.current = key.defaultAssignment;
            key.current.keyIndex = index;
            changed = true;
        }
    }
    if (changed) {
        m_profile.SetKeyList(m_keyList);
        m_profile.SaveProfile();
    }
}

std::vector<int> CIlvaneKeyboardDevice::GetUsedMacros()
{
    return UsedMacros(m_commands.Binding(), KeyList(), MacroCount());
}

std::vector<KeyTooltip> CIlvaneKeyboardDevice::KeyTooltips() const
{
    std::lock_guard profile(const_cast<CIlvaneKeyboardDevice *>(this)->ProfileLock());
    return keyboardnames::BuildTooltips(m_keyList, m_macroNames);
}

void CIlvaneKeyboardDevice::RefreshPage()
{
    // The page's controls are the UI's; the device keeps the lists fresh.
    LoadLightList();
    if (Page() != nullptr)
        Page()->RefreshControls();
}

int CIlvaneKeyboardDevice::RepeatDelayMs(int option)
{
    return 250 + 250 * (option >= 0 && option <= 3 ? option : 0);
}

int CIlvaneKeyboardDevice::ApplyOption(const std::string &controlName, int value)
{
    const auto option = [](int n) { return static_cast<std::uint16_t>(n >= 0 && n <= 3 ? n : 0); };
    const auto flag = static_cast<std::uint16_t>(value != 0 ? 1 : 0);
    const auto numbered = [&](const char *prefix) -> std::optional<int> {
        const std::string p(prefix);
        if (controlName.size() <= p.size() || controlName.compare(0, p.size(), p) != 0)
            return std::nullopt;
        const std::string digits = controlName.substr(p.size());
        if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(digits);
    };
    KeyboardSystemRecord system = SystemSettings();
    bool send = true;
    if (controlName == "6flag_option") {
        system.key6Flag = flag;
    } else if (controlName == "wflag_option") {
        system.wFlag = flag;
    } else if (controlName == "winlockflag_option") {
        system.winFlag = flag;
    } else if (const auto n = numbered("polling_rate_option_")) {
        system.pollingRate = option(*n);
    } else if (const auto d = numbered("repeat_delay_check_")) {
        system.repeatDelay = option(*d);
        send = false;
    } else if (controlName == "repeat_rate_slider") {
        system.repeat = static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
        send = false;
    } else {
        return -1;
    }
    SetSystemSettings(system);
    return send ? WriteSettingsRecord() : 0;
}

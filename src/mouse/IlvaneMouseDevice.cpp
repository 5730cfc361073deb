/*
 * Implements the wired or wireless mouse on top of the family USB device. Profile files are read
 * into m_profile under the profile lock, and TakeProfileSections copies the key list, DPI stages,
 * system settings and corrections out of the profile into members that the panels read and set.
 * Transfers go through m_commands, and a successful key-table write saves its binding in the data
 * folder so that ReadConnectionData can recall it at the next connection. The lighting thread
 * calls AdvanceLighting at each wake. Notification callbacks on the wired and wireless channels
 * schedule read-backs, light reactive effects or follow record changes.
 */
#include "mouse/IlvaneMouseDevice.h"

#include "assist/ShootData.h"
#include "family/KeyBindingFile.h"
#include "lighting/LightTables.h"
#include "lighting/LightingPacer.h"
#include "lighting/MouseEffects.h"
#include "macro/MacroStore.h"
#include "mouse/MouseImageFiles.h"
#include "mouse/MouseKeyInfo.h"
#include "mouse/MouseNotification.h"
#include "platform/Folders.h"
#include "platform/MainWindowPort.h"
#include "platform/Trace.h"

#include <algorithm>

namespace {

// The custom light player advances once per millisecond; without frames to
// stream the thread wakes this often and catches up.
constexpr int kCustomWakeMs = 5;

} // namespace

CIlvaneMouseDevice::CIlvaneMouseDevice() : CIlvaneUSBDevice(kTypeMouse)
{
    // These two calls leave the fades and the ring in the same state that RestartKeyEffects sets
    // when no lighting thread is running.
    ClearKeyEffects();
    Zones().SetRingEntry(0, 1);
    m_profile.SetDefaultPath(DefaultDataFile());
}

CIlvaneMouseDevice::~CIlvaneMouseDevice()
{
    // The thread is stopped before the channels close because the lighting loop and the channel
    // callbacks both use this object.
    StopLightingThread();
    m_wiredChannel.Close();
    m_wirelessChannel.Close();
}

// ---------------------------------------------------------------- profile

void CIlvaneMouseDevice::SetProfilePaths()
{
    SetFamilyProfilePaths(m_profile);
}

void CIlvaneMouseDevice::LoadLightList()
{
    std::lock_guard profile(ProfileLock());
    // The light lists and the macro names are reloaded together, so the page and the macro checks
    // see a consistent pair.
    LoadFamilyLightList(m_profile, m_lightLists);
    m_macroNames.clear();
    const std::filesystem::path folder = UserDataFolder();
    // With no data folder, the macro list is left empty. Every macro assignment then counts as out
    // of range for RepairMacroAssignments.
    if (folder.empty())
        return;
    CMacroStore macros(folder);
    macros.LoadMacroList();
    m_macroNames = macros.Names();
}

void CIlvaneMouseDevice::LoadProfile()
{
    // The profile lock is held across both steps, and the calls inside take it again on the same
    // thread. Another thread therefore never sees files that have been read but not yet taken.
    std::lock_guard profile(ProfileLock());
    ReadProfileFiles();
    TakeProfileFiles();
}

void CIlvaneMouseDevice::ReadProfileFiles()
{
    SetProfilePaths();
    std::lock_guard profile(ProfileLock());
    LoadLightList();
    m_profile.LoadProfile(m_profile.GetProfilePath());
    m_profile.LoadLightConfig(m_profile.GetLightConfigPath());
}

void CIlvaneMouseDevice::TakeProfileFiles()
{
    std::lock_guard profile(ProfileLock());
    // The sections come first because BindFromProfile works on the fresh m_keyList. UpdateKeyMap
    // then maps page positions to the slots that result.
    TakeProfileSections();
    m_commands.BindFromProfile(m_keyList);
    UpdateKeyMap();
}

void CIlvaneMouseDevice::TakeProfileSections()
{
    m_keyList = m_profile.GetKeyList();
    // Callers already hold the profile lock here. LoadLightSettings takes it again and also takes
    // the device light lock.
    LoadLightSettings();
    m_stages = m_profile.GetDpiStages();
    m_system = m_profile.GetSystemSettings();
    m_corrections = m_profile.GetCorrectInfo();
}

void CIlvaneMouseDevice::ResetProfile()
{
    {
        std::lock_guard profile(ProfileLock());
        // The current path is saved and set back after the defaults are loaded. SaveProfile then
        // writes to the user's profile path and not to whatever path the load left.
        const std::filesystem::path path = m_profile.GetProfilePath();
        m_profile.LoadProfile(DefaultDataFile());
        m_profile.SetProfilePath(path);
        TakeProfileSections();
        m_profile.SaveProfile();
    }
    // The page refresh runs after the lock is released, and it reloads the light list itself.
    RefreshPage();
}

void CIlvaneMouseDevice::LoadLightSettings()
{
    LightInfoRecord selection;
    std::vector<LightListEntry> zoneRecords;
    std::vector<LightEffectStep> steps;
    {
        // Only copies are taken under the profile lock. The restart, the selection and the player
        // are then updated without holding it.
        std::lock_guard profile(ProfileLock());
        selection = m_profile.GetLightInfo();
        zoneRecords = m_profile.GetLightList();
        steps = m_profile.GetCustomEffects();
    }
    // The ripples and fades restart only when the effect itself changes. A change of colour or
    // speed alone keeps them running.
    if (selection.selectItem != LightSelection().selectItem)
        RestartKeyEffects();
    SetLightSelectionRecord(selection);
    {
        std::lock_guard light(DeviceLightLock());
        m_zoneRecords = zoneRecords;
        // The mouse draws its area zones once after each load; its thread
        // runs no area passes.
        m_area.Load(m_zoneRecords, Zones());
    }
    m_player.SetSteps(std::move(steps));
}

void CIlvaneMouseDevice::RestartKeyEffects()
{
    // The fades and the ring belong to the lighting thread while it runs: it
    // starts them afresh at its next pass.
    if (m_lightThread.Running()) {
        m_restartKeyEffects = true;
        return;
    }
    ClearKeyEffects();
    // Ring entry (0, 1) is the start position that the constructor also uses.
    Zones().SetRingEntry(0, 1);
}

void CIlvaneMouseDevice::SetLightSelection(std::uint32_t word1, std::uint32_t word2,
                                           std::uint32_t word3, std::uint16_t word4)
{
    // The selection is compared before and after the base class applies the words. The custom
    // steps are reloaded only when the chosen effect differs.
    const LightInfoRecord before = LightSelection();
    CIlvaneUSBDevice::SetLightSelection(word1, word2, word3, word4);
    const LightInfoRecord now = LightSelection();
    std::lock_guard profile(ProfileLock());
    m_profile.SetLightInfo(now);
    if (now.selectItem != before.selectItem) {
        RestartKeyEffects();
        m_player.SetSteps(m_profile.GetCustomEffects());
    }
}

std::string CIlvaneMouseDevice::GetProfileName()
{
    std::lock_guard profile(ProfileLock());
    return m_profile.GetProfilePath().string();
}

void CIlvaneMouseDevice::SaveProfile()
{
    std::lock_guard profile(ProfileLock());
    m_profile.SaveProfile();
}

void CIlvaneMouseDevice::SetDeviceNumber(int number)
{
    CIlvaneUSBDevice::SetDeviceNumber(number);
    std::lock_guard profile(ProfileLock());
    // The profile's device index is always 0, whatever device number the base class was given.
    m_profile.SetDeviceIndex(0);
}

std::vector<int> CIlvaneMouseDevice::EffectCodes() const
{
    // The lock is taken through a const_cast because ProfileLock is not const. The const getters
    // below use the same pattern.
    std::lock_guard profile(const_cast<CIlvaneMouseDevice *>(this)->ProfileLock());
    return m_lightLists.EffectCodes();
}

int CIlvaneMouseDevice::MacroCount() const
{
    std::lock_guard profile(const_cast<CIlvaneMouseDevice *>(this)->ProfileLock());
    return static_cast<int>(m_macroNames.size());
}

std::vector<KeyListEntry> CIlvaneMouseDevice::KeyList() const
{
    std::lock_guard profile(const_cast<CIlvaneMouseDevice *>(this)->ProfileLock());
    return m_keyList;
}

bool CIlvaneMouseDevice::SetKeyAssignment(int position, const KeyAssignment &assignment)
{
    std::lock_guard profile(ProfileLock());
    // A position outside the key list returns false, and nothing is stored or saved.
    if (position < 0 || position >= int(m_keyList.size()))
        return false;
    m_keyList[position].current = assignment;
    // The key index is overwritten with the position, so the entry always names its own slot
    // whatever the caller put in it.
    m_keyList[position].current.keyIndex = static_cast<std::uint16_t>(position);
    m_profile.SetKeyList(m_keyList);
    m_profile.SaveProfile();
    return true;
}

std::vector<DpiStageRecord> CIlvaneMouseDevice::DpiStages() const
{
    std::lock_guard profile(const_cast<CIlvaneMouseDevice *>(this)->ProfileLock());
    return m_stages;
}

void CIlvaneMouseDevice::SetDpiStages(const std::vector<DpiStageRecord> &stages)
{
    std::lock_guard profile(ProfileLock());
    m_stages = stages;
    m_profile.SetDpiStages(stages);
    m_profile.SaveProfile();
}

int CIlvaneMouseDevice::ActiveStage() const
{
    std::lock_guard profile(const_cast<CIlvaneMouseDevice *>(this)->ProfileLock());
    return m_profile.GetActiveStage();
}

void CIlvaneMouseDevice::SetActiveStage(int stage)
{
    std::lock_guard profile(ProfileLock());
    m_profile.SetActiveStage(stage);
    m_profile.SaveProfile();
}

MouseSystemRecord CIlvaneMouseDevice::SystemSettings() const
{
    std::lock_guard profile(const_cast<CIlvaneMouseDevice *>(this)->ProfileLock());
    return m_system;
}

void CIlvaneMouseDevice::SetSystemSettings(const MouseSystemRecord &system)
{
    std::lock_guard profile(ProfileLock());
    m_system = system;
    m_profile.SetSystemSettings(system);
    m_profile.SaveProfile();
}

std::vector<std::string> CIlvaneMouseDevice::MacroNames() const
{
    std::lock_guard profile(const_cast<CIlvaneMouseDevice *>(this)->ProfileLock());
    return m_macroNames;
}

void CIlvaneMouseDevice::RepairMacroAssignments()
{
    // LoadLightList takes the profile lock on its own, so it runs before the lock below is taken.
    LoadLightList(); // reloads the macro names
    std::lock_guard profile(ProfileLock());
    bool changed = false;
    for (KeyListEntry &key : m_keyList) {
        // Types 0x70 and 0x71 are treated as macro assignments. One whose param1 is not an index
        // into the current macro names goes back to the key's default. For example, with 3 macro
        // names, param1 3 is reset and param1 2 is kept.
        const bool macro = key.current.type == 0x70 || key.current.type == 0x71;
        if (macro && key.current.param1 >= m_macroNames.size()) {
            key.current = key.defaultAssignment;
            changed = true;
        }
    }
    // The profile is saved only when at least one key changed.
    if (changed) {
        m_profile.SetKeyList(m_keyList);
        m_profile.SaveProfile();
    }
}

std::vector<int> CIlvaneMouseDevice::GetUsedMacros()
{
    // The macro count and the key list are taken as separate snapshots, each under its own lock,
    // before UsedMacros runs on them.
    const int macros = MacroCount();
    const std::vector<KeyListEntry> keys = KeyList();
    return m_commands.UsedMacros(keys, macros);
}

// ---------------------------------------------------------------- page

MousePageView CIlvaneMouseDevice::PageView() const
{
    MousePageView view;
    // The device information is read before the profile lock is taken.
    const MouseInfo info = DeviceInfo();
    std::lock_guard profile(const_cast<CIlvaneMouseDevice *>(this)->ProfileLock());
    // At most kStages stages are shown, even if the profile holds more.
    view.stageCount = std::min<int>(MousePageView::kStages, int(m_stages.size()));
    for (int i = 0; i < view.stageCount; ++i) {
        const DpiStageRecord &s = m_stages[i];
        // Each stage carries an opaque ARGB colour. For example, red 0x12, green 0x34 and blue
        // 0x56 give 0xFF123456.
        view.stages[i] = {s.enabled != 0, s.x, info.PositionToDpi(s.x),
                          0xFF000000u | std::uint32_t(s.red) << 16 | std::uint32_t(s.green) << 8 |
                              s.blue};
    }
    view.activeStage = m_profile.GetActiveStage();
    view.maxPosition = info.highestPosition;
    view.maxDpi = info.MaxEditDpi();
    // A report rate above 4 is shown as option 0. For example, 3 stays 3 and 7 becomes 0.
    view.reportRateOption = m_system.reportRate <= 4 ? m_system.reportRate : 0;
    view.keyInfo = mousekeyinfo::BuildRows(m_keyList, m_macroNames);
    view.selection = LightSelection();
    view.effectName = m_lightLists.NameOf(view.selection.selectItem);
    return view;
}

void CIlvaneMouseDevice::RefreshPage()
{
    // The macro names are reloaded first, so the key rows name the macros that are currently in
    // the folder.
    LoadLightList();
    if (m_mousePage != nullptr)
        m_mousePage->ShowMouse(PageView());
    if (Page() != nullptr)
        Page()->RefreshControls();
}

// ---------------------------------------------------------------- threads

void CIlvaneMouseDevice::StartLightingThread()
{
    // Any running thread is stopped first, so at most one lighting loop uses this object.
    StopLightingThread();
    m_lightThread.Start(this, [this](const ThreadParam &param) {
        SetCurrentThreadName("light-mouse");
        lighting::RunLightingLoop(param, *this);
        Trace("mouse lighting thread stops");
    });
}

bool CIlvaneMouseDevice::StopLightingThread()
{
    // The wait is limited to 1000 ms. The result tells the caller whether the thread actually
    // ended.
    return m_lightThread.Stop(1000);
}

void CIlvaneMouseDevice::RestartLightingClock()
{
    m_pacer.Restart(Zones().NowMs());
}

int CIlvaneMouseDevice::AdvanceLighting()
{
    // While the main window drives the zones the mouse draws nothing.
    if (Link().IsLightHold()) {
        // The pacer is restarted while held. When drawing resumes, the time spent held is not
        // taken as a backlog of passes.
        m_pacer.Restart(Zones().NowMs());
        return kNothingDue;
    }
    // The flag from RestartKeyEffects is consumed here on the lighting thread, which owns the
    // fades and the ring while it runs.
    if (m_restartKeyEffects.exchange(false)) {
        ClearKeyEffects();
        Zones().SetRingEntry(0, 1);
    }
    const CLightingPacer::Elapsed elapsed = m_pacer.Take(Zones().NowMs());
    const LightInfoRecord selection = LightSelection();
    if (lighting::IsMouseBuiltInEffect(selection.selectItem)) {
        const int interval = lighting::FrameInterval(selection.speed);
        // Built-in effects step at most once per wake, when the pacer says a frame is due. The
        // return value tells the loop how long it may sleep until the next frame.
        if (m_pacer.FrameDue(elapsed.ticks, interval))
            lighting::StepMouseEffect(Zones(), selection, selection.selectItem);
        return m_pacer.MsUntilFrame(interval);
    }
    // A custom effect takes one player turn per elapsed pass, so a late wake catches up on the
    // turns it missed.
    for (int i = 0; i < elapsed.passes; ++i)
        m_player.Turn(Zones(), selection);
    return kCustomWakeMs;
}

bool CIlvaneMouseDevice::OpenNotificationChannel(int typeCode, const std::string &path)
{
    // Any type code other than the wireless one selects the wired channel.
    const bool wired = typeCode != kTypeMouseWireless;
    CNotificationChannel &channel = wired ? m_wiredChannel : m_wirelessChannel;
    return channel.Open(path,
                        [this, wired](std::uint16_t code) { HandleNotification(code, wired); });
}

void CIlvaneMouseDevice::CloseNotificationChannel(int typeCode)
{
    (typeCode == kTypeMouseWireless ? m_wirelessChannel : m_wiredChannel).Close();
}

bool CIlvaneMouseDevice::NotificationChannelOpen(int typeCode) const
{
    return (typeCode == kTypeMouseWireless ? m_wirelessChannel : m_wiredChannel).IsOpen();
}

void CIlvaneMouseDevice::HandleNotification(std::uint16_t code, bool wired)
{
    const MouseNotification n = MouseNotification::Decode(code);
    switch (n.kind) {
    case MouseNotification::Kind::SettingsChanged:
        ScheduleSettingsReadBack(kReadBackDelayMs);
        break;
    case MouseNotification::Kind::ButtonPressed:
        // Button presses start the reactive effect only when they come over the wired channel.
        if (wired)
            lighting::TriggerMouseReactive(Zones(), LightSelection());
        break;
    case MouseNotification::Kind::RecordChanged:
        // A record change is ignored while the link is closed.
        if (!Link().IsOpen())
            break;
        m_activeRecord = n.record;
        // The stage is optional in the notification. When it is present, it becomes the profile's
        // active stage and is saved before the page refreshes.
        if (n.stage) {
            std::lock_guard profile(ProfileLock());
            m_profile.SetActiveStage(*n.stage);
            m_profile.SaveProfile();
        }
        RefreshPage();
        break;
    case MouseNotification::Kind::Ignored:
        break;
    }
}

// ---------------------------------------------------------------- transfers

void CIlvaneMouseDevice::OnDeviceOpened()
{
    // The connection data comes first, so the key table and the recalled binding exist before the
    // profile binds keys and the page is drawn. The lighting thread starts last.
    ReadConnectionData();
    LoadProfile();
    RefreshPage();
    StartLightingThread();
}

int CIlvaneMouseDevice::ReadConnectionData()
{
    std::array<std::uint8_t, CDeviceLink::kInfoLength> info{};
    const int result = m_commands.ReadConnectionData(info);
    if (result == kLinkOk) {
        // Info and the key map change only when the read succeeded. RecallBinding must run before
        // UpdateKeyMap so that the map reflects the remembered slots.
        Info() = info;
        RecallBinding();
        UpdateKeyMap();
    }
    return result;
}

void CIlvaneMouseDevice::RememberBinding(const std::vector<std::uint8_t> &written)
{
    const auto slots = m_commands.KeyTable().Slots();
    SaveKeyBinding(UserDataFolder(), written, slots);
}

void CIlvaneMouseDevice::RecallBinding()
{
    const auto remembered = LoadKeyBinding(UserDataFolder(), CMouseKeyTable::kMaxLength,
                                           CMouseKeyTable::kPositionCount);
    if (remembered)
        m_commands.AdoptBinding(remembered->table, remembered->slots);
}

void CIlvaneMouseDevice::UpdateKeyMap()
{
    std::vector<int> map;
    const CMouseKeyTable table = m_commands.KeyTable();
    // Entry j of the map is the key slot for page position j, with kPositionCount entries in all.
    for (int j = 0; j < CMouseKeyTable::kPositionCount; ++j)
        map.push_back(table.SlotOf(j));
    SetKeyMap(map);
}

MouseInfo CIlvaneMouseDevice::DeviceInfo() const
{
    return m_commands.Info();
}

bool CIlvaneMouseDevice::ConnectionDataRead() const
{
    // The connection data counts as read once the key table holds at least one byte.
    return m_commands.KeyTable().Length() > 0;
}

void CIlvaneMouseDevice::ReadDeviceSettings()
{
    // The hold is cleared first, so the lighting thread draws again whatever the read returns.
    Link().SetLightHold(false);
    if (ReadSettingsBack() == kLinkOk)
        RefreshPage();
}

int CIlvaneMouseDevice::ReadSettingsBack()
{
    std::uint8_t record = 0;
    std::array<std::uint8_t, MouseSettingsRecord::kReadSize> bytes{};
    const int result = m_commands.ReadSettings(record, bytes);
    if (result != kLinkOk)
        return result;
    const auto readback = MouseSettingsRecord::Decode(bytes, EffectCodes());
    // A record that does not decode returns kLinkNoAnswer before any stored state changes.
    if (!readback)
        return kLinkNoAnswer;
    {
        std::lock_guard read(m_readLock);
        m_settingsRead = bytes;
    }
    m_activeRecord = record;
    LightInfoRecord selection = LightSelection();
    readback->ApplyTo(selection);
    {
        std::lock_guard profile(ProfileLock());
        // A stage number beyond the mouse's five stages is not stored.
        if (readback->activeStage < MouseSettingsRecord::kStageCount)
            m_profile.SetActiveStage(readback->activeStage);
        // The profile gets the selection as the mouse reports it. LoadLightSettings below then
        // re-reads it from the profile, which restarts effects if the effect changed.
        m_profile.SetLightInfo(selection);
        m_profile.SaveProfile();
    }
    LoadLightSettings();
    return kLinkOk;
}

std::array<std::uint8_t, MouseSettingsRecord::kReadSize>
CIlvaneMouseDevice::LastSettingsRecord() const
{
    std::lock_guard read(m_readLock);
    return m_settingsRead;
}

int CIlvaneMouseDevice::WriteSettings(int record, int byte0, std::array<int, 5> values)
{
    MouseSettingsRecord::Input in;
    in.recordNumber = static_cast<std::uint8_t>(byte0);
    in.light = LightSelection();
    in.effectCodes = EffectCodes();
    {
        std::lock_guard profile(ProfileLock());
        in.reportRate = m_system.reportRate;
        in.activeStage = m_profile.GetActiveStage();
        in.stages = m_stages;
        in.corrections = m_corrections;
    }
    in.callerValue = static_cast<std::uint8_t>(values[0]);
    // The screen size is clamped into 16 bits. For example, 70000 becomes 0xFFFF and -5 becomes 0.
    in.screenWidth = static_cast<std::uint16_t>(std::clamp(values[1], 0, 0xFFFF));
    in.screenHeight = static_cast<std::uint16_t>(std::clamp(values[2], 0, 0xFFFF));
    return m_commands.WriteSettings(MouseSettingsRecord::Encode(in), record);
}

int CIlvaneMouseDevice::WriteKeyTable(const std::vector<KeyListEntry> &keys)
{
    return WriteKeyTableFor(keys, true);
}

int CIlvaneMouseDevice::WriteKeyTableFor(const std::vector<KeyListEntry> &keys,
                                         bool macrosDelivered)
{
    std::vector<std::uint8_t> written;
    // The binding is remembered only when the write succeeded, so a failed write never replaces
    // the one saved last time.
    const int result = m_commands.WriteKeyTable(keys, MacroCount(), macrosDelivered, &written);
    if (result == kLinkOk)
        RememberBinding(written);
    return result;
}

int CIlvaneMouseDevice::WriteCurrentKeyTable()
{
    return WriteKeyTable(KeyList());
}

int CIlvaneMouseDevice::ApplyKeyList(const std::vector<KeyListEntry> &keys, int *macroResult)
{
    {
        std::lock_guard profile(ProfileLock());
        m_keyList = keys;
        m_profile.SetKeyList(keys);
        m_profile.SaveProfile();
    }
    // The macros go first: a key table that pointed at macros the mouse did
    // not receive would run whatever its macro memory still holds.
    const std::vector<int> used = GetUsedMacros();
    // When no macros are used, macroWrite is 0, and the key table is written with its macro
    // buttons as they are.
    const int macroWrite = used.empty() ? 0 : WriteMacros(used);
    if (macroResult != nullptr)
        *macroResult = macroWrite;
    // Any nonzero macro result (failure or overflow) writes the key table with the macro buttons
    // at their defaults.
    return WriteKeyTableFor(keys, macroWrite == 0);
}

int CIlvaneMouseDevice::WriteMacros(const std::vector<int> &macros)
{
    return m_commands.WriteMacros(UserDataFolder(), macros);
}

int CIlvaneMouseDevice::WriteShootPatterns()
{
    // A data folder that has never held patterns starts from the factory ones.
    shoot::CopyMissingFactoryFiles(UserDataFolder(), DefaultDataFile().parent_path());
    return m_commands.WriteShootPatterns(UserDataFolder());
}

int CIlvaneMouseDevice::ReadStatusBlock(std::array<std::uint8_t, kStatusSize> &status)
{
    return m_commands.ReadStatus(status);
}

void CIlvaneMouseDevice::ReadPowerStatus()
{
    std::array<std::uint8_t, kStatusSize> status{};
    // When the status read fails, nothing is shown or posted.
    if (ReadStatusBlock(status) != kLinkOk)
        return;
    if (Entry() != nullptr)
        Entry()->ShowPowerStatus(status);
    if (MainWindow() != nullptr)
        MainWindow()->Post(kMsgPowerStatus, status[4], 0);
}

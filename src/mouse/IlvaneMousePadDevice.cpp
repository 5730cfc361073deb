/*
 * Implements the mousepad, whose settings live in a single record that is read from and written to
 * the pad's parameter memory. The record's own bytes are kept in m_record under m_recordLock:
 * ReadRecord decodes them, and WriteSettings encodes them again with the current lighting, so a
 * record is read before any write. The profile supplies only the lighting. The lighting thread
 * runs one LightingPass per elapsed pass, with built-in effects or the custom player drawn first
 * and area effects drawn over them. Only one notification code is acted on, and it schedules a
 * settings read-back.
 */
#include "mouse/IlvaneMousePadDevice.h"

#include "device/DeviceCatalogue.h"
#include "lighting/LightTables.h"
#include "lighting/LightingPacer.h"
#include "macro/MacroStore.h"
#include "platform/Folders.h"
#include "platform/MainWindowPort.h"
#include "platform/Trace.h"

#include <algorithm>

namespace {

// The custom player and the area effects advance once per millisecond;
// without frames to stream the thread wakes this often and catches up.
constexpr int kBusyWakeMs = 5;
// The active record's number is read from parameter offset 0.
constexpr int kRecordNumberOffset = 0;

} // namespace

CIlvaneMousePadDevice::CIlvaneMousePadDevice() : CIlvaneUSBDevice(kTypeMousePad)
{
    ClearKeyEffects();
    Zones().SetRingEntry(0, 1);
    m_profile.SetDefaultPath(DefaultDataFile());
}

CIlvaneMousePadDevice::~CIlvaneMousePadDevice()
{
    StopLightingThread();
    m_channel.Close();
}

// ---------------------------------------------------------------- profile

void CIlvaneMousePadDevice::SetProfilePaths()
{
    SetFamilyProfilePaths(m_profile);
}

void CIlvaneMousePadDevice::LoadLightList()
{
    std::lock_guard profile(ProfileLock());
    LoadFamilyLightList(m_profile, m_lightLists);
    m_macroNames.clear();
    const std::filesystem::path folder = UserDataFolder();
    if (folder.empty())
        return;
    // The macro list is opened under its read-only list file name.
    CMacroStore macros(folder, CMacroStore::kReadOnlyListFileName);
    macros.LoadMacroList();
    m_macroNames = macros.Names();
}

void CIlvaneMousePadDevice::LoadProfile()
{
    // Unlike the mouse, no outer profile lock is held here, so another thread may see the files
    // read but not yet taken.
    ReadProfileFiles();
    TakeProfileFiles();
}

void CIlvaneMousePadDevice::ReadProfileFiles()
{
    SetProfilePaths();
    std::lock_guard profile(ProfileLock());
    LoadLightList();
    m_profile.LoadProfile(m_profile.GetProfilePath());
    m_profile.LoadLightConfig(m_profile.GetLightConfigPath());
}

void CIlvaneMousePadDevice::TakeProfileFiles()
{
    // Only the lighting is taken from the profile.
    LoadLightSettings();
}

void CIlvaneMousePadDevice::LoadLightSettings()
{
    LightInfoRecord selection;
    std::vector<LightListEntry> zoneRecords;
    std::vector<LightEffectStep> steps;
    {
        std::lock_guard profile(ProfileLock());
        selection = m_profile.GetLightInfo();
        zoneRecords = m_profile.GetLightList();
        steps = m_profile.GetCustomEffects();
    }
    if (selection.selectItem != LightSelection().selectItem)
        RestartKeyEffects();
    SetLightSelectionRecord(selection);
    {
        std::lock_guard record(m_recordLock);
        // The record takes the new selection, so the next WriteSettings encodes it.
        m_record.TakeSelection(selection, EffectCodes());
    }
    {
        std::lock_guard light(DeviceLightLock());
        m_zoneRecords = zoneRecords;
        // Area effects are loaded here and drawn on every lighting pass, over the main effect.
        m_area.Load(m_zoneRecords, Zones());
    }
    m_player.SetSteps(std::move(steps));
}

void CIlvaneMousePadDevice::RestartKeyEffects()
{
    // The fades and the ring belong to the lighting thread while it runs: it
    // starts them afresh at its next pass.
    if (m_lightThread.Running()) {
        m_restartKeyEffects = true;
        return;
    }
    ClearKeyEffects();
    Zones().SetRingEntry(0, 1);
}

void CIlvaneMousePadDevice::SetLightSelection(std::uint32_t word1, std::uint32_t word2,
                                              std::uint32_t word3, std::uint16_t word4)
{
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

std::string CIlvaneMousePadDevice::GetProfileName()
{
    std::lock_guard profile(ProfileLock());
    return m_profile.GetProfilePath().string();
}

void CIlvaneMousePadDevice::SaveProfile()
{
    std::lock_guard profile(ProfileLock());
    m_profile.SaveProfile();
}

void CIlvaneMousePadDevice::RefreshPage()
{
    LoadLightList();
    if (Page() != nullptr)
        Page()->RefreshControls();
}

std::vector<int> CIlvaneMousePadDevice::EffectCodes() const
{
    std::lock_guard profile(const_cast<CIlvaneMousePadDevice *>(this)->ProfileLock());
    return m_lightLists.EffectCodes();
}

std::vector<std::string> CIlvaneMousePadDevice::MacroNames() const
{
    std::lock_guard profile(const_cast<CIlvaneMousePadDevice *>(this)->ProfileLock());
    return m_macroNames;
}

// ---------------------------------------------------------------- transfers

void CIlvaneMousePadDevice::OnDeviceOpened()
{
    ReadConnectionData();
    // The record's own bytes (its number, direction and further settings)
    // are written back as read, so they are read before anything is written;
    // the profile's lighting then replaces the record's.
    LightInfoRecord ignored = LightSelection();
    ReadRecord(ignored);
    LoadProfile();
    RefreshPage();
    StartLightingThread();
}

int CIlvaneMousePadDevice::ReadConnectionData()
{
    std::lock_guard command(Link().CommandLock());
    if (!Link().IsOpen())
        return kLinkNoAnswer;
    const int begin = Link().Begin();
    if (begin != kLinkOk)
        return begin;
    std::array<std::uint8_t, CDeviceLink::kInfoLength> info{};
    const int read = Link().ReadInfo(info);
    // End is sent whenever Begin succeeded. A read failure is returned before End's result, and
    // Info changes only after a successful read.
    const int end = Link().End();
    if (read != kLinkOk)
        return read;
    Info() = info;
    return end;
}

void CIlvaneMousePadDevice::ReadDeviceSettings()
{
    Link().SetLightHold(false);
    // The main window is told of the active record only when the read-back succeeded.
    if (ReadSettingsBack() == kLinkOk && MainWindow() != nullptr)
        MainWindow()->Post(kMsgSettingsRead, WParam(m_activeRecord.load()), 0);
}

int CIlvaneMousePadDevice::ReadSettingsBack()
{
    LightInfoRecord selection = LightSelection();
    const int result = ReadRecord(selection);
    // The selection is applied only on success. On failure the lights keep their current
    // selection.
    if (result == kLinkOk)
        SetLightSelectionRecord(selection);
    return result;
}

int CIlvaneMousePadDevice::ReadRecord(LightInfoRecord &selection)
{
    std::array<std::uint8_t, 1> number{};
    std::array<std::uint8_t, CMousePadRecord::kReadSize> read{};
    {
        std::lock_guard command(Link().CommandLock());
        if (!Link().IsOpen())
            return kLinkNoAnswer;
        int result = Link().ReadParams(number, kRecordNumberOffset);
        if (result != kLinkOk)
            return result;
        // The record's offset is its number times kReadStride, taken from the byte that was just
        // read.
        result = Link().ReadParams(
            read, static_cast<std::uint16_t>(number[0] * CMousePadRecord::kReadStride));
        if (result != kLinkOk)
            return result;
    }
    {
        std::lock_guard record(m_recordLock);
        // When decoding fails, kLinkNoAnswer is returned, and neither m_recordRead nor the active
        // record changes.
        if (!m_record.Decode(read, EffectCodes(), selection))
            return kLinkNoAnswer;
    }
    m_recordRead = true;
    m_activeRecord = number[0];
    return kLinkOk;
}

CMousePadRecord::Bytes CIlvaneMousePadDevice::CurrentRecord() const
{
    std::lock_guard record(m_recordLock);
    return m_record.Current();
}

// The byte0 and values arguments are not used. Only the record number and the current selection
// shape the write.
int CIlvaneMousePadDevice::WriteSettings(int record, int /*byte0*/, std::array<int, 5> /*values*/)
{
    // Record a lies at a × 64 and offsets are 16 bits.
    if (record < 0 || record * CMousePadRecord::kWriteStride > 0xFFFF - 64)
        return kLinkNoAnswer;
    // Never zeros for the bytes that are written back as read.
    if (!m_recordRead) {
        LightInfoRecord ignored = LightSelection();
        if (const int read = ReadRecord(ignored); read != kLinkOk)
            return read;
    }
    CMousePadRecord::Bytes bytes;
    {
        std::lock_guard lock(m_recordLock);
        // The bytes are encoded under the record lock from the current selection and effect codes.
        // The command lock is taken only after that lock is released.
        bytes = m_record.Encode(LightSelection(), EffectCodes());
    }
    std::lock_guard command(Link().CommandLock());
    if (!Link().IsOpen())
        return kLinkNoAnswer;
    const int begin = Link().Begin();
    if (begin != kLinkOk)
        return begin;
    const int data = Link().WriteParams(
        bytes, static_cast<std::uint16_t>(record * CMousePadRecord::kWriteStride));
    const int end = Link().End();
    // The data write's failure takes precedence. Otherwise End's result is returned.
    return data != kLinkOk ? data : end;
}

// ---------------------------------------------------------------- threads

bool CIlvaneMousePadDevice::OpenNotificationChannel(int /*typeCode*/, const std::string &path)
{
    // An open channel is kept as it is, whatever the type code. The pad has one channel for both
    // codes.
    if (m_channel.IsOpen())
        return true;
    return m_channel.Open(path, [this](std::uint16_t code) { HandleNotification(code); });
}

void CIlvaneMousePadDevice::CloseNotificationChannel(int /*typeCode*/)
{
    m_channel.Close();
}

void CIlvaneMousePadDevice::HandleNotification(std::uint16_t code)
{
    // Only code 0x0401 is acted on. All other codes are ignored.
    if (code == 0x0401)
        ScheduleSettingsReadBack(kReadBackDelayMs);
}

void CIlvaneMousePadDevice::StartLightingThread()
{
    StopLightingThread();
    m_lightThread.Start(this, [this](const ThreadParam &param) {
        SetCurrentThreadName("light-mousepad");
        lighting::RunLightingLoop(param, *this);
        Trace("mousepad lighting thread stops");
    });
}

bool CIlvaneMousePadDevice::StopLightingThread()
{
    return m_lightThread.Stop(1000);
}

void CIlvaneMousePadDevice::LightingPass(int ticks)
{
    if (m_restartKeyEffects.exchange(false)) {
        ClearKeyEffects();
        Zones().SetRingEntry(0, 1);
    }
    const LightInfoRecord selection = LightSelection();
    if (mousepad::IsBuiltInEffect(selection.selectItem)) {
        // Ticks accumulate until they reach the speed's frame interval. The frame then steps and
        // the count restarts at 0.
        m_frameTicks += ticks;
        if (m_frameTicks >= lighting::FrameInterval(selection.speed)) {
            m_frameTicks = 0;
            mousepad::StepEffect(Zones(), m_ripple, selection, selection.selectItem);
        }
    } else {
        m_player.Turn(Zones(), selection);
    }
    // Zones with an area effect of their own override the effect.
    m_area.Pass(Zones());
}

void CIlvaneMousePadDevice::RestartLightingClock()
{
    m_pacer.Restart(Zones().NowMs());
}

int CIlvaneMousePadDevice::AdvanceLighting()
{
    // While the main window drives the zones the mousepad draws nothing.
    if (Link().IsLightHold()) {
        m_pacer.Restart(Zones().NowMs());
        return kNothingDue;
    }
    const CLightingPacer::Elapsed elapsed = m_pacer.Take(Zones().NowMs());
    // Each elapsed pass counts as one tick toward the built-in effect's frame.
    for (int i = 0; i < elapsed.passes; ++i)
        LightingPass(1);
    const LightInfoRecord selection = LightSelection();
    const bool everyPass =
        !mousepad::IsBuiltInEffect(selection.selectItem) || m_area.EntryCount() > 0;
    // For example, with an interval of 20 and 17 ticks counted, the next frame is due in 3 ms. The
    // result is never below 1.
    const int untilFrame = std::max(lighting::FrameInterval(selection.speed) - m_frameTicks, 1);
    // The custom player and area effects need every pass, so the wake is capped at 5 ms. For
    // example, interval 20 with 0 ticks gives 5, while 3 ms to the frame gives 3.
    return everyPass ? std::min(kBusyWakeMs, untilFrame) : untilFrame;
}

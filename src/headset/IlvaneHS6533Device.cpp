/*
 * Runs the headset's device side: profile and lighting settings, the settings record over HID, the
 * audio library, notifications and the lighting thread. OnDeviceOpened fixes the order: read the
 * record so its headset-owned bytes exist before any write, load the profile, start audio if the
 * page asked, then start the lighting thread. Effect changes reach the lighting thread through
 * m_restartEffect, and a loaded profile reaches the audio library through m_applyAudioProfile at
 * the next WriteSettings. At each wake of the thread AdvanceLighting runs the passes that are due
 * and returns how long to sleep, and StreamLightFrame sends the zones out as twelve reports.
 */
#include "headset/IlvaneHS6533Device.h"

#include "device/DeviceCatalogue.h"
#include "headset/HeadsetLightReports.h"
#include "lighting/LightTables.h"
#include "lighting/LightingPacer.h"
#include "platform/Folders.h"
#include "platform/MainWindowPort.h"
#include "platform/Trace.h"

#include <algorithm>

namespace {

// The custom player and the area effects advance once per millisecond;
// without frames to stream the thread wakes this often and catches up.
constexpr int kBusyWakeMs = 5;
// The active record number is one byte at offset 0.
constexpr std::uint16_t kRecordNumberOffset = 0;
// Byte 3 of the status is replaced with the wireless flag, and byte 4 goes to the main window.
constexpr std::size_t kStatusLength = 6;
constexpr std::uint32_t kReportsBackOffMs = 200;

} // namespace

const char *CIlvaneHS6533Device::AudioFailureText(unsigned failure)
{
    switch (failure) {
    case kAudioInitFailed:
        return "ConfLibInit called failed!";
    case kAudioFeaturesShort:
        return "UpdateAPOAvailable failed!";
    default:
        return "";
    }
}

const char *CIlvaneHS6533Device::AudioFailureTextId(unsigned failure)
{
    switch (failure) {
    case kAudioInitFailed:
        return "headset_audio_init_failed";
    case kAudioFeaturesShort:
        return "headset_audio_features_failed";
    default:
        return "";
    }
}

CIlvaneHS6533Device::CIlvaneHS6533Device() : CIlvaneUSBDevice(kTypeHeadset)
{
    m_profile.SetDefaultPath(DefaultDataFile());
    m_audio.Bind(m_profile, ProfileLock());
}

CIlvaneHS6533Device::~CIlvaneHS6533Device()
{
    // The lighting thread stops first, so no pass runs while the channel and audio go down.
    StopLightingThread();
    m_channel.Close();
    m_audio.Stop();
}

// ---------------------------------------------------------------- profile

void CIlvaneHS6533Device::SetProfilePaths()
{
    SetFamilyProfilePaths(m_profile);
}

void CIlvaneHS6533Device::LoadLightList()
{
    LoadFamilyLightList(m_profile, m_lightLists);
}

void CIlvaneHS6533Device::LoadProfile()
{
    SetProfilePaths();
    {
        // LoadLightSettings takes the profile lock itself, so it runs after this block.
        std::lock_guard profile(ProfileLock());
        LoadLightList();
        m_profile.LoadProfile(m_profile.GetProfilePath());
        m_profile.LoadLightConfig(m_profile.GetLightConfigPath());
    }
    LoadLightSettings();
    // The audio settings kept for the panels are this profile's from now on:
    // a change made next is stored in it, not over it with another's. The
    // headset takes them with the next settings write, which runs where the
    // sound server may be talked to.
    m_audio.TakeProfile();
    if (m_audio.Started())
        m_applyAudioProfile = true;
}

void CIlvaneHS6533Device::ChangeEffect(int from, int to)
{
    // Choosing the same effect again keeps the running fades and ring.
    if (from != to)
        RestartKeyEffects(to);
}

void CIlvaneHS6533Device::RestartKeyEffects(int effect)
{
    // The fades and the ring belong to the lighting thread while it runs.
    if (m_lightThread.Running()) {
        // The thread takes this at its next pass; a newer effect replaces one not yet taken.
        m_restartEffect = effect;
        return;
    }
    ClearKeyEffects();
    if (headseteffects::IsRipple(effect))
        headseteffects::SeedRipple(Zones());
}

void CIlvaneHS6533Device::LoadLightSettings()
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
    // A restart also happens when a ripple stays selected but ring entry 0 is clear.
    if (selection.selectItem != LightSelection().selectItem ||
        (headseteffects::IsRipple(selection.selectItem) && Zones().RingEntry(0) == 0))
        RestartKeyEffects(selection.selectItem);
    SetLightSelectionRecord(selection);
    {
        // The device light lock is the one LightingPass holds while it runs the area effects.
        std::lock_guard light(DeviceLightLock());
        m_zoneRecords = zoneRecords;
        m_area.Load(m_zoneRecords, Zones());
    }
    m_player.SetSteps(std::move(steps));
}

void CIlvaneHS6533Device::SetLightSelection(std::uint32_t word1, std::uint32_t word2,
                                            std::uint32_t word3, std::uint16_t word4)
{
    const LightInfoRecord before = LightSelection();
    CIlvaneUSBDevice::SetLightSelection(word1, word2, word3, word4);
    const LightInfoRecord now = LightSelection();
    ChangeEffect(before.selectItem, now.selectItem);
    std::lock_guard profile(ProfileLock());
    m_profile.SetLightInfo(now);
    // The custom steps are reloaded only when the effect changes.
    if (now.selectItem != before.selectItem)
        m_player.SetSteps(m_profile.GetCustomEffects());
}

std::string CIlvaneHS6533Device::GetProfileName()
{
    std::lock_guard profile(ProfileLock());
    return m_profile.GetProfilePath().string();
}

void CIlvaneHS6533Device::SaveProfile()
{
    std::lock_guard profile(ProfileLock());
    m_profile.SaveProfile();
}

void CIlvaneHS6533Device::RefreshPage()
{
    LoadLightList();
    if (Page() != nullptr)
        Page()->RefreshControls();
}

std::vector<int> CIlvaneHS6533Device::EffectCodes() const
{
    std::lock_guard profile(const_cast<CIlvaneHS6533Device *>(this)->ProfileLock());
    return m_lightLists.EffectCodes();
}

// ---------------------------------------------------------------- audio

void CIlvaneHS6533Device::OnPageBuilt()
{
    // Only a flag: OnDeviceOpened takes it with exchange, so each time it is set the audio starts
    // once.
    m_startAudioOnOpen = true;
}

CHeadsetAudio::StartResult CIlvaneHS6533Device::StartAudio()
{
    if (!m_audio.Library().IsLoaded())
        m_audio.Library().Load(CAudioConfLib::DefaultPath());
    bool featuresShort = false;
    const CHeadsetAudio::StartResult result = m_audio.Start(featuresShort);
    unsigned failure = 0;
    // An init failure wins over short features; with neither, no notice is posted.
    if (result == CHeadsetAudio::StartResult::kInitFailed)
        failure = kAudioInitFailed;
    else if (featuresShort)
        failure = kAudioFeaturesShort;
    if (failure != 0) {
        Trace("headset audio: %s", AudioFailureText(failure));
        PostNotice(failure);
    }
    return result;
}

// ---------------------------------------------------------------- transfers

void CIlvaneHS6533Device::OnDeviceOpened()
{
    // The last twelve bytes of the record are written back as read, so the
    // record is read before anything is written; the profile's lighting then
    // replaces the record's.
    LightInfoRecord ignored = LightSelection();
    // The result is ignored: if the read fails, m_recordRead stays false and the next
    // WriteSettings reads first.
    ReadRecord(ignored);
    LoadProfile();
    if (m_startAudioOnOpen.exchange(false))
        StartAudio();
    m_audio.ReadState();
    RefreshPage();
    StartLightingThread();
}

void CIlvaneHS6533Device::ReadDeviceSettings()
{
    // The main window hears only of a successful read, together with the active record number.
    if (ReadSettingsBack() == kLinkOk && MainWindow() != nullptr)
        MainWindow()->Post(kMsgSettingsRead, WParam(m_activeRecord.load()), 0);
}

int CIlvaneHS6533Device::ReadSettingsBack()
{
    LightInfoRecord selection = LightSelection();
    const int result = ReadRecord(selection);
    if (result != kLinkOk)
        return result;
    // ChangeEffect compares against the selection still held, so it must come before the new
    // record is set.
    ChangeEffect(LightSelection().selectItem, selection.selectItem);
    SetLightSelectionRecord(selection);
    return kLinkOk;
}

int CIlvaneHS6533Device::ReadRecord(LightInfoRecord &selection)
{
    std::array<std::uint8_t, 1> number{};
    std::array<std::uint8_t, CHeadsetRecord::kReadSize> read{};
    {
        // Both reads happen under the command lock, so no other command runs between them.
        std::lock_guard command(Link().CommandLock());
        if (!Link().IsOpen())
            return kLinkNoAnswer;
        int result = Link().ReadParams(number, kRecordNumberOffset);
        if (result != kLinkOk)
            return result;
        result = Link().ReadParams(
            read, static_cast<std::uint16_t>(number[0] * CHeadsetRecord::kReadStride));
        if (result != kLinkOk)
            return result;
    }
    {
        std::lock_guard record(m_recordLock);
        if (!m_record.Decode(read, EffectCodes(), selection))
            return kLinkNoAnswer;
    }
    // The flag is set only after a record was taken.
    m_recordRead = true;
    m_activeRecord = number[0];
    return kLinkOk;
}

CHeadsetRecord::Bytes CIlvaneHS6533Device::CurrentRecord() const
{
    std::lock_guard record(m_recordLock);
    return m_record.Current();
}

int CIlvaneHS6533Device::WriteSettings(int record, int /*byte0*/, std::array<int, 5> /*values*/)
{
    // Record a lies at a × 64 and offsets are 16 bits.
    if (record < 0 || record > 0xFF || record * CHeadsetRecord::kWriteStride > 0xFFFF - 64)
        return kLinkNoAnswer;
    // The profile's audio settings go to the library once, here on the worker, before the record.
    if (m_applyAudioProfile.exchange(false))
        m_audio.ApplyProfile();
    // Never zeros for the bytes that are written back as read.
    if (!m_recordRead) {
        LightInfoRecord ignored = LightSelection();
        // If the read fails, nothing is written and its result is returned.
        if (const int read = ReadRecord(ignored); read != kLinkOk)
            return read;
    }
    CHeadsetRecord::Bytes bytes;
    {
        std::lock_guard lock(m_recordLock);
        bytes = m_record.Encode(record, LightSelection(), EffectCodes());
    }
    std::lock_guard command(Link().CommandLock());
    if (!Link().IsOpen())
        return kLinkNoAnswer;
    // Once Begin succeeds, End always runs, even after a failed write; the write's error wins over
    // End's.
    const int begin = Link().Begin();
    if (begin != kLinkOk)
        return begin;
    const int data = Link().WriteParams(
        bytes, static_cast<std::uint16_t>(record * CHeadsetRecord::kWriteStride));
    const int end = Link().End();
    return data != kLinkOk ? data : end;
}

void CIlvaneHS6533Device::ReadPowerStatus()
{
    if (!Link().IsOpen())
        return;
    std::array<std::uint8_t, kStatusLength> status{};
    if (Link().ReadStatus(status, 0) != kLinkOk)
        return;
    status[3] = Link().IsWireless() ? 1 : 0;
    if (Entry() != nullptr)
        Entry()->ShowPowerStatus(status);
    if (MainWindow() != nullptr)
        MainWindow()->Post(kMsgPowerStatus, status[4], 0);
}

void CIlvaneHS6533Device::StreamLightFrame()
{
    // Frames go out only while the program holds the lighting.
    if (!SoftwareLighting())
        return;
    // After a failed frame the headset gets a rest, so one that stopped
    // answering is not flooded.
    if (m_reportsFailed && Zones().NowMs() - m_reportsFailedAt < kReportsBackOffMs)
        return;
    const int result = SendLightReports();
    // A dropped frame (kLinkNoAnswer) does not count as a failure; after a real failure at 1000
    // ms, frames are skipped until 1200 ms.
    m_reportsFailed = result != kLinkOk && result != kLinkNoAnswer;
    if (m_reportsFailed)
        m_reportsFailedAt = Zones().NowMs();
}

int CIlvaneHS6533Device::SendLightReports()
{
    if (!Link().IsOpen() || Link().IsWireless())
        return kLinkNoAnswer;
    const headsetlight::Frame frame = headsetlight::BuildFrame(Zones());
    std::lock_guard light(Link().LightLock());
    // A frame that finds a command on the wire is dropped; the next one
    // follows within milliseconds.
    if (Link().IsBusy())
        return kLinkNoAnswer;
    std::lock_guard link(Link().LinkLock());
    // The first report that fails ends the frame; the reports before it have already gone out.
    for (const headsetlight::Report &report : frame) {
        std::size_t written = 0;
        if (Link().WiredChannel().WriteReport(report.data(), report.size(), written,
                                              CDeviceLink::kWiredTimeoutMs) != 1)
            return kLinkWriteFailed;
    }
    return kLinkOk;
}

// ---------------------------------------------------------------- threads

bool CIlvaneHS6533Device::OpenNotificationChannel(int /*typeCode*/, const std::string &path)
{
    // An open channel is kept as it is, even when the path differs.
    if (m_channel.IsOpen())
        return true;
    return m_channel.Open(path, [this](std::uint16_t code) { HandleNotification(code); });
}

void CIlvaneHS6533Device::CloseNotificationChannel(int /*typeCode*/)
{
    m_channel.Close();
}

void CIlvaneHS6533Device::HandleNotification(std::uint16_t code)
{
    // Only code 0x0401 is acted on: it schedules a read back after kReadBackDelayMs.
    if (code == 0x0401)
        ScheduleSettingsReadBack(kReadBackDelayMs);
}

void CIlvaneHS6533Device::StartLightingThread()
{
    // Any running thread is stopped first, so only one lighting thread runs.
    StopLightingThread();
    m_lightThread.Start(this, [this](const ThreadParam &param) {
        SetCurrentThreadName("light-headset");
        lighting::RunLightingLoop(param, *this);
        Trace("headset lighting thread stops");
    });
}

bool CIlvaneHS6533Device::StopLightingThread()
{
    return m_lightThread.Stop(1000);
}

void CIlvaneHS6533Device::LightingPass(int ticks)
{
    // exchange takes a pending restart exactly once, on the thread that owns the fades and the
    // ring.
    if (const int effect = m_restartEffect.exchange(-1); effect >= 0) {
        ClearKeyEffects();
        if (headseteffects::IsRipple(effect))
            headseteffects::SeedRipple(Zones());
    }
    const LightInfoRecord selection = LightSelection();
    if (headseteffects::IsBuiltInEffect(selection.selectItem)) {
        // Ticks add up to the speed's frame interval: with an interval of 20 and one tick per
        // pass, a frame comes every 20 passes.
        m_frameTicks += ticks;
        if (m_frameTicks >= lighting::FrameInterval(selection.speed)) {
            m_frameTicks = 0;
            headseteffects::StepEffect(Zones(), m_ripple, selection, selection.selectItem);
        }
    } else {
        // Custom numbers (5, 9 and up) turn the player on every pass.
        m_player.Turn(Zones(), selection);
    }
    // LEDs with an area effect of their own override the effect.
    std::lock_guard light(DeviceLightLock());
    m_area.Pass(Zones());
}

void CIlvaneHS6533Device::RestartLightingClock()
{
    m_pacer.Restart(Zones().NowMs());
}

int CIlvaneHS6533Device::AdvanceLighting()
{
    // While the main window drives the zones the headset draws nothing.
    if (Link().IsLightHold()) {
        // The clock restarts while held, so the time spent held is not caught up afterwards.
        m_pacer.Restart(Zones().NowMs());
        return kNothingDue;
    }
    const CLightingPacer::Elapsed elapsed = m_pacer.Take(Zones().NowMs());
    for (int i = 0; i < elapsed.passes; ++i)
        LightingPass(1);
    const LightInfoRecord selection = LightSelection();
    const bool everyPass =
        !headseteffects::IsBuiltInEffect(selection.selectItem) || m_area.EntryCount() > 0;
    // With an interval of 20 and 15 ticks gone, the next frame is 5 away, and never less than 1.
    const int untilFrame = std::max(lighting::FrameInterval(selection.speed) - m_frameTicks, 1);
    // The custom player and area effects need every pass, so the sleep is then capped at
    // kBusyWakeMs.
    return everyPass ? std::min(kBusyWakeMs, untilFrame) : untilFrame;
}

/*
 * Keeps the headset's audio settings in step between the audio library and the profile. Start
 * picks the devices, writes zero into each listed property that has no value and reads the state
 * back. Each setter writes to the library first and only then changes the record and saves the
 * profile. A recursive operation lock lets operations call one another (ApplyProfile calls
 * ReadState, which calls TakeProfile) while keeping other threads out, and the profile is touched
 * only under the lock given to Bind. Changes end in Publish, which rebuilds the View that Snapshot
 * copies out under its own lock.
 */
#include "headset/HeadsetAudio.h"

#include "platform/Trace.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// The profile numbers the effects 1-4 and the library numbers them 0-3.
constexpr int kVoiceEffects = 4;

// A property that must have a value, and the value it gets when it has none.
struct PropertyDefault
{
    // Library property name, passed as ASCII and widened by the library wrapper.
    const char *name;
    bool recording; // on the recording device, else the playback device
    bool isFloat;
    // Channel sent in the second buffer; none means no second buffer is passed.
    std::optional<int> channel;
};

const PropertyDefault kDefaults[] = {
    {"VirtualSurroundEffectControl", false, false, std::nullopt},
    {"Enable_ENC_LFX", true, false, std::nullopt},
    {"VolumeControl", true, true, -1},
    {"Enable_EQ_GFX", false, false, std::nullopt},
    {"EQ_Slider1", false, false, std::nullopt},
    {"EQ_Slider2", false, false, std::nullopt},
    {"EQ_Slider3", false, false, std::nullopt},
    {"EQ_Slider4", false, false, std::nullopt},
    {"EQ_Slider5", false, false, std::nullopt},
    {"EQ_Slider6", false, false, std::nullopt},
    {"EQ_Slider7", false, false, std::nullopt},
    {"EQ_Slider8", false, false, std::nullopt},
    {"EQ_Slider9", false, false, std::nullopt},
    {"EQ_Slider10", false, false, std::nullopt},
    {"Enable_RFX_GFX", false, false, std::nullopt},
    {"RFX_ENVIRONMENT", false, false, std::nullopt},
    {"RFX_ROOMSIZE", false, false, std::nullopt},
    {"MuteControl", true, false, std::nullopt},
    {"VolumeScalarControl", true, true, -1},
    {"AAVolumeControl", true, true, 0},
    {"AAMuteControl", true, false, std::nullopt},
    {"AAVolumeScalarControl", true, true, 0},
    {"Enable_MAGICVOICE", true, false, std::nullopt},
    {"MagicVoice_Selection", true, false, std::nullopt},
};

std::string BandProperty(int band)
{
    // Property names number the bands from 1: band 1 is "EQ_Slider1" and band 10 is "EQ_Slider10".
    return "EQ_Slider" + std::to_string(band);
}

int Percent(double scalar)
{
    // Converts a library scalar to a percent, rounded and clamped: 0.456 gives 46, 1.2 gives 100
    // and -0.1 gives 0.
    return std::clamp(static_cast<int>(std::lround(scalar * 100.0)), 0, 100);
}

int Done(int libraryResult)
{
    // Maps the library's 0 to the setters' success value 1. A library 1 becomes -1 so it cannot
    // read as success, and any other result passes through, e.g. 5 stays 5.
    return libraryResult == 0 ? 1 : (libraryResult == 1 ? -1 : libraryResult);
}

} // namespace

void CHeadsetAudio::Bind(CHs6533Profiledata &profile, std::recursive_mutex &lock)
{
    // Both pointers are kept, not owned. The profile and the lock must outlive every later
    // operation.
    m_profile = &profile;
    m_lock = &lock;
}

CHeadsetAudio::StartResult CHeadsetAudio::Start(bool &featuresShort)
{
    // featuresShort and m_started are reset before any check, so a failed Start reports a stopped
    // state. finish records and publishes each failure result.
    std::lock_guard op(m_opLock);
    featuresShort = false;
    m_started = false;
    const auto finish = [this](StartResult result) {
        m_startResult = result;
        Publish();
        return result;
    };
    if (m_profile == nullptr || !m_lib.IsLoaded())
        return finish(StartResult::kNoLibrary);
    // ConfLibInit must answer 0. The device list is then created before any count or device is
    // asked for.
    if (m_lib.Init() != 0)
        return finish(StartResult::kInitFailed);
    m_lib.CreateDeviceList();
    // Start ends here when there is no playback device or none of the wanted types is present. A
    // missing recording device does not stop it.
    if (m_lib.DeviceCount(kOsConfFlowPlayback) == 0 || !ChooseDevices())
        return finish(StartResult::kNoDevice);
    ReadFeatures(m_playback, m_playbackFeatures, featuresShort);
    ReadFeatures(m_recording, m_recordingFeatures, featuresShort);
    // m_started must be true before ReadState, which otherwise only takes the profile.
    // WriteDefaults runs first, so the reads find a value for every listed property; ReadState
    // publishes the started view.
    m_started = true;
    m_startResult = StartResult::kStarted;
    WriteDefaults();
    ReadState();
    return StartResult::kStarted;
}

void CHeadsetAudio::Stop()
{
    std::lock_guard op(m_opLock);
    m_started = false;
    m_lib.Unload();
    Publish();
}

bool CHeadsetAudio::ChooseDevices()
{
    // Counts are capped at 256, which bounds the device loops.
    const std::uint32_t playbackCount =
        std::min<std::uint32_t>(m_lib.DeviceCount(kOsConfFlowPlayback), 256);
    bool found = false;
    // Types are tried in kPlaybackTypes order, and the first present device of the earliest type
    // wins. Once a device is found, every later inner loop ends at once.
    for (std::uint32_t type : kPlaybackTypes) {
        for (std::uint32_t i = 0; i < playbackCount && !found; ++i) {
            OsConfDevice device;
            if (m_lib.DeviceById(kOsConfFlowPlayback, i, device) == 0 && device.type == type &&
                device.state == kOsConfStatePresent) {
                m_playback = device;
                found = true;
            }
        }
    }
    const std::uint32_t recordingCount =
        std::min<std::uint32_t>(m_lib.DeviceCount(kOsConfFlowRecording), 256);
    // Cleared so a device from an earlier Start is not kept. The first device of kRecordingType is
    // taken whatever its state.
    m_recording = OsConfDevice{};
    for (std::uint32_t i = 0; i < recordingCount; ++i) {
        OsConfDevice device;
        if (m_lib.DeviceById(kOsConfFlowRecording, i, device) == 0 &&
            device.type == kRecordingType) {
            m_recording = device;
            break;
        }
    }
    return found;
}

void CHeadsetAudio::ReadFeatures(const OsConfDevice &device, std::array<std::uint32_t, 3> &fields,
                                 bool &featuresShort)
{
    fields = {};
    // The answer is read as comma-separated numbers, at most 64 of them. strtoul with base 0
    // accepts decimal, "0x" hex and leading-zero octal, and a field that is not a number gives 0.
    const std::optional<std::string> text = m_lib.Read(device, "GetSupportFeature");
    std::vector<std::uint32_t> values;
    if (text) {
        std::stringstream in(*text);
        std::string field;
        while (std::getline(in, field, ',') && values.size() < 64)
            values.push_back(static_cast<std::uint32_t>(std::strtoul(field.c_str(), nullptr, 0)));
    }
    // With fewer than seven fields the zeroed fields stay and featuresShort is raised. Otherwise
    // fields 0, 4 and 6 are kept: "1,2,3,4,5,6,7" gives {1, 5, 7}.
    if (values.size() < kMinFeatureFields) {
        featuresShort = true;
        return;
    }
    fields = {values[0], values[4], values[6]};
}

void CHeadsetAudio::WriteDefaults()
{
    for (const PropertyDefault &d : kDefaults) {
        const OsConfDevice &device = d.recording ? m_recording : m_playback;
        // A successful read means the property already has a value, so it is left alone.
        if (m_lib.Read(device, d.name, d.channel))
            continue;
        Trace("audio library: %s has no value, set to 0", d.name);
        if (d.isFloat)
            m_lib.WriteFloat(device, d.name, 0.0f, d.channel);
        else
            m_lib.WriteInt(device, d.name, 0, d.channel);
    }
}

void CHeadsetAudio::TakeProfile()
{
    std::lock_guard op(m_opLock);
    if (m_profile == nullptr)
        return;
    {
        std::lock_guard guard(*m_lock);
        m_system = m_profile->GetSystemSettings();
        std::vector<std::int32_t> bands;
        // A preset uses its stored bands, and a custom type uses the selected curve only when its
        // index falls within the custom names. Anything else leaves the list empty, so every band
        // becomes 0.
        if (eqpresets::IsPreset(m_system.eqType))
            bands = m_profile->GetPresetBands(m_system.eqType);
        else if (m_system.eqType == kEqTypeCustom && m_system.customEqSelectIndex >= 0 &&
                 m_system.customEqSelectIndex < int(m_profile->GetCustomNames().size()))
            bands = m_profile->GetCustomBands(m_system.customEqSelectIndex);
        m_bands = {};
        // At most kEqBandCount values are copied; a shorter list leaves the remaining bands at 0.
        std::copy_n(bands.begin(), std::min<std::size_t>(bands.size(), kEqBandCount),
                    m_bands.begin());
    }
    // Bands just taken from the profile match a chosen curve, so they count as saved.
    m_bandsUnsaved = false;
    Publish();
}

void CHeadsetAudio::ReadState()
{
    std::lock_guard op(m_opLock);
    // TakeProfile runs first so the record and bands start from the profile. Library values then
    // overwrite the parts the library holds.
    TakeProfile();
    if (m_profile == nullptr || !m_started)
        return;
    // The library keeps the curve the headset plays.
    for (int band = 1; band <= kEqBandCount; ++band) {
        if (const auto value = m_lib.ReadInt(m_playback, BandProperty(band)))
            m_bands[band - 1] = static_cast<std::int32_t>(*value);
    }
    // Library mute and profile select are inverse: MuteControl 0 means the microphone is on, so
    // micInSelect becomes 1.
    if (const auto muted = m_lib.ReadInt(m_recording, "MuteControl"))
        m_system.micInSelect = *muted == 0 ? 1 : 0;
    if (const auto level = m_lib.ReadFloat(m_recording, "VolumeScalarControl", -1))
        m_system.micInValue = Percent(*level);
    // The monitor properties are read only when the library answers GetAAMaxVol.
    if (m_lib.Read(m_recording, "GetAAMaxVol")) {
        if (const auto muted = m_lib.ReadInt(m_recording, "AAMuteControl"))
            m_system.micMonitorSelect = *muted == 0 ? 1 : 0;
        if (const auto level = m_lib.ReadFloat(m_recording, "AAVolumeScalarControl", 0))
            m_system.micMonitorValue = Percent(*level);
    }
    // magicEnable is taken from the library only when the recording device has the voice-effects
    // feature bit.
    if ((m_recordingFeatures[0] & kFeatureVoiceEffects) != 0) {
        if (const auto on = m_lib.ReadInt(m_recording, "Enable_MAGICVOICE"))
            m_system.magicEnable = *on != 0 ? 1 : 0;
    }
    // The library's 0-3 becomes 1-4, e.g. 2 gives magicType 3. An out-of-range value keeps the
    // profile's choice.
    if (const auto type = m_lib.ReadInt(m_recording, "MagicVoice_Selection");
        type && *type >= 0 && *type < kVoiceEffects)
        m_system.magicType = static_cast<std::int32_t>(*type + 1);
    if (const auto surround = m_lib.ReadInt(m_playback, kSurroundProperty))
        m_surround = *surround != 0;
    ReadEqualiserState();
    {
        // The merged record goes back into the profile under its lock, but it is not saved here.
        std::lock_guard guard(*m_lock);
        m_profile->SetSystemSettings(m_system);
    }
    Publish();
}

void CHeadsetAudio::ReadEqualiserState()
{
    // kUnknown results when the object is not started or the property cannot be read. 1 and 2 map
    // to their states, and any other number, not just 0, counts as off.
    const auto status = m_started ? m_lib.ReadInt(m_playback, kEqStatusProperty) : std::nullopt;
    if (!status)
        m_equaliser = EqualiserState::kUnknown;
    else if (*status == 1)
        m_equaliser = EqualiserState::kApplied;
    else if (*status == 2)
        m_equaliser = EqualiserState::kNotApplied;
    else
        m_equaliser = EqualiserState::kOff;
}

void CHeadsetAudio::Store()
{
    {
        // Setters reach Store only after passing the m_started check, and Start grants that only
        // with a bound profile and lock. Publish runs outside the guard and takes the lock again.
        std::lock_guard guard(*m_lock);
        m_profile->SetSystemSettings(m_system);
        m_profile->SaveProfile();
    }
    Publish();
}

void CHeadsetAudio::Publish()
{
    // The view is built outside m_viewLock and moved in at the end, so Snapshot never waits on the
    // profile lock or sees a half-built view. The profile lock is released before the view lock is
    // taken.
    View view;
    view.system = m_system;
    view.bands = m_bands;
    if (m_profile != nullptr) {
        std::lock_guard guard(*m_lock);
        view.customNames = m_profile->GetCustomNames();
    }
    view.start = m_startResult;
    view.started = m_started;
    view.surround = m_surround;
    view.voiceEffects = (m_recordingFeatures[0] & kFeatureVoiceEffects) != 0;
    view.bandsUnsaved = m_bandsUnsaved;
    view.equaliser = m_equaliser;
    std::lock_guard guard(m_viewLock);
    m_view = std::move(view);
}

CHeadsetAudio::View CHeadsetAudio::Snapshot() const
{
    std::lock_guard guard(m_viewLock);
    return m_view;
}

int CHeadsetAudio::ApplyProfile()
{
    std::lock_guard op(m_opLock);
    if (!m_started)
        return -1;
    // want is a copy because ReadState below replaces m_system.
    const HeadsetSystemRecord want = m_system;
    // Returns the first non-zero library result, or 0. Every write in a list still runs, left to
    // right, before any result is checked.
    const auto all = [](std::initializer_list<int> results) {
        for (int r : results)
            if (r != 0)
                return r;
        return 0;
    };
    int result =
        all({m_lib.WriteFloat(m_recording, "VolumeScalarControl",
                              float(std::clamp(want.micInValue, 0, 100)) / 100.0f, -1),
             m_lib.WriteInt(m_recording, "MuteControl", want.micInSelect != 0 ? 0 : 1),
             m_lib.WriteFloat(m_recording, "AAVolumeScalarControl",
                              float(std::clamp(want.micMonitorValue, 0, 100)) / 100.0f, 0),
             m_lib.WriteInt(m_recording, "AAMuteControl", want.micMonitorSelect != 0 ? 0 : 1)});
    // Voice-effect enable is written only when the feature bit is set, and the selection only for
    // effects 1-4, sent as 0-3.
    if ((m_recordingFeatures[0] & kFeatureVoiceEffects) != 0)
        result = all({result, m_lib.WriteInt(m_recording, "Enable_MAGICVOICE",
                                             want.magicEnable != 0 ? 1 : 0)});
    if (want.magicType >= 1 && want.magicType <= kVoiceEffects)
        result =
            all({result, m_lib.WriteInt(m_recording, "MagicVoice_Selection", want.magicType - 1)});
    // An unsaved custom curve has no bands in the profile: the library's stay.
    const bool savedCurve = eqpresets::IsPreset(want.eqType) ||
                            (want.eqType == kEqTypeCustom && want.customEqSelectIndex >= 0 &&
                             want.customEqSelectIndex < static_cast<int>(CustomNames().size()));
    // A preset's bands replace m_bands, while a saved custom curve keeps the bands TakeProfile
    // took. With no saved curve, curve stays 1 and no bands are written.
    if (eqpresets::IsPreset(want.eqType))
        m_bands = eqpresets::Of(want.eqType);
    const int curve = savedCurve ? WriteBands(m_bands) : 1;
    // The library state is read back whether or not the writes succeeded, so the record shows what
    // the library holds.
    ReadState();
    // Success needs every library write at 0 and a curve result of 1.
    return result == 0 && curve == 1 ? 1 : -1;
}

int CHeadsetAudio::SetSurround(bool on)
{
    std::lock_guard op(m_opLock);
    if (!m_started)
        return -1;
    // Only m_surround and the view change on success; Store is not called, so nothing is saved.
    const int result = Done(m_lib.WriteInt(m_playback, kSurroundProperty, on ? 1 : 0));
    if (result != 1)
        return result;
    m_surround = on;
    Publish();
    return 1;
}

int CHeadsetAudio::SetMicLevel(int value)
{
    std::lock_guard op(m_opLock);
    // The range is checked before any write; 50 goes to the library as 0.5 on channel -1.
    if (!m_started || value < 0 || value > 100)
        return -1;
    const int result =
        Done(m_lib.WriteFloat(m_recording, "VolumeScalarControl", float(value) / 100.0f, -1));
    if (result != 1)
        return result;
    m_system.micInValue = value;
    Store();
    return 1;
}

int CHeadsetAudio::ToggleMicMute()
{
    std::lock_guard op(m_opLock);
    if (!m_started)
        return -1;
    const bool mute = m_system.micInSelect != 0; // on now: the toggle mutes
    // Writing MuteControl 1 mutes the microphone; micInSelect flips only after the library took
    // the write.
    const int result = Done(m_lib.WriteInt(m_recording, "MuteControl", mute ? 1 : 0));
    if (result != 1)
        return result;
    m_system.micInSelect = mute ? 0 : 1;
    Store();
    return 1;
}

int CHeadsetAudio::SetMonitorLevel(int value)
{
    std::lock_guard op(m_opLock);
    if (!m_started || value < 0 || value > 100)
        return -1;
    const int result =
        Done(m_lib.WriteFloat(m_recording, "AAVolumeScalarControl", float(value) / 100.0f, 0));
    if (result != 1)
        return result;
    m_system.micMonitorValue = value;
    Store();
    return 1;
}

int CHeadsetAudio::ToggleMonitorMute()
{
    std::lock_guard op(m_opLock);
    if (!m_started)
        return -1;
    // Same inversion as the microphone, written to AAMuteControl with no channel.
    const bool mute = m_system.micMonitorSelect != 0;
    const int result = Done(m_lib.WriteInt(m_recording, "AAMuteControl", mute ? 1 : 0));
    if (result != 1)
        return result;
    m_system.micMonitorSelect = mute ? 0 : 1;
    Store();
    return 1;
}

int CHeadsetAudio::ToggleVoiceEffect()
{
    std::lock_guard op(m_opLock);
    if (!m_started)
        return -1;
    const int on = m_system.magicEnable != 0 ? 0 : 1;
    // Turning the effect on also writes Enable_MICECHO 0. The record changes and is saved only
    // when each of these writes returned 0.
    int result = Done(m_lib.WriteInt(m_recording, "Enable_MAGICVOICE", on));
    if (result == 1 && on != 0)
        result = Done(m_lib.WriteInt(m_recording, "Enable_MICECHO", 0));
    if (result != 1)
        return result;
    m_system.magicEnable = on;
    Store();
    return 1;
}

int CHeadsetAudio::SelectVoiceEffect(int number)
{
    std::lock_guard op(m_opLock);
    if (!m_started || number < 1 || number > kVoiceEffects)
        return -1;
    // Effect 1-4 is sent to the library as 0-3.
    const int result = Done(m_lib.WriteInt(m_recording, "MagicVoice_Selection", number - 1));
    if (result != 1)
        return result;
    m_system.magicType = number;
    Store();
    return 1;
}

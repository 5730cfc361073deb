#pragma once

#include "headset/AudioConfLib.h"
#include "headset/EqPresets.h"
#include "profile/Hs6533Profiledata.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The headset's audio settings as the audio library holds them: microphone
// and monitor levels and mutes, the equaliser curve (twelve presets or the
// user's custom curves) and the voice effect. Every change goes to the
// library first; the profile is changed and saved only when the library took
// it, so a failed write leaves the profile as it was. Without the library
// (or before Start succeeded) the operations do nothing and fail.
//
// The operations run on one thread at a time (the headset's worker in the
// window, the command's thread in vornelctl); the profile is touched under
// the device's profile lock. What the panels show is taken as a View, which
// any thread may ask for.
class CHeadsetAudio
{
public:
    static constexpr int kMaxCustomCurves = 20;
    static constexpr int kNoCustomCurve = -1;
    static constexpr std::uint32_t kFeatureVoiceEffects = 0x20000;
    static constexpr int kMinFeatureFields = 7;

    // Library device types, in the order the playback device is chosen.
    static constexpr std::array<std::uint32_t, 4> kPlaybackTypes = {1, 12, 7, 4};
    static constexpr std::uint32_t kRecordingType = 2;

    enum class StartResult {
        kStarted,
        kNoLibrary,  // nothing was called
        kInitFailed, // "ConfLibInit" answered non-zero
        kNoDevice,   // no playback device to configure
    };

    // What became of the curve on the sound server. The library answers
    // kEqStatusProperty on the playback device: 0 off, 1 applied, 2 kept but
    // not applied (the equaliser plugin missing, the server refused); a
    // library without it leaves the state unknown.
    enum class EqualiserState { kUnknown, kOff, kApplied, kNotApplied };
    static constexpr const char *kEqStatusProperty = "EQ_SoftwareStatus";
    static constexpr const char *kSurroundProperty = "VirtualSurroundEffectControl";

    // A copy of the settings for the panels (any thread).
    struct View
    {
        HeadsetSystemRecord system;
        std::array<std::int32_t, kEqBandCount> bands{};
        std::vector<std::string> customNames;
        // Nothing until Start was tried.
        std::optional<StartResult> start;
        bool started = false;
        bool surround = false;
        bool voiceEffects = false; // the recording device offers them
        // Bands moved since the curve was chosen or saved.
        bool bandsUnsaved = false;
        EqualiserState equaliser = EqualiserState::kUnknown;
    };

    CAudioConfLib &Library() { return m_lib; }

    // The profile the settings are kept in and the lock that guards it.
    void Bind(CHs6533Profiledata &profile, std::recursive_mutex &lock);

    // Chooses the devices, gives every property a value and reads the audio
    // state into the profile. featuresShort is set when a device's
    // "GetSupportFeature" had fewer than seven fields.
    StartResult Start(bool &featuresShort);
    bool Started() const { return m_started; }
    void Stop();

    // The settings and the current curve from the profile, then (when
    // started) levels, mutes, voice effect, surround and bands from the
    // library, which go back into the profile.
    void ReadState();
    // Only the profile's part of ReadState: after another profile was loaded
    // the settings kept here are that profile's (no library call).
    void TakeProfile();
    // The settings taken from the profile go to the library: levels, mutes,
    // voice effect and (a preset or a saved custom curve) the curve. 1 when
    // the library took all of them; what it took is read back either way.
    int ApplyProfile();
    View Snapshot() const;

    const OsConfDevice &Playback() const { return m_playback; }
    const OsConfDevice &Recording() const { return m_recording; }
    std::uint32_t RecordingFeatures() const { return m_recordingFeatures[0]; }

    // --- settings; 1 done, otherwise the library's failure (or -1) ---
    int SetMicLevel(int value); // 0-100
    int ToggleMicMute();
    int SetMonitorLevel(int value); // 0-100
    int ToggleMonitorMute();
    // Presets 1-12; 13 switches to the custom curves and applies the
    // selected one. Any other number does nothing (0).
    int SelectCurve(int number);
    // Band 1-10 moved to value: leaves the preset for a custom curve with no
    // custom curve selected.
    int MoveBand(int band, int value);
    // The custom curve at index applied; 0 and nothing done when there is
    // no such curve.
    int ApplyCustomCurve(int index);
    // Makes the custom curve at index the selected one without applying it
    // (the command line names the curve to delete); false when there is no
    // such curve.
    bool SelectCustomCurve(int index);
    // Empty name: the current bands over the selected custom curve (0 when
    // none is selected). A name: -1 when 20 curves exist, 0 when the name is
    // taken, else a new curve of the current bands, selected. No library
    // write.
    int SaveCustomCurve(const std::string &name);
    // Removes the selected custom curve (0 and nothing done when none is
    // selected); the first remaining one becomes selected, or preset 1 when
    // none remains. No library write.
    int DeleteCustomCurve();
    int ToggleVoiceEffect();
    int SelectVoiceEffect(int number); // 1-4
    // The virtual surround on or off; kept by the library, not in the
    // profile.
    int SetSurround(bool on);

    HeadsetSystemRecord System() const { return m_system; }
    std::array<std::int32_t, kEqBandCount> Bands() const { return m_bands; }
    std::vector<std::string> CustomNames() const;

private:
    bool ChooseDevices();
    void ReadFeatures(const OsConfDevice &device, std::array<std::uint32_t, 3> &fields,
                      bool &featuresShort);
    void WriteDefaults();
    int WriteBands(const std::array<std::int32_t, kEqBandCount> &bands);
    void Store(); // the record into the profile, then saved
    // The copy for the panels made anew.
    void Publish();
    void ReadEqualiserState();

    CAudioConfLib m_lib;
    CHs6533Profiledata *m_profile = nullptr;
    std::recursive_mutex *m_lock = nullptr;
    bool m_started = false;
    OsConfDevice m_playback{};
    OsConfDevice m_recording{};
    std::array<std::uint32_t, 3> m_playbackFeatures{};  // fields 0, 4 and 6
    std::array<std::uint32_t, 3> m_recordingFeatures{}; // fields 0, 4 and 6
    HeadsetSystemRecord m_system;
    std::array<std::int32_t, kEqBandCount> m_bands{};
    std::optional<StartResult> m_startResult;
    bool m_surround = false;
    bool m_bandsUnsaved = false;
    EqualiserState m_equaliser = EqualiserState::kUnknown;

    // One operation at a time: the worker's changes and a profile taken on
    // another thread never interleave.
    std::recursive_mutex m_opLock;
    mutable std::mutex m_viewLock;
    View m_view;
};

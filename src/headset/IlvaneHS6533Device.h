#pragma once

#include "device/NotificationChannel.h"
#include "family/IlvaneUSBDevice.h"
#include "headset/HeadsetAudio.h"
#include "headset/HeadsetEffects.h"
#include "headset/HeadsetRecord.h"
#include "lighting/AreaEffects.h"
#include "lighting/CustomEffectPlayer.h"
#include "lighting/LightLists.h"
#include "lighting/LightingPacer.h"
#include "platform/WorkerThread.h"
#include "profile/Hs6533Profiledata.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class ITimerTarget;

// The USB headset (type 7). Two channels reach it: the audio configuration
// library for everything audio (microphone, monitor, equaliser, voice
// effects; see CHeadsetAudio) and HID for its 13 LEDs, its settings record
// and its status. Its lighting is computed on its own thread and goes out as
// twelve light reports per frame; it reports changes made on the headset on
// the same interface, which a listener reads.
class CIlvaneHS6533Device : public CIlvaneUSBDevice
{
public:
    static constexpr unsigned kTimerReadSettings = 1002;
    static constexpr unsigned kReadBackDelayMs = 500;
    static constexpr unsigned kMsgSettingsRead = 0x0D00; // wParam: the active record
    static constexpr unsigned kMsgPowerStatus = 0x0D01;  // wParam: status byte 4
    // The audio library could not be used as it should: a device notice
    // whose number is one of AudioFailure. The main window tells the user.
    static constexpr unsigned kMsgAudioLibraryFailed = kMsgDeviceNotice;
    enum AudioFailure : unsigned {
        kAudioInitFailed = 1,   // "ConfLibInit called failed!"
        kAudioFeaturesShort = 2 // "UpdateAPOAvailable failed!"
    };
    // The text of an AudioFailure, and the id of that text in the language
    // files (empty for a number that is none).
    static const char *AudioFailureText(unsigned failure);
    static const char *AudioFailureTextId(unsigned failure);

    CIlvaneHS6533Device();
    ~CIlvaneHS6533Device() override;

    // --- operations of the device base ---
    void LoadLightSettings() override;
    void OnDeviceOpened() override;
    void ReadDeviceSettings() override;
    void ReadPowerStatus() override;
    void LoadProfile() override;
    void RefreshPage() override;
    void LoadLightList() override;
    void SetProfilePaths() override;
    std::string GetProfileName() override;
    void SaveProfile() override;
    void SetLightSelection(std::uint32_t word1, std::uint32_t word2, std::uint32_t word3,
                           std::uint16_t word4) override;
    // Begin, the 21 bytes of record at record × 64, end: the first result
    // that is not 1.
    int WriteSettings(int record, int byte0, std::array<int, 5> values) override;
    // While the program holds the lighting: the light reports of the frame.
    void StreamLightFrame() override;
    // The audio library (StartAudio) starts at the first contact, on the
    // worker: connecting to the sound server can take a while.
    void OnPageBuilt() override;
    const char *NoticeTextId(unsigned notice) const override { return AudioFailureTextId(notice); }

    // --- audio ---
    // After the page is built: loads the library from the program's "SDK"
    // folder (unless one is attached already) and starts it. Failures the
    // user must hear of go to the main window as kMsgAudioLibraryFailed.
    CHeadsetAudio::StartResult StartAudio();
    CHeadsetAudio &Audio() { return m_audio; }

    // --- transfers ---
    // The record number and the record; 1 when both reads succeeded and the
    // record was taken, otherwise what it had stays.
    int ReadSettingsBack();
    // True once a record was read from the headset: until then there are no
    // bytes of its own to write back, and a settings write reads first.
    bool RecordRead() const { return m_recordRead; }
    int ActiveRecord() const { return m_activeRecord; }
    CHeadsetRecord::Bytes CurrentRecord() const;
    // The twelve reports of the current frame on the headset's interface; 1
    // when all went out, 0 when the frame was dropped (link closed, wireless
    // or busy with a command), else the failed write's result.
    int SendLightReports();

    // --- notifications ---
    // The headset has one consumer-control interface; the type code is its own.
    bool OpenNotificationChannel(int typeCode, const std::string &path) override;
    void CloseNotificationChannel(int typeCode) override;
    bool NotificationChannelOpen(int /*typeCode*/) const override { return m_channel.IsOpen(); }
    void HandleNotification(std::uint16_t code);

    // --- lighting thread ---
    void StartLightingThread();
    bool StopLightingThread();
    bool LightingThreadRunning() const { return m_lightThread.Running(); }
    // One pass of the lighting thread: ticks towards the next frame of the
    // selected effect (or one turn of the custom player), then the area
    // effects.
    void LightingPass(int ticks);
    // What the lighting thread runs at each wake.
    void RestartLightingClock() override;
    int AdvanceLighting() override;

    const CLightLists &LightLists() const { return m_lightLists; }

private:
    // The record number and that record from the headset into the record
    // copy; its lighting into selection. 1 when both reads succeeded.
    int ReadRecord(LightInfoRecord &selection);
    // The fades and the ring start afresh for effect: on the lighting thread
    // while it runs (at its next pass), else at once.
    void RestartKeyEffects(int effect);
    std::vector<int> EffectCodes() const;
    void ChangeEffect(int from, int to);

    CBasicProfiledata *ProfileData() override { return &m_profile; }

    // guarded by the profile lock
    CHs6533Profiledata m_profile;
    CLightLists m_lightLists;

    CHeadsetAudio m_audio;

    mutable std::mutex m_recordLock;
    CHeadsetRecord m_record;
    std::atomic<int> m_activeRecord{0};
    std::atomic<bool> m_recordRead{false};
    std::atomic<bool> m_startAudioOnOpen{false};
    // A profile was loaded while the audio library runs: its audio settings
    // go to the library with the settings write that follows (on the worker).
    std::atomic<bool> m_applyAudioProfile{false};
    // An effect change waiting for the lighting thread to restart the fades
    // and the ring (-1: none).
    std::atomic<int> m_restartEffect{-1};

    CCustomEffectPlayer m_player;
    CAreaEffects m_area;
    headseteffects::RippleState m_ripple;
    int m_frameTicks = 0;      // lighting thread only
    CLightingPacer m_pacer{1}; // lighting thread only
    CWorkerThread m_lightThread;
    CNotificationChannel m_channel{"headset listener"};
    std::atomic<bool> m_reportsFailed{false};
    std::atomic<std::uint32_t> m_reportsFailedAt{0};
};

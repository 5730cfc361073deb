#pragma once

#include "device/NotificationChannel.h"
#include "family/IlvaneUSBDevice.h"
#include "lighting/AreaEffects.h"
#include "lighting/CustomEffectPlayer.h"
#include "lighting/LightLists.h"
#include "lighting/LightingPacer.h"
#include "mouse/MousePadEffects.h"
#include "mouse/MousePadRecord.h"
#include "platform/WorkerThread.h"
#include "profile/BasicProfiledata.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The lit mousepad (type 3): always on its cable, 15 light zones, no keys.
// Its profile holds only the shared lighting sections. It sends its lighting
// in a 21-byte settings record, computes its software lighting on its own
// thread (with the per-zone area effects after every pass) and reads the
// record back when the pad reports a change on its consumer-control
// interface.
class CIlvaneMousePadDevice : public CIlvaneUSBDevice
{
public:
    static constexpr unsigned kTimerReadSettings = 1002;
    static constexpr unsigned kReadBackDelayMs = 500;
    // To the main window after a read-back: wParam the active record.
    static constexpr unsigned kMsgSettingsRead = 0x0D00;

    CIlvaneMousePadDevice();
    ~CIlvaneMousePadDevice() override;

    void LoadLightSettings() override;
    void OnDeviceOpened() override;
    void ReadDeviceSettings() override;
    void LoadProfile() override;
    void ReadProfileFiles() override;
    void TakeProfileFiles() override;
    void RefreshPage() override;
    void LoadLightList() override;
    void SetProfilePaths() override;
    std::string GetProfileName() override;
    void SaveProfile() override;
    void SetLightSelection(std::uint32_t word1, std::uint32_t word2, std::uint32_t word3,
                           std::uint16_t word4) override;
    // Begin, the 21 bytes of record a at a × 64, end: the first result that
    // is not 1 (1 when all succeeded).
    int WriteSettings(int record, int byte0, std::array<int, 5> values) override;

    // Begin, information block, end (the end whenever the begin succeeded).
    int ReadConnectionData();
    // The record number and the record; 1 when both reads succeeded and the
    // record was taken, otherwise what it had stays.
    int ReadSettingsBack();
    // True once a record was read from the mousepad: until then there are
    // no bytes of its own to write back, and a settings write reads first.
    bool RecordRead() const { return m_recordRead; }
    int ActiveRecord() const { return m_activeRecord; }
    CMousePadRecord::Bytes CurrentRecord() const;

    // The mousepad has one consumer-control interface; the type code is its own.
    bool OpenNotificationChannel(int typeCode, const std::string &path) override;
    void CloseNotificationChannel(int typeCode) override;
    bool NotificationChannelOpen(int /*typeCode*/) const override { return m_channel.IsOpen(); }
    void HandleNotification(std::uint16_t code);

    void StartLightingThread();
    bool StopLightingThread(); // true when the thread has ended
    bool LightingThreadRunning() const { return m_lightThread.Running(); }
    // One pass of the lighting thread: ticks towards the next frame of the
    // selected effect (or one turn of the custom player), then the area
    // effects.
    void LightingPass(int ticks);
    // What the lighting thread runs at each wake.
    void RestartLightingClock() override;
    int AdvanceLighting() override;

    const CLightLists &LightLists() const { return m_lightLists; }
    std::vector<std::string> MacroNames() const;

private:
    // The record number and that record from the mousepad into the record
    // copy; its lighting into selection. 1 when both reads succeeded.
    int ReadRecord(LightInfoRecord &selection);
    // A new effect starts its ripples and fades from the beginning.
    void RestartKeyEffects();
    std::vector<int> EffectCodes() const;

    CBasicProfiledata *ProfileData() override { return &m_profile; }

    // guarded by the profile lock
    CBasicProfiledata m_profile;
    CLightLists m_lightLists;
    std::vector<std::string> m_macroNames;

    mutable std::mutex m_recordLock;
    CMousePadRecord m_record;
    std::atomic<int> m_activeRecord{0};
    std::atomic<bool> m_recordRead{false};

    CCustomEffectPlayer m_player;
    CAreaEffects m_area;
    mousepad::RippleState m_ripple;
    int m_frameTicks = 0;      // lighting thread only
    CLightingPacer m_pacer{1}; // lighting thread only
    CWorkerThread m_lightThread;
    std::atomic<bool> m_restartKeyEffects{false};
    CNotificationChannel m_channel{"mousepad listener"};
};

#pragma once

#include "device/NotificationChannel.h"
#include "family/IlvaneUSBDevice.h"
#include "lighting/AreaEffects.h"
#include "lighting/CustomEffectPlayer.h"
#include "lighting/LightLists.h"
#include "lighting/LightingPacer.h"
#include "mouse/MouseCommandSet.h"
#include "mouse/MouseInfo.h"
#include "mouse/MouseKeyTable.h"
#include "mouse/MousePage.h"
#include "mouse/MouseSettingsRecord.h"
#include "platform/WorkerThread.h"
#include "profile/MouseProfiledata.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The mouse: wired (type 2) or through its receiver (type 6). It owns the
// mouse's profile, keeps the page's button positions bound to the mouse's key
// slots, pushes the profile to the mouse (key table, macros, shooting
// patterns, settings record), reads back what the user changed on the mouse
// itself, computes the mouse's lighting on its own thread and listens on the
// mouse's consumer-control interfaces (wired and wireless).
//
// Transfers return the link's results; a write group returns the first
// result of its begin, data and end commands that is not 1.
class CIlvaneMouseDevice : public CIlvaneUSBDevice
{
public:
    static constexpr unsigned kTimerReadSettings = 1002;
    static constexpr unsigned kReadBackDelayMs = 50;
    static constexpr unsigned kMsgPowerStatus = 0x0D01;
    static constexpr std::size_t kStatusSize = 6;

    CIlvaneMouseDevice();
    ~CIlvaneMouseDevice() override;

    // --- operations of the device base ---
    void LoadLightSettings() override;
    void OnDeviceOpened() override;
    void ReadDeviceSettings() override;
    void ReadPowerStatus() override;
    bool IsWirelessPeerPresent() override { return LinkPeerPresent(); }
    void LoadProfile() override;
    void ReadProfileFiles() override;
    void TakeProfileFiles() override;
    void RefreshPage() override;
    void RepairMacroAssignments() override;
    void ResetProfile() override;
    std::vector<int> GetUsedMacros() override;
    int WriteKeyTable(const std::vector<KeyListEntry> &keys) override;
    int WriteCurrentKeyTable() override;
    // 0 sent or nothing to send; -1 the mouse could not be reached or a
    // transfer failed (a negative link result is passed on); a positive
    // number: the macros hold that many events too many, minus one.
    int WriteMacros(const std::vector<int> &macros) override;
    // values: byte 59 (1 from the main window), screen width, screen height.
    int WriteSettings(int record, int byte0, std::array<int, 5> values) override;
    void LoadLightList() override;
    void SetProfilePaths() override;
    std::string GetProfileName() override;
    void SaveProfile() override;
    void SetDeviceNumber(int number) override;
    void SetLightSelection(std::uint32_t word1, std::uint32_t word2, std::uint32_t word3,
                           std::uint16_t word4) override;

    // --- transfers of the mouse ---
    // Information block and key table (begin, 0x03, 0x07, end). 1 when both
    // were read; the end is sent whenever the begin succeeded.
    int ReadConnectionData();
    // Record number, then that record; 1 when both reads succeeded and the
    // record was taken into the profile.
    int ReadSettingsBack();
    // The 6-byte status block (byte 3: 1 through the receiver, 0 wired).
    int ReadStatusBlock(std::array<std::uint8_t, kStatusSize> &status);
    // The four shooting patterns of the data folder (a pattern the folder
    // lacks is first copied from the factory ones). 1 sent; -2
    // (mouseimages::kShootFilesUnusable) nothing sent because a pattern file
    // is missing or damaged; otherwise the failing link result.
    int WriteShootPatterns();

    // The key table with macro buttons at their defaults when macrosDelivered
    // is false (the macro image did not reach the mouse).
    int WriteKeyTableFor(const std::vector<KeyListEntry> &keys, bool macrosDelivered);

    // A changed key list as the panels apply it: stored in the profile and
    // saved; when a button runs a macro, the macros it uses are sent first
    // (their result in *macroResult, 0 when sent or none were needed); then
    // the key table, with the macro buttons at their defaults when the
    // macros did not arrive. Returns the key table's result.
    int ApplyKeyList(const std::vector<KeyListEntry> &keys, int *macroResult = nullptr);

    // --- consumer-control interfaces (type 2 wired, 6 wireless) ---
    bool OpenNotificationChannel(int typeCode, const std::string &path) override;
    void CloseNotificationChannel(int typeCode) override;
    bool NotificationChannelOpen(int typeCode) const override;
    // What a listener does with a code the mouse reported.
    void HandleNotification(std::uint16_t code, bool wired);

    // --- lighting thread ---
    void StartLightingThread();
    bool StopLightingThread(); // true when the thread has ended
    bool LightingThreadRunning() const { return m_lightThread.Running(); }
    // What the lighting thread runs at each wake.
    void RestartLightingClock() override;
    int AdvanceLighting() override;

    // --- profile values, for the panels and the command line ---
    // Each setter stores the value in the profile and saves it; the caller
    // then writes the settings record or key table to the mouse.
    MouseInfo DeviceInfo() const;
    bool ConnectionDataRead() const;
    CMouseKeyTable KeyTable() const { return m_commands.KeyTable(); }
    std::vector<KeyListEntry> KeyList() const;
    bool SetKeyAssignment(int position, const KeyAssignment &assignment);
    std::vector<DpiStageRecord> DpiStages() const;
    void SetDpiStages(const std::vector<DpiStageRecord> &stages);
    int ActiveStage() const;
    void SetActiveStage(int stage);
    MouseSystemRecord SystemSettings() const;
    void SetSystemSettings(const MouseSystemRecord &system);
    int ActiveRecord() const { return m_activeRecord; }
    std::array<std::uint8_t, MouseSettingsRecord::kReadSize> LastSettingsRecord() const;
    std::vector<std::string> MacroNames() const;
    const CLightLists &LightLists() const { return m_lightLists; }
    MousePageView PageView() const;

    void BindMousePage(IMousePage *page) { m_mousePage = page; }

private:
    // The binding of the last key-table write, kept in the data folder so
    // that re-assigned buttons are found again at the next connection.
    void RememberBinding(const std::vector<std::uint8_t> &written);
    void RecallBinding();
    // A new effect starts its ripples and fades from the beginning.
    void RestartKeyEffects();
    void TakeProfileSections();
    void UpdateKeyMap();
    std::vector<int> EffectCodes() const;
    int MacroCount() const;

    CBasicProfiledata *ProfileData() override { return &m_profile; }

    // guarded by the profile lock
    CMouseProfiledata m_profile;
    std::vector<KeyListEntry> m_keyList;
    std::vector<DpiStageRecord> m_stages;
    MouseSystemRecord m_system;
    std::vector<CorrectEntry> m_corrections;
    std::vector<std::string> m_macroNames;
    CLightLists m_lightLists;

    // what the mouse holds, as last read
    CMouseCommandSet m_commands{Link()};
    mutable std::mutex m_readLock; // the settings record read back
    std::array<std::uint8_t, MouseSettingsRecord::kReadSize> m_settingsRead{};
    std::atomic<int> m_activeRecord{0};

    CCustomEffectPlayer m_player;
    CAreaEffects m_area;
    CLightingPacer m_pacer{2}; // lighting thread only
    CWorkerThread m_lightThread;
    std::atomic<bool> m_restartKeyEffects{false};
    CNotificationChannel m_wiredChannel{"mouse listener (wired)"};
    CNotificationChannel m_wirelessChannel{"mouse listener (wireless)"};

    IMousePage *m_mousePage = nullptr;
};

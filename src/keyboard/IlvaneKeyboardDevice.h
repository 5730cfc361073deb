#pragma once

#include "device/NotificationChannel.h"
#include "family/IlvaneUSBDevice.h"
#include "keyboard/KeyboardCodec.h"
#include "keyboard/KeyboardCommandSet.h"
#include "keyboard/KeyboardEffectDriver.h"
#include "keyboard/KeyboardKeyNames.h"
#include "lighting/AreaEffects.h"
#include "lighting/CustomEffectPlayer.h"
#include "lighting/LightLists.h"
#include "platform/WorkerThread.h"
#include "profile/KeyboardProfiledata.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The keyboard: wired (type 1) or through its receiver (type 9). It owns the
// keyboard's profile, binds the page's 170 key positions to the keyboard's
// key slots and LED slots, pushes the profile to the keyboard (settings
// record, macros, key table, custom colour groups), reads back what the user
// changed on the keyboard itself, runs the keyboard's lighting on its own
// thread and listens on the keyboard's consumer-control interfaces.
class CIlvaneKeyboardDevice : public CIlvaneUSBDevice
{
public:
    static constexpr unsigned kTimerReadSettings = 1002;
    static constexpr unsigned kReadBackDelayMs = 50;
    static constexpr unsigned kMsgPowerStatus = 0x0D01;
    static constexpr int kCustomColourEffect = 20;
    static constexpr int kAudioEffect = 29;
    static constexpr int kExternalColourEffect = 30;

    CIlvaneKeyboardDevice();
    ~CIlvaneKeyboardDevice() override;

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
    // 0 sent or nothing to send; -1 (or a negative link result) the keyboard
    // could not be reached or a transfer failed; a positive number: the
    // macros hold that many events too many, plus one.
    int WriteMacros(const std::vector<int> &macros) override;
    // Settings record 0 from the profile; the arguments are not used.
    int WriteSettings(int record, int byte0, std::array<int, 5> values) override;
    void LoadLightList() override;
    void SetProfilePaths() override;
    std::string GetProfileName() override;
    void SaveProfile() override;
    void SetLightSelection(std::uint32_t word1, std::uint32_t word2, std::uint32_t word3,
                           std::uint16_t word4) override;
    // The page's preview: each key's light button in its zone colour while
    // the lighting page is shown, dark on the other pages.
    void PaintLightPreview() override;
    // The light stream, only for the effects the keyboard cannot run itself.
    void StreamLightFrame() override;
    std::chrono::milliseconds LightStreamPeriod() override;
    void RestartLightingClock() override {}
    int AdvanceLighting() override;
    // Least time between two batches of effect steps while nothing streams.
    static constexpr int kUnstreamedStepMs = 10;
    void OnAudioFrame(std::span<const std::int32_t> bands, int count) override;
    void OnAudioFrameEnd(std::span<const std::int32_t> values, int count) override;

    // --- transfers ---
    // Read-back of the information block, key table and LED index table, and
    // the binding of the positions.
    int ReadConnectionData();
    // The settings record into the lighting selection and the profile (the
    // custom colour groups first when the custom-colour effect is read).
    int ReadSettingsBack();
    int WriteSettingsRecord();
    // The ten custom colour groups into the profile.
    int ReadCustomGroups();
    // The key table with macro keys at their defaults when macrosDelivered is
    // false (the macro image did not reach the keyboard).
    int WriteKeyTableFor(const std::vector<KeyListEntry> &keys, bool macrosDelivered);

    // What applying a profile did, step by step.
    struct ApplyResult
    {
        int settings = 0;
        int macros = 0; // as WriteMacros
        int colours = 0;
        int keyTable = 0;
        // Macro keys went out at their defaults: the macros did not arrive.
        bool macroKeysWithheld = false;
    };
    // The main window's sequence when the user selects another profile.
    ApplyResult ApplyProfile();

    // What an option of the keyboard page does, by its control name:
    // "6flag_option", "wflag_option", "winlockflag_option" (value 0 or 1) and
    // "polling_rate_option_" n set their flag or option, save the profile and
    // write the settings record (its result is returned); "repeat_delay_check_"
    // n and "repeat_rate_slider" (value) are saved in the profile only (0).
    // Options outside 0..3 select option 0. -1 for a name the keyboard does
    // not know.
    int ApplyOption(const std::string &controlName, int value);
    // The key repeat delay that repeat delay option n stands for.
    static int RepeatDelayMs(int option);

    // --- custom colours (custom-colour effect only) ---
    // The current colour to one key / several keys; stored in the profile's
    // custom group and saved; the group is written (for several keys only
    // when wired). Result of the write, 0 when not in the custom effect.
    int PaintKey(int position, const KeyColour &colour);
    int PaintKeys(const std::vector<int> &positions, const KeyColour &colour);
    // The profile's custom group into the key colours; written to the
    // keyboard, brightness-scaled, in the custom-colour effect.
    int LoadCustomGroup();
    int WriteCustomGroup(bool scaled);
    // One group as the keyboard holds it, per position (unbound: black), and
    // one group written from per-position colours as they are.
    int ReadGroup(int group, std::array<KeyColour, kKeyPositionCount> &colours);
    int WriteGroup(int group, const std::array<KeyColour, kKeyPositionCount> &colours);

    // --- consumer-control interfaces (type 1 wired, 9 wireless) ---
    bool OpenNotificationChannel(int typeCode, const std::string &path) override;
    void CloseNotificationChannel(int typeCode) override;
    bool NotificationChannelOpen(int typeCode) const override;
    void HandleNotification(std::uint16_t code);

    // --- lighting thread ---
    void StartLightingThread();
    bool StopLightingThread();
    bool LightingThreadRunning() const { return m_lightThread.Running(); }
    // Replaces the effect scheduler (the full effect set plugs in here).
    void SetEffectScheduler(std::unique_ptr<IKeyboardEffectScheduler> scheduler);

    // --- values for the panels and the command line ---
    KeyboardBinding Binding() const { return m_commands.Binding(); }
    int DeviceKeyCount() const { return m_commands.KeyCount(); }
    std::vector<KeyListEntry> KeyList() const;
    bool SetKeyAssignment(int position, const KeyAssignment &assignment);
    KeyboardSystemRecord SystemSettings() const;
    // Stores the system settings in the profile and saves it.
    void SetSystemSettings(const KeyboardSystemRecord &system);
    void SetLightInfo(const LightInfoRecord &selection); // stored and saved
    // The audio lighting; the setter stores it in the object and the profile
    // (SaveProfile and LoadLightSettings bring it to the file and the effect).
    AudioLightRecord AudioLight() const;
    void SetAudioLight(const AudioLightRecord &record);
    KeyboardSettingsRecord LastSettingsRecord() const;
    int ActiveRecord() const { return m_activeRecord; }
    bool ReloadPending() const { return m_reloadProfile; }
    std::vector<std::string> MacroNames() const;
    std::vector<int> ModeCodes() const;
    const CLightLists &LightLists() const { return m_lightLists; }
    std::vector<KeyColor> CustomGroupColours(int group);
    // The key buttons' tooltips: each key's own name and what it does now.
    std::vector<KeyTooltip> KeyTooltips() const;

private:
    // The binding of the last key-table write, kept in the data folder so
    // that re-assigned keys are found again at the next connection.
    void RememberBinding(std::span<const std::uint8_t> written);
    void RecallBinding();
    void TakeProfileSections();
    void ResetEffect();
    int MacroCount() const;
    std::vector<KeyColor> KeyColoursForProfile() const;
    int WriteGroupBytes(int group, std::span<const std::uint8_t> bytes);

    CBasicProfiledata *ProfileData() override { return &m_profile; }

    // guarded by the profile lock
    CKeyboardProfiledata m_profile;
    std::vector<KeyListEntry> m_keyList;
    KeyboardSystemRecord m_system;
    AudioLightRecord m_audio;
    std::vector<std::string> m_macroNames;
    CLightLists m_lightLists;

    CKeyboardCommandSet m_commands{Link()};
    mutable std::mutex m_readLock;
    KeyboardSettingsRecord m_lastRecord;
    std::atomic<int> m_activeRecord{0};
    std::atomic<bool> m_reloadProfile{false};
    std::atomic<bool> m_streamFailed{false};
    std::atomic<std::uint32_t> m_streamFailedAt{0};
    std::atomic<bool> m_colourFailed{false};
    std::atomic<std::uint32_t> m_colourFailedAt{0};

    // The effect engine against its replacement and between the lighting
    // thread, the listeners and the loads; no transfer is made under it.
    std::mutex m_schedulerLock;
    std::unique_ptr<IKeyboardEffectScheduler> m_scheduler;
    CWorkerThread m_lightThread;
    CNotificationChannel m_wiredChannel{"keyboard listener (wired)"};
    CNotificationChannel m_wirelessChannel{"keyboard listener (wireless)"};
};

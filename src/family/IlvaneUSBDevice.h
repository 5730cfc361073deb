#pragma once

#include "device/DeviceCatalogue.h"
#include "device/DeviceLink.h"
#include "family/DeviceEntry.h"
#include "family/DevicePage.h"
#include "lighting/LightingLoop.h"
#include "lighting/ZoneState.h"
#include "profile/KeyAssignment.h"
#include "profile/LightRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <vector>

class IMainWindowPort;
class ITimerTarget;
class CBasicProfiledata;
class CLightLists;

// The base of every device object: the driver of one device family. It owns
// the command link, the device information block, the lighting state and the
// locks; the families (mouse, mousepad, keyboard, headset) derive from it and
// override the virtual operations, which are how the main window and the
// panels drive every family. What it does to its page and list entry goes
// through IDevicePage and IDeviceEntry, which the UI implements.
//
// Light frames go to the device from the family's lighting thread
// (lighting::RunLightingLoop over the ILightingLoopHost operations below);
// the page paints its preview of the zones on its own refresh, on the UI
// thread, while it is shown.
class CIlvaneUSBDevice : public ILightingLoopHost
{
public:
    static constexpr std::size_t kInfoLength = CDeviceLink::kInfoLength;
    static constexpr std::size_t kLightStreamBuffer = 512;
    static constexpr std::uint32_t kStreamBackOffMs = 200;
    static constexpr std::chrono::milliseconds kWiredFramePeriod{5};
    // Something the user must be told about the device: posted to the main
    // window with the family's notice number in wParam and the device's
    // catalogue index in lParam; NoticeTextId names the text to show.
    static constexpr unsigned kMsgDeviceNotice = 0x0D10;

    // typeCode: the family's wired type code (1, 2, 3 or 7).
    explicit CIlvaneUSBDevice(int typeCode);
    virtual ~CIlvaneUSBDevice();
    CIlvaneUSBDevice(const CIlvaneUSBDevice &) = delete;
    CIlvaneUSBDevice &operator=(const CIlvaneUSBDevice &) = delete;

    // --- Virtual operations, in the order the main window knows them. ---
    virtual void InitDevicePage();
    virtual void LoadLightSettings() {}
    virtual void StepBreathing();
    virtual void StepBreathingPalette();
    virtual void StepSteady();
    virtual void StepSpectrum();
    virtual void StepFlashing();
    virtual void StepFlashingPalette();
    virtual void StepOff();
    // Paints the preview and sends the stream (both below), while software
    // lighting is on.
    virtual void SendLightFrame();
    virtual void SetZoneState(int zone, std::uint32_t packed);
    virtual std::uint32_t GetZoneState(int zone);
    virtual void OnDeviceOpened() {}
    virtual void ReadDeviceSettings() {}
    virtual void UnusedOperation1() {} // timer 1003; no family gives it behaviour
    virtual void UnusedOperation2() {} // timer 1004; no family gives it behaviour
    virtual void ReadPowerStatus() {}
    virtual bool IsWirelessPeerPresent() { return true; }
    virtual void LoadProfile() {}
    // LoadProfile in two steps, for a command that reads the connection data
    // meanwhile: ReadProfileFiles reads the family's files into the profile
    // data and touches nothing the connection read does; TakeProfileFiles
    // then takes them into the device (bound to the key table the connection
    // read brought). LoadProfile is the two in a row.
    virtual void ReadProfileFiles() {}
    virtual void TakeProfileFiles() { LoadProfile(); }
    virtual void RefreshPage() {}
    virtual void RepairMacroAssignments() {}
    virtual void ResetProfile() {}
    virtual std::vector<int> GetUsedMacros() { return {}; }
    virtual int WriteKeyTable(const std::vector<KeyListEntry> & /*keys*/) { return 0; }
    virtual int WriteCurrentKeyTable() { return 0; }
    virtual int WriteMacros(const std::vector<int> & /*macros*/) { return 0; }
    virtual int WriteSettings(int /*record*/, int /*byte0*/, std::array<int, 5> /*values*/)
    {
        return 0;
    }
    virtual void LoadLightList() {}
    virtual void SetKeyMap(const std::vector<int> &map);
    virtual void FadeKeyLevel(int key, int effect);
    virtual void LightFlaggedKeys();
    virtual void RotateRing(int direction);
    virtual void ClearKeyEffects();
    virtual void SelectFunctionPage(int page);
    virtual int GetFunctionPage() { return m_functionPage; }
    virtual void SetProfilePaths() {}
    virtual std::string GetProfileName() { return {}; }
    virtual void SaveProfile() {}
    virtual void SetDeviceNumber(int number) { m_deviceNumber = number; }
    virtual int GetDeviceNumber() { return m_deviceNumber; }
    // The 14-byte lighting selection as three 32-bit words and a 16-bit word,
    // least significant byte first.
    virtual void SetLightSelection(std::uint32_t word1, std::uint32_t word2, std::uint32_t word3,
                                   std::uint16_t word4);
    virtual void SetPanelColor(int a, int b, int c);
    virtual std::array<int, 3> GetPanelColor();
    virtual void SelectKey(int key) { m_selectedKey = key; }
    virtual void OnAudioFrame(std::span<const std::int32_t> /*bands*/, int /*count*/) {}
    virtual void OnAudioFrameEnd(std::span<const std::int32_t> /*values*/, int /*count*/) {}
    // Called on the UI thread once the main window has built the device's
    // page and list entry. Nothing here may wait: what lives as long as the
    // page is only marked, and starts at the first contact on the device's
    // worker (the headset's audio library).
    virtual void OnPageBuilt() {}
    // The language-file id of the text of a notice this family posts
    // (kMsgDeviceNotice); empty for a number it does not post.
    virtual const char *NoticeTextId(unsigned /*notice*/) const { return ""; }
    // The consumer-control interface of type typeCode, on which the device
    // reports changes made on the device itself: opening it starts its
    // listener (false when it cannot be opened); closing stops the listener.
    virtual bool OpenNotificationChannel(int /*typeCode*/, const std::string & /*path*/)
    {
        return false;
    }
    virtual void CloseNotificationChannel(int /*typeCode*/) {}
    virtual bool NotificationChannelOpen(int /*typeCode*/) const { return false; }

    // --- The two halves of a light frame. ---
    // Shows the zones on the page's light buttons (UI thread).
    virtual void PaintLightPreview();
    // Sends the zones to the device as its light stream (lighting thread).
    void StreamLightFrame() override;
    // The page's refresh: the preview, while software lighting is on.
    void RefreshLightPreview();

    // --- ILightingLoopHost: what the lighting thread asks. ---
    bool LightingLinkOpen() override { return m_link.IsOpen(); }
    void RestartLightingClock() override {}
    int AdvanceLighting() override { return kNothingDue; }
    // Every 5 ms over the cable while software lighting is on; nothing
    // through the receiver.
    std::chrono::milliseconds LightStreamPeriod() override;

    // --- Catalogue and page values, set by the main window. ---
    // Takes device number, family name, page layout, lighting configuration
    // name, key and light counts, power layout and logo light of catalogue row
    // index.
    void ApplyCatalogueRow(int index);
    void SetCatalogueIndex(int index) { m_catalogueIndex = index; }
    int CatalogueIndex() const { return m_catalogueIndex; }
    void SetPageCounts(int keyCount, int lightCount);
    int KeyCount() const { return m_keyCount; }
    int LightCount() const { return m_zones.ZoneCount(); }
    void SetPowerLayout(int shown, int logoLightIndex);
    bool PowerLayoutShown() const { return m_powerLayoutShown != 0; }
    int LogoLightIndex() const { return m_logoLightIndex; }
    // The interface the device is bound to: its type code and role become the
    // device's (6 or 9 while it runs through its receiver).
    void SetInterfaceRow(const InterfaceRow &row);
    const InterfaceRow &BoundInterface() const { return m_row; }
    void SetNames(const std::string &familyName, const std::string &pageLayout,
                  const std::string &lightConfigName);
    void SetUserFolderName(const std::string &name) { m_userFolderName = name; }
    void SetMainWindow(IMainWindowPort *port) { m_mainWindow = port; }
    IMainWindowPort *MainWindow() const { return m_mainWindow; }
    void BindPage(IDevicePage *page) { m_page = page; }
    IDevicePage *Page() const { return m_page; }
    void BindEntry(IDeviceEntry *entry) { m_entry = entry; }
    IDeviceEntry *Entry() const { return m_entry; }
    // The timers of the device's list entry, which read the settings back
    // after the user changed them on the device itself.
    void SetEntryTimerTarget(ITimerTarget *target) { m_timerTarget = target; }
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }

    int TypeCode() const { return m_typeCode; }
    int Role() const { return m_role; }
    const std::string &FamilyName() const { return m_familyName; }
    const std::string &PageLayout() const { return m_pageLayout; }
    const std::string &LightConfigName() const { return m_lightConfigName; }
    int SelectedKey() const { return m_selectedKey; }
    const std::string &KeyButton(int n) const;
    const std::string &LightButton(int n) const;
    const std::vector<std::string> &LightButtons() const { return m_lightButtons; }

    // The software-lighting flag; switching it on for the wired keyboard also
    // takes the lighting control of the keyboard (command 0x1C).
    void SetSoftwareLighting(bool on);
    bool SoftwareLighting() const { return m_softwareLighting; }

    CDeviceLink &Link() { return m_link; }
    std::array<std::uint8_t, kInfoLength> &Info() { return m_info; }
    CZoneState &Zones() { return m_zones; }
    LightInfoRecord LightSelection() const;
    std::recursive_mutex &ProfileLock() { return m_profileLock; }
    std::recursive_mutex &DeviceLightLock() { return m_lightLock; }

    // From now on the profile file is written once, when this object goes
    // away (or the profile is loaded again), however many sections change:
    // for a command that changes several at once (CBasicProfiledata::HoldSaves).
    void HoldProfileSaves();

    // The family's factory default profile and its folder of user data.
    std::filesystem::path DefaultDataFile() const;
    std::filesystem::path UserDataFolder() const;

protected:
    // The family's profile data object (none in the base).
    virtual CBasicProfiledata *ProfileData() { return nullptr; }
    // Before each transaction of a wireless device: true when the receiver
    // reports its device present (and the link is open); always true wired.
    bool WirelessGuard();
    // The link is open, runs through the receiver and the device answers.
    bool LinkPeerPresent();
    void SetLightSelectionRecord(const LightInfoRecord &selection);
    // Posts kMsgDeviceNotice to the main window (nothing without one).
    void PostNotice(unsigned notice);
    // Starts the entry's settings read-back timer (1002), due in delayMs;
    // nothing without a main window or an entry timer target.
    void ScheduleSettingsReadBack(unsigned delayMs);
    // The family's default profile, its selected user profile and its light
    // config in the user's folder (only the default without a user folder).
    void SetFamilyProfilePaths(CBasicProfiledata &profile);
    // The built-in and user light lists of this device number, counted into
    // the profile.
    void LoadFamilyLightList(CBasicProfiledata &profile, CLightLists &lightLists);
    // Shows every visible light button in its zone's colour and level, for
    // families whose stream is not the base class's.
    void PaintLightButtons();

    std::vector<LightListEntry> m_zoneRecords;  // guarded by the device light lock
    std::vector<LightEffectStep> m_customSteps; // guarded by the profile lock
    int m_customStepCount = 0;
    int m_customStepPosition = 0;
    std::vector<int> m_keyMap; // page key position -> device key slot

private:
    // identity
    // Bound on the UI thread, read by the lighting coordinators' threads.
    std::atomic<int> m_typeCode;
    std::atomic<int> m_role{0};
    int m_deviceNumber = 0;
    int m_catalogueIndex = -1;
    InterfaceRow m_row;
    std::string m_familyName;
    std::string m_pageLayout;
    std::string m_lightConfigName;
    std::string m_userFolderName;
    IMainWindowPort *m_mainWindow = nullptr;
    // page
    IDevicePage *m_page = nullptr;
    IDeviceEntry *m_entry = nullptr;
    ITimerTarget *m_timerTarget = nullptr;
    int m_keyCount = 0;
    int m_powerLayoutShown = 0;
    int m_logoLightIndex = -1;
    std::vector<std::string> m_keyButtons;
    std::vector<std::string> m_lightButtons;
    int m_functionPage = 1;
    bool m_active = true;
    int m_selectedKey = -1;
    // link
    CDeviceLink m_link;
    std::array<std::uint8_t, kInfoLength> m_info{};
    // lighting
    LightInfoRecord m_selection;
    CZoneState m_zones;
    std::atomic<bool> m_softwareLighting{true};
    std::array<int, 3> m_panelColor{};
    bool m_panelColorSet = false;
    // Written by whichever thread streams the frame (UI timer, synchronised
    // lighting).
    std::atomic<bool> m_streamFailed{false};
    std::atomic<std::uint32_t> m_streamFailedAt{0};
    // locks
    mutable std::recursive_mutex m_profileLock;
    mutable std::recursive_mutex m_lightLock;
};

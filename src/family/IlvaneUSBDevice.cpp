/*
 * Implements the shared device base: catalogue and page setup, the light-frame path, the lighting
 * selection, the panel colour, wireless checks and the family's profile and light-list paths. Page
 * setup runs from ApplyCatalogueRow into InitDevicePage, which sizes the button tables by the
 * counts already set, so those counts must come first. A light frame splits into a preview painted
 * on the page and a stream over the link, both gated by the software-lighting flag. The light lock
 * guards the selection and zone records; the recursive profile lock guards the key map and is held
 * around profile file work.
 */
#include "family/IlvaneUSBDevice.h"

#include "family/EntryTimers.h"
#include "family/FamilyPaths.h"
#include "family/FunctionPage.h"
#include "lighting/BaseEffects.h"
#include "lighting/LightLists.h"
#include "lighting/LightSelectionWords.h"
#include "platform/Folders.h"
#include "platform/MainWindowPort.h"
#include "platform/TextUtil.h"
#include "platform/Trace.h"
#include "profile/BasicProfiledata.h"
#include "profile/ProfileStore.h"

#include <algorithm>
#include <strings.h>

namespace {

// Returned by reference for out-of-range button numbers, so it lives at namespace scope and
// outlives every caller.
const std::string kNoButton;

bool PrefixIs(const std::string &prefix, const char *expected)
{
    // Case-insensitive whole-string compare: the prefix must equal expected, not merely begin with
    // it.
    return strcasecmp(prefix.c_str(), expected) == 0;
}

} // namespace

CIlvaneUSBDevice::CIlvaneUSBDevice(int typeCode) : m_typeCode(typeCode) {}

CIlvaneUSBDevice::~CIlvaneUSBDevice() = default;

void CIlvaneUSBDevice::ApplyCatalogueRow(int index)
{
    // An out-of-range index leaves every field untouched, the catalogue index included.
    if (index < 0 || index >= catalogue::DeviceRowCount())
        return;
    const DeviceCatalogueRow &row = catalogue::DeviceRow(index);
    const PageRow &page = catalogue::Page(index);
    m_catalogueIndex = index;
    SetDeviceNumber(row.deviceNumber);
    SetNames(row.familyName, page.pageLayout, page.lightConfigName);
    SetPageCounts(page.keyCount, page.lightCount);
    SetPowerLayout(page.powerLayoutShown, page.logoLightIndex);
}

void CIlvaneUSBDevice::SetPageCounts(int keyCount, int lightCount)
{
    // The light stream carries at most 170 zones; no page has more keys.
    m_keyCount = std::clamp(keyCount, 0, CZoneState::kMaxZones);
    m_zones.SetZoneCount(lightCount);
    std::lock_guard light(m_lightLock);
    // Sized from ZoneCount after SetZoneCount, so the records match the count CZoneState kept;
    // every call resets them to default entries.
    m_zoneRecords.assign(std::size_t(m_zones.ZoneCount()), LightListEntry{});
}

void CIlvaneUSBDevice::SetPowerLayout(int shown, int logoLightIndex)
{
    m_powerLayoutShown = shown;
    m_logoLightIndex = logoLightIndex;
}

void CIlvaneUSBDevice::SetInterfaceRow(const InterfaceRow &row)
{
    m_row = row;
    // The bound interface's type code replaces the constructor's, so SelectFunctionPage and
    // SetSoftwareLighting decide by the bound interface from then on.
    m_typeCode = row.typeCode;
    m_role = row.role;
}

void CIlvaneUSBDevice::SetNames(const std::string &familyName, const std::string &pageLayout,
                                const std::string &lightConfigName)
{
    m_familyName = familyName;
    m_pageLayout = pageLayout;
    m_lightConfigName = lightConfigName;
}

const std::string &CIlvaneUSBDevice::KeyButton(int n) const
{
    return n >= 0 && n < int(m_keyButtons.size()) ? m_keyButtons[n] : kNoButton;
}

const std::string &CIlvaneUSBDevice::LightButton(int n) const
{
    return n >= 0 && n < int(m_lightButtons.size()) ? m_lightButtons[n] : kNoButton;
}

void CIlvaneUSBDevice::InitDevicePage()
{
    // Without a page layout there are no keys or lights: counts drop to zero and both tables
    // empty, so KeyButton and LightButton return the empty name.
    if (m_pageLayout.empty()) {
        m_keyCount = 0;
        m_zones.SetZoneCount(0);
        m_keyButtons.clear();
        m_lightButtons.clear();
        return;
    }
    // Refilled with empty names on each call, so names from an earlier page never linger; without
    // a bound page they stay empty.
    m_keyButtons.assign(std::size_t(m_keyCount), std::string());
    m_lightButtons.assign(std::size_t(m_zones.ZoneCount()), std::string());
    if (m_page == nullptr)
        return;
    for (const std::string &name : m_page->SelectPanelButtons()) {
        const auto split = SplitAtLastUnderscore(name);
        // Names without a trailing number or with a negative one are skipped; out-of-range numbers
        // fail the checks below. Example: prefix light_ with number 3 and 10 zones fills slot 3,
        // paints it white at level 255 and shows it.
        if (!split || split->second < 0)
            continue;
        const auto &[prefix, n] = *split;
        if (PrefixIs(prefix, "key_") && n < m_keyCount) {
            m_keyButtons[n] = name;
        } else if (PrefixIs(prefix, "light_") && n < m_zones.ZoneCount()) {
            m_lightButtons[n] = name;
            m_page->PaintLightButton(name, 255, 255, 255, 255);
            m_page->ShowButton(name);
        }
    }
}

// The shared effects draw the current selection into every zone.
void CIlvaneUSBDevice::StepBreathing()
{
    lighting::StepBreathing(m_zones, LightSelection());
}

void CIlvaneUSBDevice::StepBreathingPalette()
{
    lighting::StepBreathingPalette(m_zones, LightSelection());
}

void CIlvaneUSBDevice::StepSteady()
{
    lighting::StepSteady(m_zones, LightSelection());
}

void CIlvaneUSBDevice::StepSpectrum()
{
    lighting::StepSpectrum(m_zones, LightSelection());
}

void CIlvaneUSBDevice::StepFlashing()
{
    lighting::StepFlashing(m_zones, LightSelection());
}

void CIlvaneUSBDevice::StepFlashingPalette()
{
    lighting::StepFlashingPalette(m_zones, LightSelection());
}

void CIlvaneUSBDevice::StepOff()
{
    lighting::StepOff(m_zones);
}

void CIlvaneUSBDevice::SendLightFrame()
{
    // With software lighting off nothing is painted or sent.
    if (!m_softwareLighting)
        return;
    PaintLightPreview();
    StreamLightFrame();
}

void CIlvaneUSBDevice::RefreshLightPreview()
{
    if (m_softwareLighting)
        PaintLightPreview();
}

void CIlvaneUSBDevice::PaintLightPreview()
{
    PaintLightButtons();
}

std::chrono::milliseconds CIlvaneUSBDevice::LightStreamPeriod()
{
    // A closed link also gives zero, which tells the lighting thread not to stream.
    if (!m_softwareLighting || !m_link.IsOpen() || m_link.IsWireless())
        return std::chrono::milliseconds(0);
    return kWiredFramePeriod;
}

void CIlvaneUSBDevice::StreamLightFrame()
{
    if (!m_softwareLighting || m_link.IsWireless())
        return;
    // After a failed stream the device gets a rest before the next frame, so a
    // device that stopped answering is not flooded.
    if (m_streamFailed && m_zones.NowMs() - m_streamFailedAt < kStreamBackOffMs)
        return;
    // Zero-filled 512-byte buffer; WriteScaledFrame returns how many bytes it wrote, and only that
    // prefix goes to the link.
    std::array<std::uint8_t, kLightStreamBuffer> buffer{};
    const int length = m_zones.WriteScaledFrame(buffer);
    const int result = m_link.LightStream(std::span(buffer).first(std::size_t(length)));
    // Each attempt overwrites the flag, so one success clears it. Example: a failure at NowMs 1000
    // skips every frame until 1200, then tries again.
    m_streamFailed = result != kLinkOk;
    if (m_streamFailed)
        m_streamFailedAt = m_zones.NowMs();
}

void CIlvaneUSBDevice::PaintLightButtons()
{
    if (m_page == nullptr)
        return;
    const int zones = m_zones.ZoneCount();
    // Bounded by both the zone count and the button table, which can differ when SetPageCounts
    // changes the zones without a new InitDevicePage.
    for (int i = 0; i < zones && i < int(m_lightButtons.size()); ++i) {
        const std::string &name = m_lightButtons[i];
        // Unnamed slots and hidden buttons are skipped, so only buttons on screen are repainted.
        if (name.empty() || !m_page->IsButtonVisible(name))
            continue;
        const ZoneLight zone = m_zones.Zone(i);
        m_page->PaintLightButton(name, zone.red, zone.green, zone.blue, zone.level);
    }
}

void CIlvaneUSBDevice::SetZoneState(int zone, std::uint32_t packed)
{
    m_zones.SetZoneState(zone, packed);
}

std::uint32_t CIlvaneUSBDevice::GetZoneState(int zone)
{
    return m_zones.GetZoneState(zone);
}

void CIlvaneUSBDevice::SetKeyMap(const std::vector<int> &map)
{
    // The map is replaced whole under the profile lock, so a reader holding that lock never sees a
    // half-copied map.
    std::lock_guard profile(m_profileLock);
    m_keyMap = map;
}

void CIlvaneUSBDevice::FadeKeyLevel(int key, int effect)
{
    m_zones.FadeKeyLevel(key, effect);
}

void CIlvaneUSBDevice::LightFlaggedKeys()
{
    m_zones.LightFlaggedKeys();
}

void CIlvaneUSBDevice::RotateRing(int direction)
{
    m_zones.RotateRing(direction);
}

void CIlvaneUSBDevice::ClearKeyEffects()
{
    m_zones.ClearKeyEffects();
}

void CIlvaneUSBDevice::SelectFunctionPage(int page)
{
    // The page is stored even without a page object, so GetFunctionPage reports it. Example: page
    // 4 on type code 3 selects function tab 0, then key tab 2.
    m_functionPage = page;
    if (m_page == nullptr)
        return;
    const FunctionTabs tabs = FunctionPageTabs(page, m_typeCode);
    m_page->SelectTab(kFunctionSwitch, tabs.functionTab);
    if (tabs.keyTab >= 0)
        m_page->SelectTab(kKeyFunctionSwitch, tabs.keyTab);
}

void CIlvaneUSBDevice::SetLightSelection(std::uint32_t word1, std::uint32_t word2,
                                         std::uint32_t word3, std::uint16_t word4)
{
    // The four words are unpacked into a record and stored under the light lock.
    SetLightSelectionRecord(UnpackLightSelection({word1, word2, word3, word4}));
}

void CIlvaneUSBDevice::SetLightSelectionRecord(const LightInfoRecord &selection)
{
    std::lock_guard light(m_lightLock);
    m_selection = selection;
}

LightInfoRecord CIlvaneUSBDevice::LightSelection() const
{
    // Returns a copy taken under the light lock, so a caller on another thread gets a consistent
    // selection.
    std::lock_guard light(m_lightLock);
    return m_selection;
}

void CIlvaneUSBDevice::SetPanelColor(int a, int b, int c)
{
    m_panelColor = {a, b, c};
    m_panelColorSet = true;
    if (m_page != nullptr)
        m_page->SetPanelColor(a, b, c);
}

std::array<int, 3> CIlvaneUSBDevice::GetPanelColor()
{
    // With a page bound its colour wins and refreshes the stored one; without one the last set
    // value returns, zeros at first.
    if (m_page != nullptr)
        m_panelColor = m_page->GetPanelColor();
    return m_panelColor;
}

void CIlvaneUSBDevice::SetSoftwareLighting(bool on)
{
    m_softwareLighting = on;
    // Control is taken only when switching on and only for the keyboard type code; a refusal is
    // traced and the flag stays on.
    if (on && m_typeCode == kTypeKeyboard) {
        const int result = m_link.TakeLightingControl();
        if (result != kLinkOk)
            Trace("keyboard refused lighting control: %d", result);
    }
}

bool CIlvaneUSBDevice::WirelessGuard()
{
    if (!m_link.IsWireless())
        return true;
    return m_link.IsOpen() && m_link.QueryPresence() == kLinkOk;
}

bool CIlvaneUSBDevice::LinkPeerPresent()
{
    // Unlike WirelessGuard, a wired link gives false here.
    return m_link.IsOpen() && m_link.IsWireless() && m_link.QueryPresence() == kLinkOk;
}

std::filesystem::path CIlvaneUSBDevice::DefaultDataFile() const
{
    return FamilyDefaultDataFile(m_familyName);
}

std::filesystem::path CIlvaneUSBDevice::UserDataFolder() const
{
    return FamilyUserDataFolder(m_familyName);
}

void CIlvaneUSBDevice::PostNotice(unsigned notice)
{
    if (m_mainWindow != nullptr)
        m_mainWindow->Post(kMsgDeviceNotice, WParam(notice), LParam(m_catalogueIndex));
}

void CIlvaneUSBDevice::ScheduleSettingsReadBack(unsigned delayMs)
{
    if (m_mainWindow != nullptr && m_timerTarget != nullptr)
        m_mainWindow->SetTimer(m_timerTarget, kTimerReadSettings, delayMs);
}

void CIlvaneUSBDevice::SetFamilyProfilePaths(CBasicProfiledata &profile)
{
    // The lock is recursive, so a caller already holding the profile lock does not deadlock.
    std::lock_guard lock(ProfileLock());
    const std::filesystem::path folder = UserDataFolder();
    profile.SetDefaultPath(DefaultDataFile());
    // The default path is set even without a user folder; the profile and light-config paths then
    // keep their old values.
    if (folder.empty())
        return;
    CProfileStore store;
    store.SetFolders(folder, DefaultDataFile());
    store.InitProfiles();
    profile.SetProfilePath(store.GetSelectedPath());
    if (IsPlainFileName(LightConfigName() + ".config"))
        profile.SetLightConfigPath(folder / (LightConfigName() + ".config"));
}

void CIlvaneUSBDevice::LoadFamilyLightList(CBasicProfiledata &profile, CLightLists &lightLists)
{
    std::lock_guard lock(ProfileLock());
    // Built-in lights come from the shared default_light.json; the user list comes from the light
    // config path that SetFamilyProfilePaths sets.
    lightLists.Load(ProgramDataDir() / "DefaultData" / "default_light.json",
                    profile.GetLightConfigPath(), GetDeviceNumber());
    profile.SetBuiltInLightCount(lightLists.BuiltInCount());
    profile.SetLightDeviceNumber(GetDeviceNumber());
}

void CIlvaneUSBDevice::HoldProfileSaves()
{
    // Without profile data, as in the base class, this only takes and releases the lock.
    std::lock_guard profile(m_profileLock);
    if (CBasicProfiledata *data = ProfileData())
        data->HoldSaves();
}

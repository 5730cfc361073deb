// The keyboard object's traffic: connection, read-back, writes, custom
// colours and the light stream.
#include "keyboard/IlvaneKeyboardDevice.h"

#include "lighting/LightTables.h"
#include "platform/MainWindowPort.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// Level of a colour read from a group: the brightness level times 255 / 256.
std::uint8_t GroupLevel(int brightness)
{
    // A brightness level of 128, for example, gives 128 * 255 / 256 = 127 after integer division.
    return static_cast<std::uint8_t>(lighting::BrightnessLevel(brightness) * 255 / 256);
}

} // namespace

// ---------------------------------------------------------------- connection

void CIlvaneKeyboardDevice::OnDeviceOpened()
{
    // The order matters here. The connection read supplies the binding and key count that the
    // settings read-back needs when it reads custom colour groups. The profile is loaded before
    // the read-back writes the keyboard's light info and flags into it and saves it. The lighting
    // thread starts only once the selection has been set from the keyboard.
    ReadConnectionData();
    LoadProfile();
    ReadSettingsBack();
    RefreshPage();
    StartLightingThread();
}

// Copies the info block whatever the result. Only on success does it adopt a remembered binding
// and rebuild the key map from the binding's slots, with each slot byte widened to an int.
int CIlvaneKeyboardDevice::ReadConnectionData()
{
    const int result = m_commands.ReadBack();
    Info() = m_commands.InfoBlock();
    if (result == kLinkOk) {
        RecallBinding();
        const KeyboardBinding binding = m_commands.Binding();
        SetKeyMap(std::vector<int>(binding.slot.begin(), binding.slot.end()));
    }
    return result;
}

void CIlvaneKeyboardDevice::ReadDeviceSettings()
{
    // The exchange clears the reload request in the same step that tests it, so one request from a
    // notification loads the profile once.
    if (m_reloadProfile.exchange(false))
        LoadProfile();
    ReadSettingsBack();
    RefreshPage();
}

// Folds the keyboard's settings record into the light selection, the profile and the system flags.
// A failed read returns its result and changes nothing; after a successful read the function
// always returns kLinkOk.
int CIlvaneKeyboardDevice::ReadSettingsBack()
{
    CKeyboardCommandSet::Record bytes{};
    const int result = m_commands.ReadSettings(bytes);
    if (result != kLinkOk)
        return result;
    const KeyboardSettingsRecord record = KeyboardSettingsRecord::FromBytes(bytes);
    {
        std::lock_guard read(m_readLock);
        m_lastRecord = record;
    }
    m_activeRecord = record.recordNumber;
    const std::vector<int> codes = ModeCodes();
    const LightInfoRecord before = LightSelection();
    LightInfoRecord selection = before;
    selection.selectItem =
        static_cast<std::uint8_t>(EffectOfModeCode(record.modeCode, codes, before.selectItem));
    selection.light = record.brightness;
    selection.speed = record.speed;
    selection.fx = record.direction;
    selection.multiColor = record.multiColor;
    selection.red = record.red;
    selection.green = record.green;
    selection.blue = record.blue;
    selection.zzccLedMode = record.zzccLedMode;
    // A group number past the last colour group is held at the last one.
    selection.customGroup = static_cast<std::uint8_t>(
        std::min<int>(record.customGroup, CKeyboardCommandSet::kColourGroups - 1));
    // oldLedMode keeps the previous effect only when the keyboard reports a different one.
    if (selection.selectItem != before.selectItem)
        selection.oldLedMode = before.selectItem;
    SetLightSelectionRecord(selection);
    {
        std::lock_guard profile(ProfileLock());
        m_profile.SetLightInfo(selection);
        m_profile.SetCustomGroupIndex(selection.customGroup);
    }
    // Custom colours are read back whenever the custom effect is active, even if it was already
    // selected, so the profile takes the groups the keyboard holds. The effect restarts on any
    // change of effect as well.
    if (selection.selectItem != before.selectItem || selection.selectItem == kCustomColourEffect) {
        if (selection.selectItem == kCustomColourEffect)
            ReadCustomGroups();
        ResetEffect();
    }
    // This lock stays held to the end of the function, covering the profile save.
    std::lock_guard profile(ProfileLock());
    m_system.key6Flag = record.sixKey;
    m_system.wFlag = record.wLock;
    m_system.winFlag = record.winLock;
    m_profile.SetSystemSettings(m_system);
    m_profile.SaveProfile();
    return kLinkOk;
}

int CIlvaneKeyboardDevice::WriteSettings(int /*record*/, int /*byte0*/,
                                         std::array<int, 5> /*values*/)
{
    return WriteSettingsRecord();
}

// Builds the record as the reverse of the field mapping in ReadSettingsBack, turning the effect
// index back into a mode code. The polling rate is written here although the read-back does not
// take it back.
int CIlvaneKeyboardDevice::WriteSettingsRecord()
{
    const LightInfoRecord selection = LightSelection();
    const KeyboardSystemRecord system = SystemSettings();
    KeyboardSettingsRecord record;
    record.modeCode = ModeCodeOfEffect(selection.selectItem, ModeCodes());
    record.brightness = selection.light;
    record.speed = selection.speed;
    record.direction = selection.fx;
    record.multiColor = selection.multiColor;
    record.red = selection.red;
    record.green = selection.green;
    record.blue = selection.blue;
    record.zzccLedMode = selection.zzccLedMode;
    record.wLock = static_cast<std::uint8_t>(system.wFlag);
    record.sixKey = static_cast<std::uint8_t>(system.key6Flag);
    record.winLock = static_cast<std::uint8_t>(system.winFlag);
    record.pollingRate = static_cast<std::uint8_t>(system.pollingRate);
    record.customGroup = selection.customGroup;
    return m_commands.WriteSettings(record.ToBytes());
}

// ---------------------------------------------------------------- key table and macros

int CIlvaneKeyboardDevice::WriteKeyTableFor(const std::vector<KeyListEntry> &keys,
                                            bool macrosDelivered)
{
    // The factory table, key count and binding all come from the connection read, so without one
    // nothing is written.
    if (!m_commands.ConnectionRead())
        return kLinkNoAnswer;
    const std::array<std::uint8_t, kKeyTableBytes> base = m_commands.KeyTable();
    KeyTableBuild build = BuildKeyTable(base, m_commands.KeyCount(), m_commands.Binding(), keys,
                                        MacroCount(), macrosDelivered);
    if (build.keyListChanged) {
        // Keys of deleted macros went back to their own function.
        std::lock_guard profile(ProfileLock());
        // The corrected list reaches the profile before the write, so it is kept even if the write
        // fails.
        m_keyList = build.keyList;
        m_profile.SetKeyList(m_keyList);
        m_profile.SaveProfile();
    }
    const int result = m_commands.WriteKeyTable(build.bytes, 0);
    // The binding is remembered only after a successful write, so the next connection recalls the
    // table the keyboard received.
    if (result == kLinkOk)
        RememberBinding(build.bytes);
    return result;
}

// ---------------------------------------------------------------- custom colours

int CIlvaneKeyboardDevice::ReadCustomGroups()
{
    // Each group holds three bytes per device key, decoded through the binding to page positions;
    // with 104 keys the first 312 bytes are used. Every stored colour takes the current brightness
    // through GroupLevel as its alpha. A failed read stops the loop, leaves the earlier groups
    // already stored and is returned.
    const KeyboardBinding binding = m_commands.Binding();
    const int keyCount = m_commands.KeyCount();
    const std::uint8_t level = GroupLevel(LightSelection().light);
    int result = kLinkOk;
    for (int g = 0; g < CKeyboardCommandSet::kColourGroups; ++g) {
        CKeyboardCommandSet::ColourGroupBytes bytes{};
        result = m_commands.ReadColourGroup(g, bytes);
        if (result != kLinkOk)
            break;
        const auto colours =
            ReadColourGroup(binding, keyCount, std::span(bytes).first(std::size_t(keyCount) * 3));
        std::vector<KeyColor> stored(kKeyPositionCount);
        for (int p = 0; p < kKeyPositionCount; ++p)
            stored[p] = {colours[p].red, colours[p].green, colours[p].blue, level};
        std::lock_guard profile(ProfileLock());
        m_profile.SetKeyColors(stored, g);
    }
    return result;
}

std::vector<KeyColor> CIlvaneKeyboardDevice::KeyColoursForProfile() const
{
    std::vector<KeyColor> colours(kKeyPositionCount);
    for (int p = 0; p < kKeyPositionCount; ++p) {
        // The cast only reaches Zones(); the zones are read here, with each zone's level going
        // into the alpha.
        const ZoneLight zone = const_cast<CIlvaneKeyboardDevice *>(this)->Zones().Zone(p);
        colours[p] = {zone.red, zone.green, zone.blue, zone.level};
    }
    return colours;
}

int CIlvaneKeyboardDevice::WriteCustomGroup(bool scaled)
{
    std::array<KeyColour, kKeyPositionCount> colours{};
    std::array<std::uint8_t, kKeyPositionCount> levels{};
    for (int p = 0; p < kKeyPositionCount; ++p) {
        const ZoneLight zone = Zones().Zone(p);
        colours[p] = {zone.red, zone.green, zone.blue};
        levels[p] = zone.level;
    }
    const std::vector<std::uint8_t> bytes = BuildColourGroup(
        m_commands.Binding(), m_commands.KeyCount(), colours,
        scaled ? std::span<const std::uint8_t>(levels) : std::span<const std::uint8_t>());
    return WriteGroupBytes(LightSelection().customGroup, bytes);
}

int CIlvaneKeyboardDevice::ReadGroup(int group, std::array<KeyColour, kKeyPositionCount> &colours)
{
    CKeyboardCommandSet::ColourGroupBytes bytes{};
    const int result = m_commands.ReadColourGroup(group, bytes);
    if (result != kLinkOk)
        return result;
    const int keyCount = m_commands.KeyCount();
    colours = ReadColourGroup(m_commands.Binding(), keyCount,
                              std::span(bytes).first(std::size_t(keyCount) * 3));
    return kLinkOk;
}

int CIlvaneKeyboardDevice::WriteGroup(int group,
                                      const std::array<KeyColour, kKeyPositionCount> &colours)
{
    const std::vector<std::uint8_t> bytes =
        BuildColourGroup(m_commands.Binding(), m_commands.KeyCount(), colours);
    return WriteGroupBytes(group, bytes);
}

int CIlvaneKeyboardDevice::WriteGroupBytes(int group, std::span<const std::uint8_t> bytes)
{
    // After a failed write the keyboard gets a rest, so one that stopped
    // answering is not flooded by a painting user.
    const std::uint32_t now = Zones().NowMs();
    // One back-off window covers every colour-group write. Within kStreamBackOffMs of a failure
    // nothing is sent, a success clears the failure, and each new failure restarts the window from
    // now.
    if (m_colourFailed && now - m_colourFailedAt < kStreamBackOffMs)
        return kLinkNoAnswer;
    const int result = m_commands.WriteColourGroup(group, bytes);
    m_colourFailed = result != kLinkOk;
    if (m_colourFailed)
        m_colourFailedAt = now;
    return result;
}

int CIlvaneKeyboardDevice::PaintKeys(const std::vector<int> &positions, const KeyColour &colour)
{
    const LightInfoRecord selection = LightSelection();
    // Outside the custom colour effect nothing changes and 0 is returned.
    if (selection.selectItem != kCustomColourEffect)
        return 0;
    const std::uint8_t level = lighting::BrightnessLevel(selection.light);
    for (int p : positions) {
        if (p >= 0 && p < kKeyPositionCount)
            Zones().SetZone(p, {colour.red, colour.green, colour.blue}, level);
    }
    {
        std::lock_guard profile(ProfileLock());
        // The whole zone set is saved into the selected group of the profile, not only the painted
        // keys.
        m_profile.SetKeyColors(KeyColoursForProfile(), selection.customGroup);
        m_profile.SaveProfile();
    }
    // On a wireless link a paint of several keys stays in the zones and profile without a device
    // write; a single key is still sent.
    if (positions.size() > 1 && Link().IsWireless())
        return 0;
    return WriteCustomGroup(false);
}

int CIlvaneKeyboardDevice::PaintKey(int position, const KeyColour &colour)
{
    return PaintKeys({position}, colour);
}

int CIlvaneKeyboardDevice::LoadCustomGroup()
{
    const LightInfoRecord selection = LightSelection();
    const std::vector<KeyColor> colours = CustomGroupColours(selection.customGroup);
    // Each stored alpha becomes the zone level, and a shorter list leaves the remaining zones
    // unchanged. Only in the custom effect are the zones then written to the keyboard, scaled by
    // those levels.
    for (int p = 0; p < kKeyPositionCount && p < int(colours.size()); ++p)
        Zones().SetZone(p, {colours[p].red, colours[p].green, colours[p].blue}, colours[p].alpha);
    if (selection.selectItem != kCustomColourEffect)
        return 0;
    return WriteCustomGroup(true);
}

// ---------------------------------------------------------------- status and light stream

void CIlvaneKeyboardDevice::ReadPowerStatus()
{
    std::array<std::uint8_t, CKeyboardCommandSet::kStatusSize> status{};
    if (m_commands.ReadStatus(status) != kLinkOk)
        return;
    if (Entry() != nullptr)
        Entry()->ShowPowerStatus(status);
    if (MainWindow() != nullptr)
        MainWindow()->Send(kMsgPowerStatus, status[4], 0);
}

void CIlvaneKeyboardDevice::PaintLightPreview()
{
    IDevicePage *page = Page();
    if (page == nullptr)
        return;
    // Off the lighting tab the keys show dark.
    const bool lit = GetFunctionPage() == 1;
    // Only as many zones are painted as there are both page positions and light buttons; off the
    // lighting tab they are passed as all zero.
    const std::size_t keys = std::min(std::size_t(kKeyPositionCount), LightButtons().size());
    std::array<std::uint32_t, kKeyPositionCount> packed{};
    if (lit)
        for (std::size_t p = 0; p < keys; ++p)
            packed[p] = Zones().GetZoneState(int(p));
    page->PaintLightZones(LightButtons(), std::span(packed).first(keys));
}

std::chrono::milliseconds CIlvaneKeyboardDevice::LightStreamPeriod()
{
    const int effect = LightSelection().selectItem;
    if (effect != kAudioEffect && effect != kExternalColourEffect)
        return std::chrono::milliseconds(0);
    return CIlvaneUSBDevice::LightStreamPeriod();
}

void CIlvaneKeyboardDevice::StreamLightFrame()
{
    // The keyboard takes the stream in LED slot order, and only for the
    // effects it cannot run itself.
    const int effect = LightSelection().selectItem;
    if (!SoftwareLighting() || Link().IsWireless() ||
        (effect != kAudioEffect && effect != kExternalColourEffect))
        return;
    // After a failed frame the keyboard gets a rest, so one that stopped
    // answering is not flooded.
    const std::uint32_t now = Zones().NowMs();
    // The stream keeps its own failure flag and back-off window, separate from the colour-group
    // writes, so a failed stream does not block painting.
    if (m_streamFailed && now - m_streamFailedAt < kStreamBackOffMs)
        return;
    std::array<std::uint32_t, kKeyPositionCount> zones{};
    for (int p = 0; p < kKeyPositionCount; ++p)
        zones[p] = Zones().GetZoneState(p);
    // All zones go out as one frame in binding order, and an empty frame is not sent.
    const std::vector<std::uint8_t> frame =
        BuildLightStream(m_commands.Binding(), m_commands.KeyCount(), zones);
    if (frame.empty())
        return;
    m_streamFailed = Link().LightStream(frame) != kLinkOk;
    if (m_streamFailed)
        m_streamFailedAt = now;
}

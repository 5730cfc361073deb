// The keyboard object's traffic: connection, read-back, writes, custom
// colours, the light stream, the lighting thread and the listeners.
#include "keyboard/IlvaneKeyboardDevice.h"

#include "lighting/LightTables.h"
#include "platform/MainWindowPort.h"
#include "platform/Trace.h"
#include "profile/JsonFileUtil.h"

#include <algorithm>

namespace {

constexpr int kLinkClosedSleepMs = 100;
constexpr int kLightHoldSleepMs = 20;
constexpr int kPlayCustomList = 19;

// Level of a colour read from a group: the brightness level times 255 / 256.
std::uint8_t GroupLevel(int brightness)
{
    return static_cast<std::uint8_t>(lighting::BrightnessLevel(brightness) * 255 / 256);
}

} // namespace

// ---------------------------------------------------------------- connection

void CIlvaneKeyboardDevice::OnDeviceOpened()
{
    ReadConnectionData();
    LoadProfile();
    ReadSettingsBack();
    RefreshPage();
    StartLightingThread();
}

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
    if (m_reloadProfile.exchange(false))
        LoadProfile();
    ReadSettingsBack();
    RefreshPage();
}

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
    selection.customGroup = static_cast<std::uint8_t>(
        std::min<int>(record.customGroup, CKeyboardCommandSet::kColourGroups - 1));
    if (selection.selectItem != before.selectItem)
        selection.oldLedMode = before.selectItem;
    SetLightSelectionRecord(selection);
    {
        std::lock_guard profile(ProfileLock());
        m_profile.SetLightInfo(selection);
        m_profile.SetCustomGroupIndex(selection.customGroup);
    }
    if (selection.selectItem != before.selectItem || selection.selectItem == kCustomColourEffect) {
        if (selection.selectItem == kCustomColourEffect)
            ReadCustomGroups();
        ResetEffect();
    }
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
    if (!m_commands.ConnectionRead())
        return kLinkNoAnswer;
    const std::array<std::uint8_t, kKeyTableBytes> base = m_commands.KeyTable();
    KeyTableBuild build = BuildKeyTable(base, m_commands.KeyCount(), m_commands.Binding(), keys,
                                        MacroCount(), macrosDelivered);
    if (build.keyListChanged) {
        // Keys of deleted macros went back to their own function.
        std::lock_guard profile(ProfileLock());
        m_keyList = build.keyList;
        m_profile.SetKeyList(m_keyList);
        m_profile.SaveProfile();
    }
    const int result = m_commands.WriteKeyTable(build.bytes, 0);
    if (result == kLinkOk)
        RememberBinding(build.bytes);
    return result;
}

std::filesystem::path CIlvaneKeyboardDevice::BindingFile() const
{
    const std::filesystem::path folder = UserDataFolder();
    return folder.empty() ? folder : folder / kBindingFileName;
}

void CIlvaneKeyboardDevice::RememberBinding(std::span<const std::uint8_t> written)
{
    const std::filesystem::path file = BindingFile();
    if (file.empty())
        return;
    const KeyboardBinding binding = m_commands.Binding();
    Json::Value root;
    std::string table;
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::uint8_t b : written) {
        table += kHex[b >> 4];
        table += kHex[b & 0x0F];
    }
    root["KeyTable"] = table;
    Json::Value slots(Json::arrayValue);
    for (std::uint8_t k : binding.slot)
        slots.append(k);
    root["Slots"] = slots;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    CJsonFileUtil().writejsonFile(root, file);
}

void CIlvaneKeyboardDevice::RecallBinding()
{
    const std::filesystem::path file = BindingFile();
    if (file.empty())
        return;
    const Json::Value root = CJsonFileUtil().readjsonFile(file);
    if (!root.isObject() || !root["KeyTable"].isString() || !root["Slots"].isArray() ||
        root["Slots"].size() != kKeyPositionCount)
        return;
    const std::string text = root["KeyTable"].asString();
    if (text.size() % 2 != 0 || text.size() > 2 * kKeyTableBytes)
        return;
    std::vector<std::uint8_t> table;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto nibble = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0)
            return;
        table.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    std::array<std::uint8_t, kKeyPositionCount> slots{};
    for (int p = 0; p < kKeyPositionCount; ++p) {
        const Json::Value &v = root["Slots"][p];
        if (!v.isIntegral() || v.asInt() < 0 || v.asInt() > kUnbound)
            return;
        slots[p] = static_cast<std::uint8_t>(v.asInt());
    }
    m_commands.AdoptBinding(table, slots);
}

int CIlvaneKeyboardDevice::WriteKeyTable(const std::vector<KeyListEntry> &keys)
{
    return WriteKeyTableFor(keys, true);
}

int CIlvaneKeyboardDevice::WriteCurrentKeyTable()
{
    return WriteKeyTableFor(KeyList(), true);
}

int CIlvaneKeyboardDevice::WriteMacros(const std::vector<int> &macros)
{
    return m_commands.WriteMacros(UserDataFolder(), macros);
}

CIlvaneKeyboardDevice::ApplyResult CIlvaneKeyboardDevice::ApplyProfile()
{
    ApplyResult result;
    LoadProfile();
    RepairMacroAssignments();
    RefreshPage();
    result.settings = WriteSettingsRecord();
    const std::vector<int> used = GetUsedMacros();
    result.macros = WriteMacros(used);
    result.colours = LoadCustomGroup();
    // A key table that pointed at macros the keyboard did not receive would
    // run whatever the keyboard's macro memory still holds.
    result.macroKeysWithheld = result.macros != 0 && !used.empty();
    result.keyTable = WriteKeyTableFor(KeyList(), !result.macroKeysWithheld);
    return result;
}

// ---------------------------------------------------------------- custom colours

int CIlvaneKeyboardDevice::ReadCustomGroups()
{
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
    return m_commands.WriteColourGroup(LightSelection().customGroup, bytes);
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
    return m_commands.WriteColourGroup(group, bytes);
}

int CIlvaneKeyboardDevice::PaintKeys(const std::vector<int> &positions, const KeyColour &colour)
{
    const LightInfoRecord selection = LightSelection();
    if (selection.selectItem != kCustomColourEffect)
        return 0;
    const std::uint8_t level = lighting::BrightnessLevel(selection.light);
    for (int p : positions) {
        if (p >= 0 && p < kKeyPositionCount)
            Zones().SetZone(p, {colour.red, colour.green, colour.blue}, level);
    }
    {
        std::lock_guard profile(ProfileLock());
        m_profile.SetKeyColors(KeyColoursForProfile(), selection.customGroup);
        m_profile.SaveProfile();
    }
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

void CIlvaneKeyboardDevice::SendLightFrame()
{
    if (!SoftwareLighting())
        return;
    // The page's preview: each key's light button in its zone colour while
    // the lighting page is shown, dark on the other pages.
    if (IDevicePage *page = Page()) {
        const bool lit = GetFunctionPage() == 1;
        for (int p = 0; p < kKeyPositionCount; ++p) {
            const std::string &name = LightButton(p);
            if (name.empty() || !page->IsButtonVisible(name))
                continue;
            const ZoneLight zone = Zones().Zone(p);
            if (lit)
                page->PaintLightButton(name, zone.red, zone.green, zone.blue, zone.level);
            else
                page->PaintLightButton(name, 0, 0, 0, 0);
        }
    }
    // The keyboard takes the stream in LED slot order, and only for the
    // effects it cannot run itself.
    const int effect = LightSelection().selectItem;
    if (Link().IsWireless() || (effect != kAudioEffect && effect != kExternalColourEffect))
        return;
    std::array<std::uint32_t, kKeyPositionCount> zones{};
    for (int p = 0; p < kKeyPositionCount; ++p)
        zones[p] = Zones().GetZoneState(p);
    const std::vector<std::uint8_t> frame =
        BuildLightStream(m_commands.Binding(), m_commands.KeyCount(), zones);
    if (frame.empty())
        return;
    // After a failed frame the keyboard gets a rest, so one that stopped
    // answering is not flooded; the caller (a UI timer) is not held up.
    const std::uint32_t now = Zones().NowMs();
    if (m_streamFailed && now - m_streamFailedAt < kStreamBackOffMs)
        return;
    m_streamFailed = Link().LightStream(frame) != kLinkOk;
    if (m_streamFailed)
        m_streamFailedAt = now;
}

void CIlvaneKeyboardDevice::OnAudioFrame(std::span<const std::int32_t> bands, int count)
{
    const std::size_t n = std::min<std::size_t>(bands.size(), std::size_t(std::max(count, 0)));
    std::lock_guard lock(m_schedulerLock);
    m_scheduler->AudioBands(bands.first(n));
}

void CIlvaneKeyboardDevice::OnAudioFrameEnd(std::span<const std::int32_t> values, int count)
{
    const std::size_t n = std::min<std::size_t>(values.size(), std::size_t(std::max(count, 0)));
    std::lock_guard lock(m_schedulerLock);
    m_scheduler->ExternalColour(values.first(n));
}

// ---------------------------------------------------------------- lighting thread

void CIlvaneKeyboardDevice::SetEffectScheduler(std::unique_ptr<IKeyboardEffectScheduler> scheduler)
{
    if (scheduler == nullptr)
        return;
    {
        std::lock_guard lock(m_schedulerLock);
        m_scheduler = std::move(scheduler);
    }
    ResetEffect();
}

void CIlvaneKeyboardDevice::StartLightingThread()
{
    StopLightingThread();
    m_lightThread.Start(this, [this](const ThreadParam &param) { LightingLoop(param); });
}

bool CIlvaneKeyboardDevice::StopLightingThread()
{
    return m_lightThread.Stop(1000);
}

void CIlvaneKeyboardDevice::LightingLoop(const ThreadParam &param)
{
    int sleepMs = 1;
    while (!param.SleepOrStop(sleepMs)) {
        if (!Link().IsOpen()) {
            sleepMs = kLinkClosedSleepMs;
            continue;
        }
        // While the main window drives the keyboard's lighting it draws
        // nothing itself.
        if (Link().IsLightHold()) {
            sleepMs = kLightHoldSleepMs;
            continue;
        }
        sleepMs = 1;
        const LightInfoRecord selection = LightSelection();
        const int effect = selection.selectItem;
        if (effect >= 1 && effect <= 30 && effect != kPlayCustomList) {
            std::lock_guard lock(m_schedulerLock);
            m_scheduler->Turn(Zones(), selection);
        } else {
            m_player.Turn(Zones(), selection);
        }
        std::lock_guard light(DeviceLightLock());
        m_area.Pass(Zones());
    }
    Trace("keyboard lighting thread stops");
}

// ---------------------------------------------------------------- listeners

bool CIlvaneKeyboardDevice::OpenNotificationChannel(int typeCode, const std::string &path)
{
    CNotificationChannel &channel =
        typeCode == kTypeKeyboardWireless ? m_wirelessChannel : m_wiredChannel;
    return channel.Open(path, [this](std::uint16_t code) { HandleNotification(code); });
}

void CIlvaneKeyboardDevice::CloseNotificationChannel(int typeCode)
{
    (typeCode == kTypeKeyboardWireless ? m_wirelessChannel : m_wiredChannel).Close();
}

bool CIlvaneKeyboardDevice::NotificationChannelOpen(int typeCode) const
{
    return (typeCode == kTypeKeyboardWireless ? m_wirelessChannel : m_wiredChannel).IsOpen();
}

void CIlvaneKeyboardDevice::HandleNotification(std::uint16_t code)
{
    const KeyboardNotification n = DecodeKeyboardNotification(code);
    switch (n.kind) {
    case KeyboardNotification::Kind::ReloadAndReadSettings:
        m_reloadProfile = true;
        [[fallthrough]];
    case KeyboardNotification::Kind::ReadSettings:
        // One read-back 50 ms on; a second code before then re-arms the
        // same timer.
        if (MainWindow() != nullptr && m_timerTarget != nullptr)
            MainWindow()->SetTimer(m_timerTarget, kTimerReadSettings, kReadBackDelayMs);
        break;
    case KeyboardNotification::Kind::ActiveRecord:
        if (!Link().IsOpen())
            break;
        m_activeRecord = n.value;
        RefreshPage();
        break;
    case KeyboardNotification::Kind::KeyDown:
    case KeyboardNotification::Kind::KeyUp: {
        if (!Link().IsOpen())
            break;
        const int position = m_commands.Binding().PositionOfSlot(n.value);
        if (position < 0)
            break; // a slot no page position is bound to
        std::lock_guard lock(m_schedulerLock);
        m_scheduler->KeyReaction(Zones(), LightSelection(), position,
                                 n.kind == KeyboardNotification::Kind::KeyDown ? 1 : 2);
        break;
    }
    case KeyboardNotification::Kind::Ignored:
        break;
    }
}

// The keyboard object's threads: the lighting thread, the listeners on the
// consumer-control interfaces and the audio hand-over to the effects; and the
// binding remembered from the last key-table write.
#include "keyboard/IlvaneKeyboardDevice.h"

#include "family/KeyBindingFile.h"
#include "platform/MainWindowPort.h"
#include "platform/Trace.h"

#include <algorithm>

// ---------------------------------------------------------------- binding memory

void CIlvaneKeyboardDevice::RememberBinding(std::span<const std::uint8_t> written)
{
    const KeyboardBinding binding = m_commands.Binding();
    SaveKeyBinding(UserDataFolder(), written, binding.slot);
}

void CIlvaneKeyboardDevice::RecallBinding()
{
    const auto remembered = LoadKeyBinding(UserDataFolder(), kKeyTableBytes, kKeyPositionCount);
    if (!remembered)
        return;
    std::array<std::uint8_t, kKeyPositionCount> slots{};
    std::copy(remembered->slots.begin(), remembered->slots.end(), slots.begin());
    m_commands.AdoptBinding(remembered->table, slots);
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

// ---------------------------------------------------------------- audio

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
    m_lightThread.Start(this, [this](const ThreadParam &param) {
        SetCurrentThreadName("light-keyboard");
        lighting::RunLightingLoop(param, *this);
        Trace("keyboard lighting thread stops");
    });
}

bool CIlvaneKeyboardDevice::StopLightingThread()
{
    return m_lightThread.Stop(1000);
}

int CIlvaneKeyboardDevice::AdvanceLighting()
{
    // While the main window drives the keyboard's lighting it draws nothing
    // itself.
    if (Link().IsLightHold())
        return kNothingDue;
    const LightInfoRecord selection = LightSelection();
    const bool streamed = LightStreamPeriod().count() > 0;
    std::lock_guard lock(m_schedulerLock);
    const int due = m_scheduler->Advance(Zones(), selection);
    // With nothing streamed (the keyboard runs the effect itself) the steps
    // only feed the page's picture: they run in batches, the effects
    // catching up on the time passed, rather than waking the thread for each.
    if (!streamed && due != kNothingDue)
        return std::max(due, kUnstreamedStepMs);
    return due;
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
        ScheduleSettingsReadBack(kReadBackDelayMs);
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

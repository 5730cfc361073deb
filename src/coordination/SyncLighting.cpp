/*
 * Holds devices in one synchronised effect and drives it from a worker thread. Begin, or a request
 * passed through m_beginRequest, turns the selected device's effect into SyncSettings and gives
 * every connected device the matching effect with its hold flag set. Loop then calls StepOnce at
 * the effect's frame interval while any held, connected device remains, and otherwise polls once a
 * second. m_lock guards the settings and effect state; m_wakeLock guards the stop flag and the
 * pending request.
 */
#include "coordination/SyncLighting.h"

#include "family/IlvaneUSBDevice.h"
#include "lighting/LightSelectionWords.h"
#include "lighting/LightTables.h"
#include "platform/Trace.h"

#include <chrono>

namespace {

std::uint32_t NowMs()
{
    // Truncated to 32 bits; Step compares times by unsigned difference, so the wrap does not
    // disturb flashing.
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

bool Participates(CIlvaneUSBDevice &device)
{
    // A device whose lighting the user changed loses its hold flag and drops out here.
    return device.Link().IsOpen() && device.Link().IsLightHold();
}

} // namespace

CSyncLighting::CSyncLighting(CDeviceRoster &roster) : m_roster(roster) {}

CSyncLighting::~CSyncLighting()
{
    Stop();
}

void CSyncLighting::Start()
{
    {
        std::lock_guard lock(m_wakeLock);
        m_stopping = false;
    }
    m_thread.Start(this, [this](const ThreadParam &param) { Loop(param); });
}

void CSyncLighting::Stop()
{
    {
        std::lock_guard lock(m_wakeLock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.Stop(CEvent::kInfinite);
}

void CSyncLighting::RequestBegin(CIlvaneUSBDevice *selected)
{
    {
        std::lock_guard lock(m_wakeLock);
        // A request the thread has not yet taken is replaced, so only the newest selection is
        // begun.
        m_beginRequest = selected;
    }
    m_wake.notify_all();
}

void CSyncLighting::SetScreenSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

SyncSettings CSyncLighting::Settings() const
{
    std::lock_guard lock(m_lock);
    return m_settings;
}

bool CSyncLighting::Begin(CIlvaneUSBDevice &selected)
{
    const LightInfoRecord source = selected.LightSelection();
    // A keyboard on effect 23 gives type 2, flashing. An effect missing from the table returns
    // false before anything changes.
    const int type =
        CSyncEffect::TypeOfEffect(CDeviceRoster::Family(selected.TypeCode()), source.selectItem);
    if (type < 0)
        return false;
    {
        std::lock_guard lock(m_lock);
        // The record's light, speed and fx bytes become the brightness, speed and direction of the
        // shared effect.
        m_settings = SyncSettings{std::uint8_t(type), source.light, source.speed, source.fx,
                                  source.multiColor,  source.red,   source.green, source.blue};
    }
    for (CIlvaneUSBDevice *device : m_roster.Snapshot()) {
        if (!device->Link().IsOpen())
            continue;
        const int effect =
            CSyncEffect::EffectNumber(CDeviceRoster::Family(device->TypeCode()), type);
        // Devices whose family has no effect for this type are neither held nor changed, so they
        // never take part.
        if (effect < 0)
            continue;
        device->Link().SetLightHold(true);
        // The device keeps its own extra bytes (board mode, custom group).
        LightInfoRecord selection = device->LightSelection();
        selection.selectItem = std::uint8_t(effect);
        selection.light = source.light;
        selection.speed = source.speed;
        selection.fx = source.fx;
        selection.multiColor = source.multiColor;
        selection.red = source.red;
        selection.green = source.green;
        selection.blue = source.blue;
        const LightSelectionWords words = PackLightSelection(selection);
        device->SetLightSelection(words.word1, words.word2, words.word3, words.word4);
        // Unlike a game event's effect, the synchronised selection is saved to the device's
        // profile.
        device->SaveProfile();
        device->LoadLightSettings();
        const int r = device->WriteSettings(0, 0, {1, m_width.load(), m_height.load(), 0, 0});
        if (r != 1)
            Trace("synchronised lighting: %s refused its settings (%d)",
                  device->FamilyName().c_str(), r);
    }
    return true;
}

bool CSyncLighting::AnyParticipant() const
{
    for (CIlvaneUSBDevice *device : m_roster.Snapshot())
        if (Participates(*device))
            return true;
    return false;
}

void CSyncLighting::StepOnce()
{
    std::uint32_t packed;
    {
        std::lock_guard lock(m_lock);
        // Computed once under m_lock, so every device gets the same value and Begin cannot change
        // the settings mid-step.
        packed = m_effect.Step(m_settings, NowMs());
    }
    for (CIlvaneUSBDevice *device : m_roster.Snapshot()) {
        if (!Participates(*device))
            continue;
        for (int zone = 0; zone < device->LightCount(); ++zone)
            device->SetZoneState(zone, packed);
    }
    ++m_steps;
}

void CSyncLighting::Loop(const ThreadParam &param)
{
    int waitMs = kIdlePeriodMs;
    for (;;) {
        CIlvaneUSBDevice *request = nullptr;
        {
            std::unique_lock lock(m_wakeLock);
            m_wake.wait_for(lock, std::chrono::milliseconds(waitMs),
                            [this] { return m_stopping || m_beginRequest != nullptr; });
            if (m_stopping || param.StopRequested())
                break;
            // Swapping takes the request and clears the slot in one step under the lock.
            std::swap(request, m_beginRequest);
        }
        if (request != nullptr) {
            // A device removed from the roster since the request is skipped, but the request still
            // counts as handled.
            if (m_roster.Contains(request))
                Begin(*request);
            ++m_beginsHandled;
        }
        if (!AnyParticipant()) {
            waitMs = kIdlePeriodMs;
            continue;
        }
        // The wait below follows the current speed, so a Begin with a new speed changes the pace
        // from the next step.
        StepOnce();
        // One step per frame interval of the effect's speed (1 ms ticks).
        waitMs = lighting::FrameInterval(Settings().speed);
    }
    Trace("synchronised lighting thread stops");
}

/*
 * Applies game events to every connected device on a worker thread and later restores each
 * device's own lighting. Post queues an event under m_lock and wakes Loop. Loop pops one event at
 * a time, runs Apply without the lock, and arms a restore deadline m_restoreMs ahead, which each
 * new event pushes back. Apply records a device's own selection in m_remembered the first time it
 * touches it. RestoreAll swaps that list out and shows each remembered selection again through
 * Show.
 */
#include "coordination/GameEventLighting.h"

#include "coordination/SyncEffect.h"
#include "device/DeviceCatalogue.h"
#include "family/IlvaneUSBDevice.h"
#include "lighting/LightSelectionWords.h"
#include "platform/Trace.h"

#include <algorithm>

namespace {

// The highest built-in effect number of each family.
int LastEffect(int family)
{
    // An unknown family gets 0, so EffectValid rejects every effect for it.
    switch (family) {
    case kTypeKeyboard:
        return 30;
    case kTypeMouse:
        return 9;
    case kTypeMousePad:
    case kTypeHeadset:
        return 8;
    default:
        return 0;
    }
}

} // namespace

CGameEventLighting::CGameEventLighting(CDeviceRoster &roster) : m_roster(roster) {}

CGameEventLighting::~CGameEventLighting()
{
    Stop();
}

bool CGameEventLighting::IsEventName(const std::string &name)
{
    return name == "Game_Start" || name == "Game_End" || name == "Game_Kill" ||
           name == "Game_Death";
}

bool CGameEventLighting::EffectValid(int family, int effect)
{
    // A mouse, for example, accepts 1 to 9; effect 0 or 10 is rejected.
    return effect >= 1 && effect <= LastEffect(family);
}

void CGameEventLighting::Start()
{
    {
        std::lock_guard lock(m_lock);
        // Cleared so that a Start after Stop runs the loop again.
        m_stopping = false;
    }
    m_thread.Start(this, [this](const ThreadParam &param) { Loop(param); });
}

void CGameEventLighting::Stop()
{
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    // The notify wakes a Loop waiting on m_changed; the thread stop then waits for its final
    // RestoreAll.
    m_changed.notify_all();
    m_thread.Stop(CEvent::kInfinite);
}

void CGameEventLighting::SetScreenSize(int width, int height)
{
    std::lock_guard lock(m_lock);
    m_width = width;
    m_height = height;
}

void CGameEventLighting::SetRestoreDelay(int ms)
{
    std::lock_guard lock(m_lock);
    m_restoreMs = ms;
}

bool CGameEventLighting::Post(const Event &event)
{
    // Unknown names return before taking the lock, so they neither queue nor wake the thread.
    if (!IsEventName(event.name))
        return false;
    {
        std::lock_guard lock(m_lock);
        m_queue.push_back(event);
    }
    m_changed.notify_all();
    return true;
}

std::size_t CGameEventLighting::Pending() const
{
    std::lock_guard lock(m_lock);
    // Counts devices remembered since the last restore, not queued events.
    return m_remembered.size();
}

unsigned CGameEventLighting::Handled() const
{
    std::lock_guard lock(m_lock);
    return m_handled;
}

unsigned CGameEventLighting::Restores() const
{
    std::lock_guard lock(m_lock);
    return m_restores;
}

void CGameEventLighting::Loop(const ThreadParam &param)
{
    std::unique_lock lock(m_lock);
    while (!m_stopping && !param.StopRequested()) {
        if (!m_queue.empty()) {
            // The event is copied out and the lock dropped while Apply talks to the devices, so
            // Post can keep queuing meanwhile.
            const Event event = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            Apply(event);
            lock.lock();
            // Every handled event, including a variant outside 0-2, moves the deadline to
            // m_restoreMs from now. With 5000 ms, events 3 s apart keep the effect on until 5 s
            // after the last one.
            ++m_handled;
            m_restoreArmed = true;
            m_restoreAt = Clock::now() + std::chrono::milliseconds(m_restoreMs);
            continue;
        }
        if (m_restoreArmed && Clock::now() >= m_restoreAt) {
            m_restoreArmed = false;
            lock.unlock();
            RestoreAll();
            lock.lock();
            continue;
        }
        const auto ready = [this] { return m_stopping || !m_queue.empty(); };
        // The stop event is set together with m_stopping by Stop; a short
        // bound keeps a stop through the thread's own event prompt too.
        const auto limit = Clock::now() + std::chrono::milliseconds(200);
        // Waits for an event, a stop, the restore deadline or the 200 ms bound, whichever comes
        // first; the outer loop then decides what is due.
        m_changed.wait_until(lock, m_restoreArmed ? std::min(m_restoreAt, limit) : limit, ready);
    }
    lock.unlock();
    // Devices still showing an event's effect are restored as the thread exits.
    RestoreAll();
}

void CGameEventLighting::Apply(const Event &event)
{
    Trace("game event %s (%d, %d)", event.name.c_str(), event.variant, event.effect);
    if (event.variant < 0 || event.variant > 2)
        return; // only restarts the five seconds
    for (CIlvaneUSBDevice *device : m_roster.Snapshot()) {
        const int family = CDeviceRoster::Family(device->TypeCode());
        // With flashing, each family gets its own flashing number from CSyncEffect, for example 23
        // for a keyboard and 4 for a mouse.
        const int effect = event.flashing
                               ? CSyncEffect::EffectNumber(family, CSyncEffect::kTypeFlashing)
                               : event.effect;
        if (!device->Link().IsOpen() || !EffectValid(family, effect))
            continue;
        const LightInfoRecord own = device->LightSelection();
        {
            std::lock_guard lock(m_lock);
            // Only the first event of a run records a device's selection, so a second event does
            // not save the first event's effect as the user's own.
            const bool known = std::any_of(m_remembered.begin(), m_remembered.end(),
                                           [&](const Remembered &r) { return r.device == device; });
            if (!known)
                m_remembered.push_back({device, own});
        }
        // The event takes the device out of synchronised lighting.
        device->Link().SetLightHold(false);
        LightInfoRecord selection = own;
        selection.selectItem = std::uint8_t(effect);
        Show(*device, selection);
    }
}

void CGameEventLighting::RestoreAll()
{
    std::vector<Remembered> remembered;
    {
        std::lock_guard lock(m_lock);
        // Swapping empties m_remembered, so the next event starts a new run and records fresh
        // selections.
        remembered.swap(m_remembered);
    }
    for (const Remembered &r : remembered) {
        if (!m_roster.Contains(r.device))
            continue; // the device went away meanwhile
        r.device->Link().SetLightHold(false);
        Show(*r.device, r.selection);
    }
    // m_restores counts restore passes that had devices, not devices restored.
    if (!remembered.empty()) {
        std::lock_guard lock(m_lock);
        ++m_restores;
    }
}

// The selection goes to the device object and the device, not to the
// profile file.
void CGameEventLighting::Show(CIlvaneUSBDevice &device, const LightInfoRecord &selection)
{
    int width;
    int height;
    {
        std::lock_guard lock(m_lock);
        width = m_width;
        height = m_height;
    }
    const LightSelectionWords words = PackLightSelection(selection);
    device.SetLightSelection(words.word1, words.word2, words.word3, words.word4);
    device.LoadLightSettings();
    // The device object is updated even when the link is closed; only the write to the device is
    // skipped.
    if (!device.Link().IsOpen())
        return;
    // A result other than 1 counts as refused and is only traced.
    const int r = device.WriteSettings(0, 0, {1, width, height, 0, 0});
    if (r != 1)
        Trace("game event: %s refused its settings (%d)", device.FamilyName().c_str(), r);
}

#pragma once

#include "coordination/AudioLighting.h"
#include "coordination/DeviceRoster.h"
#include "coordination/GameEventLighting.h"
#include "coordination/SyncLighting.h"

// The lighting that spans devices or comes from outside the device pages,
// as one object for the main window and vornelctl: the device roster, the
// audio-reactive lighting (watchdog, capture, band distribution), the
// synchronised lighting and the game events.
class CLightingCoordinator
{
public:
    CLightingCoordinator() = default;
    ~CLightingCoordinator() { Stop(); }
    CLightingCoordinator(const CLightingCoordinator &) = delete;
    CLightingCoordinator &operator=(const CLightingCoordinator &) = delete;

    // Starts every thread; Stop ends them (before the devices go).
    void Start()
    {
        m_audio.Start();
        m_sync.Start();
        m_game.Start();
    }
    void Stop()
    {
        m_game.Stop();
        m_sync.Stop();
        m_audio.Stop();
    }
    void SetScreenSize(int width, int height)
    {
        m_sync.SetScreenSize(width, height);
        m_game.SetScreenSize(width, height);
    }

    CDeviceRoster &Roster() { return m_roster; }
    CAudioLighting &Audio() { return m_audio; }
    CSyncLighting &Sync() { return m_sync; }
    CGameEventLighting &GameEvents() { return m_game; }

private:
    CDeviceRoster m_roster;
    CAudioLighting m_audio{m_roster};
    CSyncLighting m_sync{m_roster};
    CGameEventLighting m_game{m_roster};
};

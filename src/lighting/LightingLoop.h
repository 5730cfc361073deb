#pragma once

#include <chrono>

struct ThreadParam;

// What a device's lighting thread asks of its device at every wake.
class ILightingLoopHost
{
public:
    // AdvanceLighting: no step of the device's own effects is due.
    static constexpr int kNothingDue = -1;

    virtual ~ILightingLoopHost() = default;

    // There is a device to light (its link is open).
    virtual bool LightingLinkOpen() = 0;
    // The link has just opened: the effects count their time from now.
    virtual void RestartLightingClock() = 0;
    // Runs the steps of the device's own effects that the time since the
    // last call stands for (none while the main window drives the zones) and
    // returns the milliseconds until the next one is due, or kNothingDue.
    virtual int AdvanceLighting() = 0;
    // How often frames go to the device now; zero when none do (through the
    // receiver, software lighting off, an effect the device runs itself).
    virtual std::chrono::milliseconds LightStreamPeriod() = 0;
    // Sends the zones as they are now.
    virtual void StreamLightFrame() = 0;
};

namespace lighting {

// Sleep of a lighting thread whose device is away or has nothing due.
inline constexpr std::chrono::milliseconds kLightingIdleWake{100};

// The loop of a device's lighting thread, until its stop is set. While frames
// stream it wakes only at their deadlines (start + n × period, never "one
// period after the last frame") and advances the effects there; otherwise it
// sleeps until the next effect step. Nothing wakes it every millisecond.
void RunLightingLoop(const ThreadParam &param, ILightingLoopHost &host);

} // namespace lighting

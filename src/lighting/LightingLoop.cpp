#include "lighting/LightingLoop.h"

#include "lighting/FrameCadence.h"
#include "platform/WorkerThread.h"

#include <algorithm>

namespace lighting {

void RunLightingLoop(const ThreadParam &param, ILightingLoopHost &host)
{
    using Clock = CFrameCadence::Clock;
    // A frame is due every 5 ms and takes microseconds: where the system
    // allows it, other work does not hold the thread past its deadlines.
    RunCurrentThreadOnTime();
    CFrameCadence frames(std::chrono::milliseconds(5));
    bool linked = false;
    Clock::time_point wake = Clock::now();
    while (!param.SleepUntilOrStop(wake)) {
        const Clock::time_point now = Clock::now();
        if (!host.LightingLinkOpen()) {
            linked = false;
            frames.Stop();
            wake = now + kLightingIdleWake;
            continue;
        }
        if (!linked) {
            host.RestartLightingClock();
            linked = true;
        }
        const int dueMs = host.AdvanceLighting();
        const std::chrono::milliseconds period = host.LightStreamPeriod();
        if (period.count() > 0) {
            if (!frames.Running() || frames.Period() != period) {
                frames.SetPeriod(period);
                frames.Start(now);
            }
            if (frames.Due(now))
                host.StreamLightFrame();
            // The effects advance at the frame deadlines: a step between two
            // frames would reach the device no sooner.
            wake = frames.Next();
            if (dueMs != ILightingLoopHost::kNothingDue && period > kLightingIdleWake)
                wake = std::min(wake, now + std::chrono::milliseconds(dueMs));
        } else {
            frames.Stop();
            wake = dueMs == ILightingLoopHost::kNothingDue
                       ? now + kLightingIdleWake
                       : now + std::chrono::milliseconds(std::max(dueMs, 1));
        }
    }
}

} // namespace lighting

#include "cli/DemoDevices.h"

#include "device/EmulatedHidBackend.h"
#include "emulator/DemoSession.h"
#include "emulator/FrameLog.h"

#include <json/value.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

// The demo devices live in a CDemoSession: owner keeps it alive, and
// releasing owner saves the devices' memory to the user data folder.
bool StartDemoDevices(const CliOptions &options, std::shared_ptr<IHidBackend> &backend,
                      std::shared_ptr<void> &owner, std::string &error)
{
    auto session = std::make_shared<CDemoSession>();
    if (!session->Start(options.demoDevices, options.demoReset, error))
        return false;
    backend = session->Emulator().SharedBackend();
    const char *perfOut = std::getenv("VORNEL_PERF_OUT");
    if (perfOut == nullptr || *perfOut == 0) {
        owner = session;
        return true;
    }
    // For the measuring driver: when the run ends, how evenly the light
    // frames reached each device (from the devices' time-stamped logs).
    const auto started = std::chrono::steady_clock::now();
    owner = std::shared_ptr<void>(
        session.get(), [session, started, out = std::string(perfOut)](void *) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            Json::Value root;
            for (CDeviceModel *model : session->Emulator().Devices()) {
                std::vector<std::int64_t> starts;
                framelog::CollectFrameStarts(model->Received(), starts);
                if (starts.size() < 2)
                    continue;
                const double span = double(starts.back() - starts.front()) / 1e9;
                const framelog::Cadence c = framelog::Measure(starts, span);
                Json::Value &o = root["frames"][model->Family()];
                o["frames"] = c.frames;
                o["fps"] = c.framesPerSecond;
                o["within1msPercent"] = c.within1msPercent;
                o["p99ErrorMs"] = c.p99ErrorMs;
                o["maxErrorMs"] = c.maxErrorMs;
            }
            root["seconds"] = seconds;
            std::ofstream(out) << root.toStyledString();
        });
    return true;
}

bool IsDemoDeviceName(const std::string &name)
{
    const auto &names = CDemoSession::DeviceNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

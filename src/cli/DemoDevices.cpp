#include "cli/DemoDevices.h"

#include "device/EmulatedHidBackend.h"
#include "emulator/DemoSession.h"
#include "emulator/FrameLog.h"

#include <json/value.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

double Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

bool IsStreamPiece(const std::vector<std::uint8_t> &report)
{
    return report.size() >= 4 && report[3] == 0x12;
}

// The command frames every device received (light stream pieces aside),
// each paired with the answer that followed it: their number, the sum of
// their round trips as the device saw them, and the time from the first
// frame to now (the end of the command, its file writes included).
void CommandTimes(CDemoSession &session, Json::Value &root)
{
    const auto now = std::chrono::steady_clock::now();
    int frames = 0;
    double roundTrips = 0;
    std::optional<std::chrono::steady_clock::time_point> first;
    for (CDeviceModel *model : session.Emulator().Devices()) {
        const std::vector<LoggedReport> in = model->Received();
        const std::vector<LoggedReport> out = model->Sent();
        std::size_t answer = 0;
        for (const LoggedReport &r : in) {
            if (r.bytes.size() < 4 || r.bytes[0] != 0x04 || IsStreamPiece(r.bytes))
                continue;
            while (answer < out.size() &&
                   (out[answer].time < r.time || IsStreamPiece(out[answer].bytes)))
                ++answer;
            if (answer == out.size())
                break;
            ++frames;
            roundTrips += Ms(out[answer].time - r.time);
            first = first ? std::min(*first, r.time) : r.time;
        }
    }
    if (frames == 0)
        return;
    root["commandFrames"] = frames;
    root["roundTripsMs"] = roundTrips;
    root["commandMs"] = Ms(now - *first);
}

} // namespace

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
    // For the measuring driver: the demo devices answer as late as a device
    // on the bus would (VORNEL_PERF_ANSWER_DELAY_MS) and, when the run ends,
    // the driver learns how evenly the light frames reached each device and
    // how the command's time compares with its frames' round trips (from the
    // devices' time-stamped logs).
    if (const char *delay = std::getenv("VORNEL_PERF_ANSWER_DELAY_MS"); delay != nullptr)
        for (CDeviceModel *model : session->Emulator().Devices())
            model->SetAnswerDelay(std::clamp(std::atoi(delay), 0, 100));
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
            CommandTimes(*session, root);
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

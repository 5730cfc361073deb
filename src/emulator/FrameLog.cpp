#include "emulator/FrameLog.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace framelog {

bool IsLightFrameStart(const std::vector<std::uint8_t> &b)
{
    if (b.size() >= 7 && b[0] == 0x04 && b[3] == 0x12)
        return b[5] == 0 && b[6] == 0;
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0x22 && b[2] == 0xAA;
}

void CollectFrameStarts(const std::vector<LoggedReport> &log, std::vector<std::int64_t> &starts)
{
    for (const LoggedReport &report : log)
        if (IsLightFrameStart(report.bytes))
            starts.push_back(
                std::chrono::duration_cast<std::chrono::nanoseconds>(report.time.time_since_epoch())
                    .count());
}

Cadence Measure(const std::vector<std::int64_t> &starts, double seconds, std::int64_t periodNs)
{
    Cadence c;
    c.frames = int(starts.size());
    c.framesPerSecond = seconds > 0 ? double(starts.size()) / seconds : 0;
    if (starts.size() < 2)
        return c;
    std::vector<std::int64_t> error;
    int within = 0;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const std::int64_t e = std::llabs(starts[i] - starts[i - 1] - periodNs);
        error.push_back(e);
        within += e <= 1'000'000 ? 1 : 0;
    }
    std::sort(error.begin(), error.end());
    c.within1msPercent = 100.0 * within / double(error.size());
    c.p99ErrorMs = double(error[error.size() * 99 / 100]) / 1e6;
    c.maxErrorMs = double(error.back()) / 1e6;
    return c;
}

} // namespace framelog

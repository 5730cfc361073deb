#pragma once

#include "emulator/DeviceModel.h"

#include <cstdint>
#include <vector>

// Reading the light frames out of a model's log, for the measuring driver
// (bench/perf.py): when each frame began, and how evenly they came.
namespace framelog {

// The report that starts a light frame: the first piece (offset 0) of a
// light stream command, or the headset's first light report.
bool IsLightFrameStart(const std::vector<std::uint8_t> &report);

// Steady-clock nanoseconds of the frame starts in log.
void CollectFrameStarts(const std::vector<LoggedReport> &log, std::vector<std::int64_t> &starts);

struct Cadence
{
    int frames = 0;
    double framesPerSecond = 0;
    double within1msPercent = 0; // intervals within 1 ms of the period
    double p99ErrorMs = 0;       // of |interval - period|
    double maxErrorMs = 0;
};
// starts: frame times (ns) over a window of seconds.
Cadence Measure(const std::vector<std::int64_t> &starts, double seconds,
                std::int64_t periodNs = 5'000'000);

} // namespace framelog

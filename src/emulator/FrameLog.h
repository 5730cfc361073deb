#pragma once

#include "emulator/DeviceModel.h"

#include <cstddef>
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
// The cadence of frames measured as they come, in memory that does not grow
// with the frames (the measuring program must not weigh on the memory it
// reports): the intervals' errors are counted in 10 µs steps up to 20 ms,
// longer ones together, so p99ErrorMs is given to 10 µs (the upper end of
// its step; the longest error when it lies past 20 ms) and maxErrorMs
// exactly.
class CCadenceMeter
{
public:
    explicit CCadenceMeter(std::int64_t periodNs = 5'000'000);
    // A frame began at startNs (steady clock, not before the last one).
    void Add(std::int64_t startNs);
    // The frames that begin in log.
    void AddFrames(const std::vector<LoggedReport> &log);
    // The frames so far, over a window of seconds.
    Cadence Result(double seconds) const;

private:
    static constexpr std::int64_t kStepNs = 10'000;
    static constexpr std::size_t kSteps = 2000;
    std::int64_t m_periodNs;
    std::int64_t m_lastNs = 0;
    int m_frames = 0;
    int m_within = 0; // intervals within 1 ms of the period
    std::int64_t m_maxErrorNs = 0;
    std::vector<std::uint32_t> m_counts; // kSteps + 1: the last holds the longer ones
};

// starts: frame times (ns) over a window of seconds.
Cadence Measure(const std::vector<std::int64_t> &starts, double seconds,
                std::int64_t periodNs = 5'000'000);

} // namespace framelog

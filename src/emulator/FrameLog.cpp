/*
 * Finds where light frames begin in a model's log and measures how evenly they arrive against a
 * nominal period. CCadenceMeter turns each gap between starts into its distance from the period
 * and counts it in a fixed histogram of 10 µs steps plus one overflow bucket, keeping the largest
 * error and how many stayed within 1 ms. Result turns those counts into rates and a 99th
 * percentile. AddFrames streams a log into a meter; CollectFrameStarts followed by Measure does
 * the same through a vector of times.
 */
#include "emulator/FrameLog.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace framelog {

bool IsLightFrameStart(const std::vector<std::uint8_t> &b)
{
    // Only the piece at offset 0 of a light stream command counts, so the later pieces of the same
    // frame are not taken as new starts.
    if (b.size() >= 7 && b[0] == 0x04 && b[3] == 0x12)
        return b[5] == 0 && b[6] == 0;
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0x22 && b[2] == 0xAA;
}

namespace {

std::int64_t Nanoseconds(const LoggedReport &report)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(report.time.time_since_epoch())
        .count();
}

} // namespace

void CollectFrameStarts(const std::vector<LoggedReport> &log, std::vector<std::int64_t> &starts)
{
    for (const LoggedReport &report : log)
        if (IsLightFrameStart(report.bytes))
            starts.push_back(Nanoseconds(report));
}

CCadenceMeter::CCadenceMeter(std::int64_t periodNs) : m_periodNs(periodNs), m_counts(kSteps + 1) {}

void CCadenceMeter::Add(std::int64_t startNs)
{
    // The first frame only sets the reference time. With a 5 ms period, starts at 0 and 5.3 ms
    // give an error of 300000 ns: within 1 ms and counted in step 30.
    if (m_frames++ > 0) {
        const std::int64_t error = std::llabs(startNs - m_lastNs - m_periodNs);
        m_maxErrorNs = std::max(m_maxErrorNs, error);
        m_within += error <= 1'000'000 ? 1 : 0;
        // Errors of 20 ms or more all land in the last bucket, index kSteps.
        ++m_counts[std::min<std::size_t>(std::size_t(error / kStepNs), kSteps)];
    }
    m_lastNs = startNs;
}

void CCadenceMeter::AddFrames(const std::vector<LoggedReport> &log)
{
    for (const LoggedReport &report : log)
        if (IsLightFrameStart(report.bytes))
            Add(Nanoseconds(report));
}

Cadence CCadenceMeter::Result(double seconds) const
{
    Cadence c;
    c.frames = m_frames;
    // Rate counts frames, not intervals.
    c.framesPerSecond = seconds > 0 ? double(m_frames) / seconds : 0;
    if (m_frames < 2)
        return c;
    const std::uint64_t intervals = std::uint64_t(m_frames) - 1;
    c.within1msPercent = 100.0 * double(m_within) / double(intervals);
    // The error below which 99 % of the intervals stay (the 99th of 100,
    // counted from zero, as a sorted list would give it).
    const std::uint64_t rank = intervals * 99 / 100;
    std::uint64_t seen = 0;
    std::size_t step = 0;
    for (; step < kSteps; ++step) {
        seen += m_counts[step];
        // The first step whose running count passes the rank holds the percentile; if none does,
        // it lies in the overflow bucket and the longest error is given.
        if (seen > rank)
            break;
    }
    // Step 30 gives an upper edge of 310000 ns, 0.31 ms, capped by the longest error so it never
    // exceeds it.
    const std::int64_t upper = step < kSteps ? std::int64_t(step + 1) * kStepNs : m_maxErrorNs;
    c.p99ErrorMs = double(std::min(upper, m_maxErrorNs)) / 1e6;
    c.maxErrorMs = double(m_maxErrorNs) / 1e6;
    return c;
}

Cadence Measure(const std::vector<std::int64_t> &starts, double seconds, std::int64_t periodNs)
{
    CCadenceMeter meter(periodNs);
    for (const std::int64_t start : starts)
        meter.Add(start);
    return meter.Result(seconds);
}

} // namespace framelog

#include "lighting/LightingPacer.h"

#include <algorithm>

void CLightingPacer::Restart(std::uint32_t nowMs)
{
    m_tickMark = nowMs;
    m_passMark = nowMs;
}

CLightingPacer::Elapsed CLightingPacer::Take(std::uint32_t nowMs)
{
    Elapsed e;
    // Unsigned differences: the clock may wrap.
    const std::uint32_t sinceTick = nowMs - m_tickMark;
    const std::uint32_t ticks = sinceTick / m_msPerTick;
    m_tickMark += ticks * m_msPerTick;
    e.ticks = static_cast<int>(std::min<std::uint32_t>(ticks, kMaxPasses));
    const std::uint32_t sincePass = nowMs - m_passMark;
    m_passMark = nowMs;
    e.passes = static_cast<int>(std::clamp<std::uint32_t>(sincePass, 1, kMaxPasses));
    return e;
}

bool CLightingPacer::FrameDue(int ticks, int interval)
{
    m_counter = std::min(m_counter + ticks, 1 << 20);
    if (m_counter < interval)
        return false;
    // A wake that came a little after the frame was due keeps the ticks
    // beyond it, so effects keep their pace when the thread wakes at the
    // light stream's deadlines; a long stall starts the count afresh.
    m_counter = m_counter - interval < interval ? m_counter - interval : 0;
    return true;
}

int CLightingPacer::MsUntilFrame(int interval) const
{
    const int ticks = std::max(interval - m_counter, 1);
    return ticks * static_cast<int>(m_msPerTick);
}

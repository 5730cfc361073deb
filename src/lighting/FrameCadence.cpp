/*
 * Due moves the deadline one period on; a wake already past that restarts the count from now.
 */
#include "lighting/FrameCadence.h"

void CFrameCadence::Start(Clock::time_point now)
{
    m_next = now;
    m_running = true;
}

bool CFrameCadence::Due(Clock::time_point now)
{
    if (!m_running || now < m_next)
        return false;
    m_next += m_period;
    if (now >= m_next)
        m_next = now + m_period;
    return true;
}

/*
 * Runs one body at a time on a std::thread with manual-reset stop and finished events. The wrapper
 * sets finished once the body returns, which lets Start and Stop tell a finished thread from a
 * running one without blocking.
 */
#include "platform/WorkerThread.h"

#include "platform/Trace.h"

#include <pthread.h>
#include <sched.h>
#include <string>

void SetCurrentThreadName(const char *name)
{
    // Linux holds thread names to 15 bytes plus the terminator and refuses longer ones, hence the
    // cut.
    const std::string shortName = std::string(name).substr(0, 15);
    pthread_setname_np(pthread_self(), shortName.c_str());
}

bool RunCurrentThreadOnTime()
{
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

CWorkerThread::~CWorkerThread()
{
    // Joins with no time limit, so the destructor waits for as long as the body takes to return.
    m_stop.Set();
    if (m_thread.joinable())
        m_thread.join();
}

bool CWorkerThread::Start(void *owner, Body body)
{
    if (m_thread.joinable()) {
        if (!m_finished.IsSet())
            return false;
        m_thread.join();
    }
    // Both events are reset before the new thread exists, so a stop left set by an earlier Stop
    // does not end the new body at once.
    m_stop.ResetEvent();
    m_finished.ResetEvent();
    m_thread = std::thread([this, owner, body = std::move(body)] {
        ThreadParam param{owner, &m_stop};
        body(param);
        m_finished.Set();
    });
    return true;
}

bool CWorkerThread::Stop(int timeoutMs)
{
    m_stop.Set();
    if (!m_thread.joinable())
        return true;
    if (!m_finished.Wait(timeoutMs)) {
        Trace("worker thread did not stop within %d ms; leaving it to finish", timeoutMs);
        return false;
    }
    m_thread.join();
    return true;
}

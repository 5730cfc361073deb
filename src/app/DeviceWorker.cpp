/*
 * Runs one background thread that takes keyed jobs from the deque under m_lock and runs them one
 * at a time with the lock released. Queue appends a job or replaces one with the same key. Cancel
 * drops pending jobs, and Stop also sets m_stop, wakes Run and joins the thread, as the destructor
 * does.
 */
#include "app/DeviceWorker.h"

#include "platform/Trace.h"

#include <algorithm>

CDeviceWorker::CDeviceWorker(std::string name) : m_name(std::move(name))
{
    // m_thread is declared after every member Run touches, so they are all built before the thread
    // starts.
    m_thread = std::thread([this] { Run(); });
}

CDeviceWorker::~CDeviceWorker()
{
    Stop();
}

bool CDeviceWorker::Queue(unsigned key, Job job)
{
    std::lock_guard lock(m_lock);
    if (m_stopping)
        return false;
    auto same = std::find_if(m_jobs.begin(), m_jobs.end(),
                             [key](const auto &queued) { return queued.first == key; });
    if (same != m_jobs.end())
        same->second = std::move(job);
    else
        m_jobs.emplace_back(key, std::move(job));
    m_changed.notify_one();
    return true;
}

void CDeviceWorker::Cancel()
{
    std::lock_guard lock(m_lock);
    m_jobs.clear();
}

void CDeviceWorker::Stop()
{
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
        m_jobs.clear();
    }
    m_stop.Set();
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool CDeviceWorker::Idle() const
{
    std::lock_guard lock(m_lock);
    return m_jobs.empty() && !m_running;
}

void CDeviceWorker::Run()
{
    SetCurrentThreadName(("work-" + m_name).c_str());
    const ThreadParam param{this, &m_stop};
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping)
            break;
        Job job = std::move(m_jobs.front().second);
        m_jobs.pop_front();
        m_running = true;
        // The lock is released while the job runs, so Queue, Cancel and Idle do not wait on it;
        // m_running keeps Idle false meanwhile.
        lock.unlock();
        job(param);
        lock.lock();
        m_running = false;
    }
    Trace("%s worker stops", m_name.c_str());
}

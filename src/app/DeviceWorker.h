#pragma once

#include "platform/Event.h"
#include "platform/WorkerThread.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The worker of one device: the device work of its list entry's timers
// (first contact, read-back, status, presence) and of a link switch runs
// here, one job at a time in the order queued, so the UI thread never waits
// on the device. Results go back to the UI thread as messages or queued
// calls. The thread sleeps while it has nothing to do.
class CDeviceWorker
{
public:
    using Job = std::function<void(const ThreadParam &)>;

    explicit CDeviceWorker(std::string name);
    ~CDeviceWorker();
    CDeviceWorker(const CDeviceWorker &) = delete;
    CDeviceWorker &operator=(const CDeviceWorker &) = delete;

    // Queues job under key; a job queued under the same key and not started
    // yet is replaced (its place in the queue is kept), so a timer that
    // fires again while the device is slow does not pile up work. False
    // once stopped.
    bool Queue(unsigned key, Job job);
    // Drops every job not started yet.
    void Cancel();
    // Ends the thread once the running job (if any) has returned; jobs that
    // sleep watch the stop they are given.
    void Stop();
    // Nothing queued and nothing running.
    bool Idle() const;

private:
    void Run();

    const std::string m_name;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::pair<unsigned, Job>> m_jobs;
    bool m_running = false;
    bool m_stopping = false;
    CEvent m_stop{CEvent::Reset::Manual};
    std::thread m_thread;
};

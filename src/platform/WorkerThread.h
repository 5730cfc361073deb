#pragma once

#include "platform/Event.h"

#include <functional>
#include <thread>

// Names the calling thread (at most 15 characters are kept), so that tools
// that list a process's threads can tell them apart.
void SetCurrentThreadName(const char *name);

// For a thread that keeps a cadence and does little at each wake (a light
// stream): asks the scheduler to run it ahead of ordinary work, at the
// lowest real-time priority, so a busy machine does not make its frames
// late. False where the system does not allow it; the thread then keeps its
// ordinary priority.
bool RunCurrentThreadOnTime();

// What a worker thread receives: who started it and the manual-reset event
// that asks it to stop.
struct ThreadParam
{
    void *owner = nullptr;
    CEvent *stop = nullptr;

    // Sleeps up to ms milliseconds, waking at once when the stop is set.
    // True when the thread should stop.
    bool SleepOrStop(int ms) const { return stop->Wait(ms); }
    // Sleeps until deadline on the steady clock, waking at once when the
    // stop is set. True when the thread should stop.
    bool SleepUntilOrStop(std::chrono::steady_clock::time_point deadline) const
    {
        return stop->WaitUntil(deadline);
    }
    bool StopRequested() const { return stop->IsSet(); }
};

// A worker thread with its stop event. Stopping sets the event and waits for
// the thread to end; a thread is never killed, so every blocking call in its
// body must also watch the stop event (or be ended by closing what it waits
// on).
class CWorkerThread
{
public:
    using Body = std::function<void(const ThreadParam &)>;

    CWorkerThread() = default;
    CWorkerThread(const CWorkerThread &) = delete;
    CWorkerThread &operator=(const CWorkerThread &) = delete;
    ~CWorkerThread();

    // Starts body on a new thread. False when one is still running.
    bool Start(void *owner, Body body);

    // Sets the stop event and waits up to timeoutMs for the body to return.
    // True when the thread has ended (it is then joined). When it has not, the
    // thread is left to finish and false is returned; the destructor or the
    // next Stop joins it.
    bool Stop(int timeoutMs = 1000);

    bool Running() const { return m_thread.joinable() && !m_finished.IsSet(); }
    CEvent &StopEvent() { return m_stop; }

private:
    std::thread m_thread;
    CEvent m_stop{CEvent::Reset::Manual};
    CEvent m_finished{CEvent::Reset::Manual};
};

#pragma once

#include "platform/MainWindowPort.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// The main-window port without a window: a queue drained by whichever thread
// calls ProcessPending (that thread is "the UI thread"). Messages go to one
// handler; timers call their target.
class CMessageQueue : public IMainWindowPort
{
public:
    using Handler = std::function<LParam(unsigned msg, WParam wParam, LParam lParam)>;
    using Clock = std::chrono::steady_clock;

    explicit CMessageQueue(Handler handler = {});
    ~CMessageQueue() override;

    void SetHandler(Handler handler);

    void Post(unsigned msg, WParam wParam, LParam lParam) override;
    LParam Send(unsigned msg, WParam wParam, LParam lParam, CEvent *senderStop = nullptr) override;
    void SetTimer(ITimerTarget *target, unsigned id, unsigned ms) override;
    void KillTimer(ITimerTarget *target, unsigned id) override;

    // Handles every queued message and every due timer, waiting up to waitMs
    // for the first one when nothing is pending. Makes the calling thread the
    // UI thread. Returns how many messages and timers were handled.
    int ProcessPending(int waitMs = 0);

    // Keeps processing until done() is true or timeoutMs has passed. True
    // when done() became true.
    bool RunUntil(const std::function<bool()> &done, int timeoutMs);

    bool TimerArmed(ITimerTarget *target, unsigned id) const;

private:
    struct Pending
    {
        unsigned msg;
        WParam wParam;
        LParam lParam;
        std::shared_ptr<struct SendState> reply; // set for Send
    };

    bool OnUiThread() const;
    LParam Dispatch(unsigned msg, WParam wParam, LParam lParam);

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Pending> m_queue;
    std::map<std::pair<ITimerTarget *, unsigned>, Clock::time_point> m_timers;
    Handler m_handler;
    std::thread::id m_uiThread;
};

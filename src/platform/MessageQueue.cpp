/*
 * Carries messages and one-shot timers from any thread to whichever thread calls ProcessPending,
 * which then counts as the UI thread. Post and Send append to a mutex-guarded deque and wake the
 * condition variable. A Send from another thread also blocks on a SendState until ProcessPending
 * has dispatched the message and stored its result. Timers are deadlines keyed by target and id;
 * ProcessPending removes the due ones and calls their targets after releasing the lock.
 */
#include "platform/MessageQueue.h"

#include <vector>

// Shared by a blocked Send and the dispatching thread; the shared_ptr keeps it alive even after
// Send has returned on its stop event.
struct SendState
{
    CEvent done{CEvent::Reset::Manual};
    LParam result = 0;
};

namespace {
// How often a waiting Send looks at its sender's stop event.
constexpr int kStopCheckMs = 10;
} // namespace

CMessageQueue::CMessageQueue(Handler handler) : m_handler(std::move(handler)) {}

// Releases every sender still waiting on a queued Send; each of them gets the default result 0.
CMessageQueue::~CMessageQueue()
{
    std::lock_guard guard(m_lock);
    for (Pending &pending : m_queue)
        if (pending.reply)
            pending.reply->done.Set();
}

void CMessageQueue::SetHandler(Handler handler)
{
    std::lock_guard guard(m_lock);
    m_handler = std::move(handler);
}

void CMessageQueue::Post(unsigned msg, WParam wParam, LParam lParam)
{
    {
        std::lock_guard guard(m_lock);
        m_queue.push_back({msg, wParam, lParam, nullptr});
    }
    m_wake.notify_all();
}

LParam CMessageQueue::Send(unsigned msg, WParam wParam, LParam lParam, CEvent *senderStop)
{
    // Queuing here would wait on the very thread that must drain the queue. Before the first
    // ProcessPending no thread is the UI thread, so every Send is queued.
    if (OnUiThread())
        return Dispatch(msg, wParam, lParam);
    auto reply = std::make_shared<SendState>();
    {
        std::lock_guard guard(m_lock);
        m_queue.push_back({msg, wParam, lParam, reply});
    }
    m_wake.notify_all();
    // Polls every 10 ms so that a sender whose stop event is set returns 0. Its message stays
    // queued and is still dispatched.
    while (!reply->done.Wait(kStopCheckMs)) {
        if (senderStop != nullptr && senderStop->IsSet())
            return 0;
    }
    return reply->result;
}

void CMessageQueue::SetTimer(ITimerTarget *target, unsigned id, unsigned ms)
{
    {
        std::lock_guard guard(m_lock);
        m_timers[{target, id}] = Clock::now() + std::chrono::milliseconds(ms);
    }
    m_wake.notify_all();
}

void CMessageQueue::KillTimer(ITimerTarget *target, unsigned id)
{
    std::lock_guard guard(m_lock);
    m_timers.erase({target, id});
}

bool CMessageQueue::TimerArmed(ITimerTarget *target, unsigned id) const
{
    std::lock_guard guard(m_lock);
    return m_timers.count({target, id}) != 0;
}

bool CMessageQueue::OnUiThread() const
{
    std::lock_guard guard(m_lock);
    return m_uiThread == std::this_thread::get_id();
}

// The handler is copied under the lock and called outside it, so it may Post, SetTimer or
// SetHandler without deadlocking. An empty handler yields 0.
LParam CMessageQueue::Dispatch(unsigned msg, WParam wParam, LParam lParam)
{
    Handler handler;
    {
        std::lock_guard guard(m_lock);
        handler = m_handler;
    }
    return handler ? handler(msg, wParam, lParam) : 0;
}

int CMessageQueue::ProcessPending(int waitMs)
{
    std::deque<Pending> messages;
    std::vector<std::pair<ITimerTarget *, unsigned>> due;
    {
        std::unique_lock guard(m_lock);
        m_uiThread = std::this_thread::get_id();
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        const auto anythingDue = [this] {
            if (!m_queue.empty())
                return true;
            const auto now = Clock::now();
            for (const auto &timer : m_timers)
                if (timer.second <= now)
                    return true;
            return false;
        };
        // With waitMs 0 the deadline has already passed, so the loop breaks at once and only what
        // is pending is drained. Otherwise it sleeps until the deadline or the earliest timer,
        // whichever comes first, and rechecks after every wake.
        while (!anythingDue()) {
            auto until = deadline;
            for (const auto &timer : m_timers)
                until = std::min(until, timer.second);
            if (Clock::now() >= deadline)
                break;
            m_wake.wait_until(guard, until);
        }
        // Messages posted while these are dispatched go into the emptied queue and wait for the
        // next call.
        messages.swap(m_queue);
        const auto now = Clock::now();
        for (auto it = m_timers.begin(); it != m_timers.end();) {
            if (it->second <= now) {
                due.push_back(it->first);
                it = m_timers.erase(it); // one-shot: a handler re-arms to repeat
            } else {
                ++it;
            }
        }
    }
    for (Pending &pending : messages) {
        const LParam result = Dispatch(pending.msg, pending.wParam, pending.lParam);
        if (pending.reply) {
            pending.reply->result = result;
            pending.reply->done.Set();
        }
    }
    // Timers fire after this round's messages and outside the lock, so OnTimer may re-arm its own
    // timer.
    for (const auto &[target, id] : due)
        target->OnTimer(id);
    return static_cast<int>(messages.size() + due.size());
}

bool CMessageQueue::RunUntil(const std::function<bool()> &done, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return done();
        // Waits of at most 20 ms keep done() checked often: a timeoutMs of 50 gives waits of about
        // 20, 20 and 10 ms.
        ProcessPending(static_cast<int>(std::min<long long>(left, 20)));
    }
    return true;
}

/*
 * Tests the threading primitives. CWorkerThread runs a body on its own thread and hands it a
 * ThreadParam whose SleepOrStop and stop let Stop interrupt its waits. CEvent is a manual- or
 * auto-reset event. CMessageQueue dispatches posted and sent messages and one-shot timers on the
 * thread that processes it.
 */
#include "platform/MessageQueue.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono;
using Clock = steady_clock;

TEST(WorkerThread, StopsWithinMillisecondsEvenWhileWaiting)
{
    CWorkerThread thread;
    std::atomic<int> turns{0};
    int owner = 0;
    void *seenOwner = nullptr;
    // SleepOrStop returns true once a stop is requested, so a turn only counts after a full 10 000
    // ms wait without one.
    ASSERT_TRUE(thread.Start(&owner, [&](const ThreadParam &param) {
        seenOwner = param.owner;
        while (!param.SleepOrStop(10000)) // a long period: the stop must cut it short
            ++turns;
    }));
    // Lets the thread reach its wait, so the stop interrupts a sleep rather than arriving first.
    std::this_thread::sleep_for(milliseconds(20));
    const auto start = Clock::now();
    EXPECT_TRUE(thread.Stop(1000));
    EXPECT_LT(duration_cast<milliseconds>(Clock::now() - start).count(), 50);
    // No turns means the stop ended the 10 000 ms wait early.
    EXPECT_EQ(turns.load(), 0);
    EXPECT_EQ(seenOwner, &owner);
    EXPECT_FALSE(thread.Running());

    // The same object runs again after a stop.
    ASSERT_TRUE(thread.Start(&owner, [&](const ThreadParam &param) {
        while (!param.SleepOrStop(1))
            ++turns;
    }));
    // However late a loaded machine starts the thread.
    const auto deadline = Clock::now() + seconds(10);
    // Polls for up to ten seconds, so a slow start cannot leave the count at 0.
    while (turns.load() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(1));
    EXPECT_TRUE(thread.Stop());
    EXPECT_GT(turns.load(), 0);
}

TEST(WorkerThread, SlowBodyIsWaitedForNotKilled)
{
    CWorkerThread thread;
    std::atomic<bool> finished{false};
    CEvent release;
    thread.Start(nullptr, [&](const ThreadParam &) {
        release.Wait(); // ignores its stop on purpose
        finished = true;
    });
    // The body ignores its stop, so a 20 ms stop times out and returns false; finished stays false
    // because the thread is left running.
    EXPECT_FALSE(thread.Stop(20));
    EXPECT_FALSE(finished.load());
    release.Set();
    EXPECT_TRUE(thread.Stop(1000));
    EXPECT_TRUE(finished.load());
}

TEST(Event, AutoResetWakesOnceManualStays)
{
    CEvent manual(CEvent::Reset::Manual);
    CEvent automatic(CEvent::Reset::Auto);
    EXPECT_FALSE(manual.Wait(0));
    manual.Set();
    automatic.Set();
    // A manual event stays set, so repeated polls keep succeeding.
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(automatic.Wait(0));
    // The first successful wait resets the auto event, so the second poll fails.
    EXPECT_FALSE(automatic.Wait(0));
    const auto start = Clock::now();
    EXPECT_FALSE(automatic.Wait(30));
    // A failed wait lasts its whole timeout; 29 allows for rounding of the millisecond count.
    EXPECT_GE(duration_cast<milliseconds>(Clock::now() - start).count(), 29);
}

namespace {
struct CountingTarget : ITimerTarget
{
    std::vector<unsigned> fired;
    void OnTimer(unsigned id) override { fired.push_back(id); }
};
} // namespace

TEST(MessageQueue, PostSendAndOneShotTimers)
{
    std::vector<unsigned> handled;
    // The handler records each message and answers w + l, so each answer shows which arguments
    // arrived.
    CMessageQueue queue([&](unsigned msg, WParam w, LParam l) -> LParam {
        handled.push_back(msg);
        return static_cast<LParam>(w) + l;
    });
    queue.Post(0x0C12, 4, 0);
    queue.Post(0x0C13, 5, 0);
    EXPECT_EQ(queue.ProcessPending(), 2);
    EXPECT_EQ(handled, (std::vector<unsigned>{0x0C12, 0x0C13}));

    // Send from a worker waits for the UI thread's answer.
    LParam answer = 0;
    std::thread worker([&] { answer = queue.Send(0x0D00, 40, 2); });
    // The worker's Send blocks until this thread's RunUntil dispatches it; 40 + 2 gives 42.
    EXPECT_TRUE(queue.RunUntil([&] { return handled.size() == 3; }, 1000));
    worker.join();
    EXPECT_EQ(answer, 42);

    // On the UI thread, Send handles at once.
    EXPECT_EQ(queue.Send(1, 1, 1), 2);

    CountingTarget target;
    // 1000 falls due at 5 ms and 1001 at 10 ms; 1007 is killed first, so two firings are expected,
    // earliest first.
    queue.SetTimer(&target, 1001, 10);
    queue.SetTimer(&target, 1000, 5);
    queue.SetTimer(&target, 1007, 5);
    queue.KillTimer(&target, 1007);
    EXPECT_TRUE(queue.RunUntil([&] { return target.fired.size() == 2; }, 1000));
    // Another 30 ms of running shows that one-shot timers do not fire again.
    queue.RunUntil([] { return false; }, 30);
    EXPECT_EQ(target.fired, (std::vector<unsigned>{1000, 1001})); // each once
    EXPECT_FALSE(queue.TimerArmed(&target, 1001));
}

TEST(MessageQueue, SendReturnsEarlyWhenTheSenderIsStopped)
{
    CMessageQueue queue([](unsigned, WParam, LParam) -> LParam { return 7; });
    // This thread becomes the UI thread and never processes again, so a Send from the worker gets
    // no answer.
    queue.ProcessPending(); // this thread is the UI thread, and it is busy
    CWorkerThread thread;
    std::atomic<LParam> answer{-1};
    // With param.stop, the worker's Stop ends the wait, and Send returns 0 instead of the
    // handler's 7.
    thread.Start(nullptr, [&](const ThreadParam &param) { answer = queue.Send(5, 0, 0, param.stop); });
    std::this_thread::sleep_for(milliseconds(20));
    const auto start = Clock::now();
    EXPECT_TRUE(thread.Stop(1000));
    EXPECT_LT(duration_cast<milliseconds>(Clock::now() - start).count(), 100);
    EXPECT_EQ(answer.load(), 0);
}

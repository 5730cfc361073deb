// The device worker: jobs in order, one job per key while it waits, dropped
// on cancel, and a stop that a sleeping job does not hold up.
#include "app/DeviceWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

// Blocks the worker until released.
struct Gate
{
    CEvent entered{CEvent::Reset::Manual};
    CEvent release{CEvent::Reset::Manual};
    CDeviceWorker::Job Job()
    {
        return [this](const ThreadParam &) {
            entered.Set();
            release.Wait(5000);
        };
    }
};

struct Log
{
    std::mutex lock;
    std::vector<int> done;
    CDeviceWorker::Job Job(int n)
    {
        return [this, n](const ThreadParam &) {
            std::lock_guard guard(lock);
            done.push_back(n);
        };
    }
    std::vector<int> Done()
    {
        std::lock_guard guard(lock);
        return done;
    }
};

bool WaitIdle(const CDeviceWorker &worker)
{
    for (int i = 0; i < 500 && !worker.Idle(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return worker.Idle();
}

} // namespace

TEST(DeviceWorker, RunsInOrderAndKeepsOneJobPerKeyWhileBusy)
{
    CDeviceWorker worker("test");
    Gate gate;
    Log log;
    worker.Queue(1, gate.Job());
    ASSERT_TRUE(gate.entered.Wait(2000));
    // A timer that fires again while the device is slow: the later job
    // replaces the queued one in its place.
    worker.Queue(1005, log.Job(1));
    worker.Queue(1002, log.Job(2));
    worker.Queue(1005, log.Job(3));
    EXPECT_FALSE(worker.Idle());
    gate.release.Set();
    ASSERT_TRUE(WaitIdle(worker));
    EXPECT_EQ(log.Done(), (std::vector<int>{3, 2}));
}

TEST(DeviceWorker, CancelDropsWhatHasNotStarted)
{
    CDeviceWorker worker("test");
    Gate gate;
    Log log;
    worker.Queue(1, gate.Job());
    ASSERT_TRUE(gate.entered.Wait(2000));
    worker.Queue(2, log.Job(2));
    worker.Cancel();
    gate.release.Set();
    ASSERT_TRUE(WaitIdle(worker));
    EXPECT_TRUE(log.Done().empty());
    worker.Queue(3, log.Job(3));
    ASSERT_TRUE(WaitIdle(worker));
    EXPECT_EQ(log.Done(), (std::vector<int>{3}));
}

TEST(DeviceWorker, StopEndsAJobThatSleepsOnItsStop)
{
    CDeviceWorker worker("test");
    std::atomic<bool> sleeping{false}, stopped{false};
    worker.Queue(1, [&](const ThreadParam &param) {
        sleeping = true;
        stopped = param.SleepOrStop(60000);
    });
    while (!sleeping)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker.Stop(); // returns only once the job has returned
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(worker.Queue(2, [](const ThreadParam &) {}));
}

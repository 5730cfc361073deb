/*
 * Checks that reopening a notification channel while its listener's handler is still running fails
 * and leaves the channel closed, and that a later reopen succeeds once the handler has returned.
 * The test installs an emulator's back-end as the global HID back-end and finds the mouse's
 * usage-page 0x0C collection. It then blocks the first handler on an event, so the second Open
 * meets a listener that is still busy.
 */
#include "device/NotificationChannel.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Returns the first path on the model's cable interface whose collection reports usage page 0x0C.
// If no path matches it returns an empty string, which the test treats as a failed setup.
std::string ConsumerPath(CEmulator &emulator, const CDeviceModel &model)
{
    const int id = emulator.CableInterfaceId(model);
    for (const std::string &path : emulator.Backend().Paths(id)) {
        HidInterfaceInfo info;
        if (emulator.Backend().Describe(path, info) && info.collection.caps.usagePage == 0x0C)
            return path;
    }
    return {};
}

} // namespace

// A listener whose handler is still busy cannot be replaced: reopening the
// channel says so instead of reporting a listener that does not run, and
// succeeds once the handler has returned.
TEST(NotificationChannel, AReopenThatCannotRestartTheListenerFails)
{
    auto emulator = std::make_shared<CEmulator>();
    SetHidBackend(emulator->SharedBackend());
    CDeviceModel &mouse = emulator->AddMouse();
    const std::string path = ConsumerPath(*emulator, mouse);
    ASSERT_FALSE(path.empty());

    CEvent entered;
    CEvent release;
    std::atomic<int> codes{0};
    {
        CNotificationChannel channel("test listener");
        ASSERT_TRUE(channel.Open(path, [&](std::uint16_t) {
            ++codes;
            entered.Set();
            // Holds the listener thread inside the handler until release is set, so the reopen
            // below meets a handler that has not returned. The 5 s bound keeps a broken test from
            // hanging.
            release.Wait(5000);
        }));
        mouse.SendNotification(0x0401);
        ASSERT_TRUE(entered.Wait(3000));

        EXPECT_FALSE(channel.Open(path, [](std::uint16_t) {}));
        EXPECT_FALSE(channel.IsOpen());

        release.Set();
        std::atomic<int> after{0};
        // Release was set just before this call, letting the blocked handler return. That is what
        // allows this Open to start a new listener.
        ASSERT_TRUE(channel.Open(path, [&](std::uint16_t) { ++after; }));
        EXPECT_TRUE(channel.IsOpen());
        mouse.SendNotification(0x0401);
        // Polls for about 3 s (300 × 10 ms) for the new handler to run. Codes staying at 1 shows
        // the old handler saw only the first notification.
        for (int i = 0; i < 300 && after == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(after, 1);
        EXPECT_EQ(codes, 1);
    }
    mouse.StopActivity();
    SetHidBackend(nullptr);
}

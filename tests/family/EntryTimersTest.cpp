/*
 * Checks CEntryTimers::Fire against a table of device states. Each row sets a timer code, link
 * mode, open state, peer presence, power layout and entry visibility. It then compares the timers
 * returned for re-arming, the operations the device ran in order, and the entry's visibility
 * afterwards. A second test drives the retry count of timer 1001 while the wireless peer is
 * absent.
 */
#include "family/EntryTimers.h"
#include "family/DeviceFakes.h"

#include <gtest/gtest.h>

namespace {

struct TimerCase
{
    const char *name;
    bool wireless, open, present, powerLayout, entryVisible;
    unsigned timer;
    std::vector<std::string> calls;
    // Compared with ==, so both the order and the values of the expected arms matter.
    std::vector<TimerArm> armed;
    bool entryVisibleAfter;
};

} // namespace

TEST(EntryTimers, WhatEachTimerDoesAndRearms)
{
    // For example, "1001 wireless absent" queries presence only, arms {1001, 3000} and hides the
    // entry. "1001 wireless present" queries presence, runs OnDeviceOpened, arms {1005, 50} and
    // {1007, 2000}, and shows the entry.
    const std::vector<TimerCase> cases = {
        {"1001 wired mouse", false, true, true, true, true, 1001, {"opened"}, {{1005, 50}}, true},
        {"1001 wired keyboard", false, true, true, false, true, 1001, {"opened"}, {}, true},
        {"1001 wireless present",
         true,
         true,
         true,
         true,
         false,
         1001,
         {"presence", "opened"},
         {{1005, 50}, {1007, 2000}},
         true},
        {"1001 wireless absent",
         true,
         true,
         false,
         true,
         true,
         1001,
         {"presence"},
         {{1001, 3000}},
         false},
        {"1002", false, true, true, true, true, 1002, {"settings"}, {}, true},
        {"1005", false, true, true, true, true, 1005, {"power"}, {{1005, 5000}}, true},
        {"1005 no battery display", false, true, true, false, true, 1005, {"power"}, {}, true},
        {"1007 back",
         true,
         true,
         true,
         true,
         false,
         1007,
         {"presence", "power"},
         {{1007, 3000}},
         true},
        {"1007 still there",
         true,
         true,
         true,
         true,
         true,
         1007,
         {"presence"},
         {{1007, 3000}},
         true},
        {"1007 gone", true, true, false, true, true, 1007, {"presence"}, {{1007, 3000}}, false},
        {"1007 closed", true, false, false, true, true, 1007, {"presence"}, {}, false},
        {"1007 wired", false, true, true, true, true, 1007, {}, {}, true},
    };
    for (const TimerCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh device, entry and timers, so no retry count or call log carries
        // over between rows.
        CTestDevice device(kTypeMouse);
        device.SetPowerLayout(c.powerLayout ? 1 : 0, -1);
        // Link mode 2 is used for wireless rows and 1 for wired ones.
        device.Link().SetLinkMode(c.wireless ? 2 : 1);
        device.Link().SetOpen(c.open);
        device.peerPresent = c.present;
        CRecordingEntry entry;
        entry.visible = c.entryVisible;
        device.BindEntry(&entry);
        CEntryTimers timers;
        EXPECT_EQ(timers.Fire(c.timer, device), c.armed);
        EXPECT_EQ(device.calls, c.calls);
        EXPECT_EQ(entry.visible, c.entryVisibleAfter);
    }
}

TEST(EntryTimers, RetryCounterWraps)
{
    CTestDevice device(kTypeMouse);
    CRecordingEntry entry;
    device.BindEntry(&entry);
    CEntryTimers timers;
    device.Link().SetLinkMode(2);
    device.Link().SetOpen(true);
    device.peerPresent = false;
    // Twenty fires with the peer absent count the retries from 1 up to 20; the twenty-first sets
    // the count back to 0.
    for (int i = 1; i <= 20; ++i) {
        timers.Fire(1001, device);
        EXPECT_EQ(timers.Retries(), i);
    }
    timers.Fire(1001, device);
    EXPECT_EQ(timers.Retries(), 0); // wraps after 20
    timers.Fire(1001, device);
    // After one more absent fire, a fire with the peer present leaves the count at 0.
    device.peerPresent = true;
    timers.Fire(1001, device);
    EXPECT_EQ(timers.Retries(), 0);
    // Adding or removing an entry in EntryTimerTable breaks this count.
    EXPECT_EQ(EntryTimerTable().size(), 6u);
}

// The light stream's deadlines: start + n × period whatever the sending
// took, and a fresh start after a stall instead of a burst.
#include "lighting/FrameCadence.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FrameCadence, DeadlinesFollowTheScheduleNotTheLastFrame)
{
    using ms = std::chrono::microseconds;
    const auto t0 = CFrameCadence::Clock::time_point{} + std::chrono::seconds(100);
    CFrameCadence cadence(std::chrono::milliseconds(5));
    EXPECT_FALSE(cadence.Due(t0));
    cadence.Start(t0);
    struct Wake
    {
        int atUs;
        bool due;
        int nextUs; // the next deadline after this wake
    };
    const std::vector<Wake> wakes = {
        {0, true, 5000},                             // the first frame at once
        {4900, false, 5000},                         // early wake: not yet
        {5600, true, 10000},                         // 0.6 ms late: the next stays on the grid
        {10100, true, 15000},  {22000, true, 27000}, // over a period late: counted again from here
        {26000, false, 27000}, {27000, true, 32000},
    };
    for (const Wake &w : wakes) {
        SCOPED_TRACE(w.atUs);
        EXPECT_EQ(cadence.Due(t0 + ms(w.atUs)), w.due);
        EXPECT_EQ(cadence.Next(), t0 + ms(w.nextUs));
    }
    cadence.Stop();
    EXPECT_FALSE(cadence.Due(t0 + ms(40000)));
}

#include "device/DeviceLink.h"
#include "device/LinkRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// The light stream against long command transfers on one link, and both
// hammered from two threads. Run this file under ThreadSanitizer after
// changing the link's locking.

namespace {

using Family = CLinkRig::Family;
using Connection = CLinkRig::Connection;
using namespace std::chrono_literals;

std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = std::uint8_t(seed + 7 * i);
    return bytes;
}

// Offsets of the light-stream pieces the device received, in order.
std::vector<int> LightOffsets(const CLinkRig &rig)
{
    std::vector<int> offsets;
    for (const LoggedReport &r : rig.DeviceFrames()) {
        if (r.bytes.size() == 64 && r.bytes[3] == cmd::kLightStream)
            offsets.push_back(r.bytes[5] | r.bytes[6] << 8);
    }
    return offsets;
}

} // namespace

TEST(LinkConcurrency, LightStreamDropsPiecesWhileAnotherExchangeIsOnTheWire)
{
    CLinkRig rig(Family::Keyboard, Connection::Cable);
    ASSERT_TRUE(rig.Open());
    CDeviceLink &link = rig.Link();
    const std::vector<std::uint8_t> frame = Pattern(510, 1); // 170 zones: ten pieces

    // While the begin frame is on the wire, a light frame from another thread
    // gives up every piece at once instead of waiting for the link.
    int streamResult = -999;
    rig.SetWriteHook([&](std::span<const std::uint8_t> report) {
        if (report[3] == cmd::kBegin)
            std::thread([&] { streamResult = link.LightStream(frame); }).join();
    });
    ASSERT_EQ(link.Begin(), kLinkOk);
    EXPECT_EQ(streamResult, kLinkOk); // dropped pieces count as sent
    EXPECT_TRUE(LightOffsets(rig).empty());
    rig.SetWriteHook(nullptr);

    // On a free link the whole frame goes out.
    EXPECT_EQ(link.LightStream(frame), kLinkOk);
    std::vector<int> expected;
    for (int offset = 0; offset < 510; offset += 56)
        expected.push_back(offset);
    EXPECT_EQ(LightOffsets(rig), expected);
    const std::vector<std::uint8_t> shown = rig.Device().Memory(MemoryArea::LightFrame);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), shown.begin()));

    // Nothing is streamed through the receiver.
    link.SetLinkMode(CDeviceLink::kModeWireless);
    rig.ClearLogs();
    EXPECT_EQ(link.LightStream(frame), kLinkNoAnswer);
    EXPECT_TRUE(LightOffsets(rig).empty());
}

TEST(LinkConcurrency, LightStreamKeepsGoingDuringALongKeyTableTransfer)
{
    CLinkRig rig(Family::Keyboard, Connection::Cable);
    ASSERT_TRUE(rig.Open());
    CDeviceLink &link = rig.Link();
    // Every command frame takes a little while on the wire, as on a real bus.
    rig.SetWriteHook([](std::span<const std::uint8_t> report) {
        if (report[3] != cmd::kLightStream)
            std::this_thread::sleep_for(1ms);
    });

    const std::vector<std::uint8_t> table = Pattern(512, 3);
    std::atomic<bool> done{false};
    int tableResult = kLinkOk;
    std::thread writer([&] {
        for (int i = 0; i < 8 && tableResult == kLinkOk; ++i) {
            tableResult = link.Begin();
            if (tableResult == kLinkOk)
                tableResult = link.WriteKeyTable(table, 0);
            if (tableResult == kLinkOk)
                tableResult = link.End();
        }
        done = true;
    });
    const std::vector<std::uint8_t> frame = Pattern(510, 9);
    int frames = 0;
    while (!done) {
        ASSERT_EQ(link.LightStream(frame), kLinkOk);
        ++frames;
    }
    writer.join();
    EXPECT_EQ(tableResult, kLinkOk);
    EXPECT_EQ(rig.Device().Memory(MemoryArea::KeyTable), table);

    // Some pieces were given up, and pieces after a given-up one still went
    // out in the same frame.
    const std::vector<int> offsets = LightOffsets(rig);
    EXPECT_LT(offsets.size(), std::size_t(frames) * 10);
    bool laterPieceAfterDrop = false;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const int before = i == 0 ? -1 : offsets[i - 1];
        if (offsets[i] > 0 && before != offsets[i] - 56)
            laterPieceAfterDrop = true;
    }
    EXPECT_TRUE(laterPieceAfterDrop) << frames << " frames, " << offsets.size() << " pieces";
}

TEST(LinkConcurrency, TwoThreadsHammeringOneLink)
{
    CLinkRig rig(Family::Keyboard, Connection::Cable);
    ASSERT_TRUE(rig.Open());
    CDeviceLink &link = rig.Link();
    const std::vector<std::uint8_t> info = rig.Device().Memory(MemoryArea::Information);
    const std::vector<std::uint8_t> status = rig.Device().Memory(MemoryArea::Status);
    // Both threads go on until each has done its rounds, so they overlap for
    // the whole run however loaded the machine is; the deadline only ends a
    // hung run.
    const auto until = std::chrono::steady_clock::now() + 60s;
    std::atomic<int> commandFailures{0}, commandRounds{0}, lightFailures{0}, lightRounds{0};
    const auto going = [&] {
        return std::chrono::steady_clock::now() < until && (commandRounds < 40 || lightRounds < 40);
    };
    // Thread one: transactions whose answers are checked against what the
    // device holds.
    std::thread commands([&] {
        std::vector<std::uint8_t> buffer(512);
        for (std::uint8_t seed = 0; going(); ++seed) {
            const std::vector<std::uint8_t> settings = Pattern(26, seed);
            bool ok = link.Begin() == kLinkOk && link.WriteParams(settings, 26) == kLinkOk &&
                      link.End() == kLinkOk;
            buffer.assign(26, 0);
            ok = ok && link.ReadParams(buffer, 26) == kLinkOk && buffer == settings;
            buffer.assign(34, 0);
            ok = ok && link.ReadInfo(buffer) == kLinkOk && buffer == info;
            buffer.assign(6, 0);
            ok = ok && link.ReadStatus(buffer, 0) == kLinkOk && buffer == status;
            if (!ok)
                ++commandFailures;
            ++commandRounds;
        }
    });
    // Thread two: the light stream and colour groups, as a lighting thread
    // does.
    std::thread light([&] {
        std::vector<std::uint8_t> back(378);
        for (std::uint8_t seed = 0; going(); ++seed) {
            const std::vector<std::uint8_t> colours = Pattern(378, seed);
            bool ok = link.LightStream(Pattern(510, seed)) == kLinkOk;
            ok = ok && link.WriteColourGroup(colours, seed % 10, 512) == kLinkOk;
            ok = ok && link.ReadColourGroup(back, seed % 10, 512) == kLinkOk && back == colours;
            if (!ok)
                ++lightFailures;
            ++lightRounds;
        }
    });
    commands.join();
    light.join();
    EXPECT_EQ(commandFailures, 0) << commandRounds << " rounds";
    EXPECT_EQ(lightFailures, 0) << lightRounds << " rounds";
    EXPECT_GE(commandRounds, 40);
    EXPECT_GE(lightRounds, 40);
    EXPECT_FALSE(link.IsBusy());
}

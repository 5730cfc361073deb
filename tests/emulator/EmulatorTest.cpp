/*
 * Exercises the emulator end to end through its emulated HID back-end. It covers which collections
 * and paths each device exposes, command frames and notifications travelling over opened channels,
 * and wireless sleep with cable and receiver hot-plugging. It also covers an unplug fault in the
 * middle of a transfer and saving and loading device state as JSON. PathWith picks a collection
 * path by a marker in it, and Exchange sends one frame and reads one answer over a channel. The
 * cadence-meter test at the end feeds synthetic time stamps and compares the meter's figures with
 * worked values.
 */
#include "FrameHelpers.h"
#include "support/TempDir.h"

#include "device/EmulatedHidBackend.h"
#include "device/HidDevice.h"
#include "emulator/Emulator.h"
#include "emulator/FrameLog.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

// Returns the first path of the interface that contains marker, or an empty string when none does.
// An empty marker takes the first path, which the headset's single collection needs.
std::string PathWith(const CEmulator &emulator, int interfaceId, const std::string &marker)
{
    for (const std::string &path : emulator.SharedBackend()->Paths(interfaceId)) {
        if (marker.empty() || path.find(marker) != std::string::npos)
            return path;
    }
    return {};
}

struct Exchange
{
    CHidDevice channel;
    // Opens the path on construction. A failed open is only a non-fatal expectation, so the test
    // goes on and later Send calls come back empty.
    explicit Exchange(const CEmulator &emulator, const std::string &path)
        : channel(emulator.SharedBackend())
    {
        EXPECT_TRUE(channel.Open(path, true, true, true, false)) << path;
    }
    // Writes one report and then reads one answer, each with a 1000 ms timeout. Any result other
    // than 1 from either call gives an empty vector, which tests use to detect a device that has
    // gone. The answer is cut down to the byte count actually read.
    std::vector<std::uint8_t> Send(const std::vector<std::uint8_t> &frame)
    {
        std::size_t count = 0;
        if (channel.WriteReport(frame.data(), frame.size(), count, 1000) != 1)
            return {};
        std::vector<std::uint8_t> answer(64);
        if (channel.ReadReport(answer.data(), answer.size(), count, 1000) != 1)
            return {};
        answer.resize(count);
        return answer;
    }
};

TEST(Emulator, DevicesPresentTheirCollections)
{
    CEmulator emulator;
    CMouseModel &mouse = emulator.AddMouse();
    CHeadsetModel &headset = emulator.AddHeadset();

    // A cabled mouse exposes four collection paths. Index 3 is the vendor collection, with marker
    // &col04 and 64-byte reports, and index 2 is the usage-page 0x0C collection.
    auto mousePaths = emulator.SharedBackend()->Paths(emulator.CableInterfaceId(mouse));
    ASSERT_EQ(mousePaths.size(), 4u);
    HidInterfaceInfo info;
    ASSERT_TRUE(emulator.Backend().Describe(mousePaths[3], info));
    EXPECT_NE(mousePaths[3].find("vid_320f&pid_7c1f&mi_01&col04"), std::string::npos);
    EXPECT_EQ(info.collection.caps.usagePage, 0xFF1C);
    EXPECT_EQ(info.collection.caps.usage, 0x92);
    EXPECT_EQ(info.collection.caps.inputReportByteLength, 64);
    EXPECT_EQ(info.collection.caps.outputReportByteLength, 64);
    // The interface's version attribute comes from the model's identity.
    EXPECT_EQ(info.attributes.versionNumber, mouse.Identity().version);
    ASSERT_TRUE(emulator.Backend().Describe(mousePaths[2], info));
    EXPECT_EQ(info.collection.caps.usagePage, 0x0C);
    EXPECT_EQ(info.collection.caps.usage, 0x01);

    auto headsetPaths = emulator.SharedBackend()->Paths(emulator.CableInterfaceId(headset));
    // The headset has a single collection, so its path carries no &col marker. That collection
    // lists report ids 0x01, 0x04 and 0xFF.
    ASSERT_EQ(headsetPaths.size(), 1u);
    EXPECT_EQ(headsetPaths[0].find("&col"), std::string::npos);
    EXPECT_NE(headsetPaths[0].find("vid_0c76&pid_1630&mi_03"), std::string::npos);
    ASSERT_TRUE(emulator.Backend().Describe(headsetPaths[0], info));
    EXPECT_EQ(info.collection.caps.usagePage, 0x0C);
    EXPECT_EQ(info.collection.reportIds, (std::vector<std::uint8_t>{0x01, 0x04, 0xFF}));
}

TEST(Emulator, FramesAndNotificationsTravelThroughHidChannels)
{
    CEmulator emulator;
    CKeyboardModel &keyboard = emulator.AddKeyboard();
    int id = emulator.CableInterfaceId(keyboard);
    Exchange vendor(emulator, PathWith(emulator, id, "&col04"));
    // The answer echoes the command code at byte 3, and its payload starts at byte 8. Byte 8+5 is
    // therefore offset 5 of the information block, which holds the key-slot count.
    auto answer = vendor.Send(RawFrame(0x03, 34));
    ASSERT_EQ(answer.size(), 64u);
    EXPECT_EQ(answer[3], 0x03);
    EXPECT_EQ(answer[8 + 5], CKeyboardModel::kKeySlots);

    CHidDevice consumer(emulator.SharedBackend());
    ASSERT_TRUE(consumer.Open(PathWith(emulator, id, "&col03"), true, false, true, false));
    // Three events must arrive on &col03 in this order: a setting change, a key press and an
    // explicit notification. Each is read back by its first usage. For example, the key press
    // yields a report {0x03, 0x07, 0x05}, and FirstInputUsage reads bytes 1 and 2 low-first as
    // 0x0507.
    keyboard.ChangeSettingOnDevice(2, 1);
    keyboard.PressKey(7);
    keyboard.SendNotification(0x8300); // bit 15 set: record 3
    std::vector<std::uint8_t> report(64);
    std::size_t count = 0;
    ASSERT_EQ(consumer.ReadReport(report.data(), report.size(), count, 1000), 1);
    EXPECT_EQ(consumer.FirstInputUsage(report.data(), count), 0x0401u);
    ASSERT_EQ(consumer.ReadReport(report.data(), report.size(), count, 1000), 1);
    EXPECT_EQ(consumer.FirstInputUsage(report.data(), count), 0x0507u);
    ASSERT_EQ(consumer.ReadReport(report.data(), report.size(), count, 1000), 1);
    EXPECT_EQ(consumer.FirstInputUsage(report.data(), count), 0x8300u);
    // The notification is not delivered on the vendor collection.
    std::vector<std::uint8_t> none(64);
    // A 50 ms read on the vendor channel must time out with 0. This shows the events went only to
    // the consumer collection.
    EXPECT_EQ(vendor.channel.ReadReport(none.data(), none.size(), count, 50), 0);
}

TEST(Emulator, HeadsetTakesFramesAndLightReportsOnOneCollection)
{
    CEmulator emulator;
    CHeadsetModel &headset = emulator.AddHeadset();
    Exchange channel(emulator, PathWith(emulator, emulator.CableInterfaceId(headset), ""));
    // Command 0x1A with length 6 reads the status, and byte 8 is the charge: 100 for the cabled
    // headset.
    auto status = channel.Send(RawFrame(0x1A, 6));
    ASSERT_EQ(status.size(), 64u);
    EXPECT_EQ(status[3], 0x1A);
    EXPECT_EQ(status[8], 100);

    // A 17-byte light report under report id 0xFF. Byte 1 picks the group later passed to
    // LightColours, byte 2 the channel and LED range, and the values start at byte 4. The check
    // reads LED 0, channel index 2.
    std::vector<std::uint8_t> light(17, 0);
    light[0] = 0xFF;
    light[1] = 0x44;
    light[2] = 0xAC; // blue, LEDs 0-6
    light[4] = 247;
    std::size_t count = 0;
    ASSERT_EQ(channel.channel.WriteReport(light.data(), light.size(), count, 1000), 1);
    EXPECT_EQ(headset.LightColours(0x44)[0][2], 247);

    // A setting changed on the headset comes back as a 0x0401 input on the same collection that
    // took the frames.
    headset.ChangeSettingOnDevice(2, 0);
    std::vector<std::uint8_t> report(64);
    ASSERT_EQ(channel.channel.ReadReport(report.data(), report.size(), count, 1000), 1);
    EXPECT_EQ(channel.channel.FirstInputUsage(report.data(), count), 0x0401u);
}

TEST(Emulator, WirelessDeviceSleepsCableAndHotPlug)
{
    CEmulator emulator;
    CMouseModel &mouse = emulator.AddMouse(true);
    // A wireless mouse has no cable interface (-1) and is reached through its receiver's
    // interface. The vendor path of that interface must carry pid_7c20.
    EXPECT_EQ(emulator.CableInterfaceId(mouse), -1);
    int receiverId = emulator.ReceiverInterfaceId(mouse);
    ASSERT_GE(receiverId, 0);
    std::string path = PathWith(emulator, receiverId, "&col04");
    EXPECT_NE(path.find("pid_7c20"), std::string::npos);
    {
        Exchange radio(emulator, path);
        // The receiver answers 0xAA itself, with byte 8 at 0xFF while the mouse is awake. While
        // the mouse sleeps, a forwarded 0x03 comes back with code 0xAA instead of its own.
        EXPECT_EQ(radio.Send(RawFrame(0xAA)).at(8), 0xFF);
        mouse.SetAsleep(true);
        EXPECT_EQ(radio.Send(RawFrame(0x03, 24)).at(3), 0xAA);
        mouse.SetAsleep(false);
        EXPECT_EQ(radio.Send(RawFrame(0x03, 24)).at(3), 0x03);
    }

    // PlugCable with true adds a cable interface, and status byte 1 then reads Charging. PlugCable
    // with false removes the interface again.
    emulator.PlugCable(mouse, true);
    EXPECT_GE(emulator.CableInterfaceId(mouse), 0);
    EXPECT_EQ(mouse.Memory(MemoryArea::Status)[1], static_cast<std::uint8_t>(PowerState::Charging));
    emulator.PlugCable(mouse, false);
    EXPECT_EQ(emulator.CableInterfaceId(mouse), -1);

    // Unplug removes every path of the receiver's interface. After Replug the device is present
    // again, still without a cable interface.
    emulator.Unplug(mouse);
    EXPECT_FALSE(emulator.IsPlugged(mouse));
    EXPECT_TRUE(emulator.SharedBackend()->Paths(receiverId).empty());
    emulator.Replug(mouse);
    EXPECT_TRUE(emulator.IsPlugged(mouse));
    EXPECT_EQ(emulator.CableInterfaceId(mouse), -1); // the cable stays out
}

TEST(Emulator, UnplugFaultPullsTheDeviceMidTransfer)
{
    CEmulator emulator;
    CMousePadModel &pad = emulator.AddMousePad();
    Exchange vendor(emulator, PathWith(emulator, emulator.CableInterfaceId(pad), "&col04"));
    // The pad drops out after two frames. The begin (0x01) and the first 0x06 piece are answered,
    // while the second piece gets no answer and its bytes never land.
    pad.UnplugAfterFrames(2);
    EXPECT_FALSE(vendor.Send(RawFrame(0x01)).empty());
    EXPECT_FALSE(vendor.Send(RawFrame(0x06, 2, 0, {0, 7})).empty());
    EXPECT_TRUE(vendor.Send(RawFrame(0x06, 2, 2, {9, 9})).empty());
    // The device may still count as plugged right after the failed send, so this polls up to 1 s
    // (200 × 5 ms) for IsPlugged to turn false.
    for (int i = 0; i < 200 && emulator.IsPlugged(pad); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(emulator.IsPlugged(pad));
    EXPECT_EQ(pad.Record(0)[1], 7);
    EXPECT_NE(pad.Record(0)[2], 9);
    EXPECT_FALSE(pad.InTransaction()); // power lost with the cable
}

TEST(Emulator, StateRoundTripsThroughJsonFile)
{
    TempDir dir;
    {
        CEmulator emulator;
        CMouseModel &mouse = emulator.AddMouse();
        emulator.AddKeyboard(true);
        std::vector<std::uint8_t> bytes = {0x70, 0x02, 0x00};
        // Key-table offset 9 and a charge of 42 are the values the second emulator must show after
        // loading.
        mouse.SetMemory(MemoryArea::KeyTable, 9, bytes);
        mouse.SetBattery(42, PowerState::Battery);
        ASSERT_TRUE(emulator.SaveStateFile(dir / "state.json"));
    }
    CEmulator emulator;
    CMouseModel &mouse = emulator.AddMouse();
    CKeyboardModel &keyboard = emulator.AddKeyboard();
    CMousePadModel &pad = emulator.AddMousePad(); // not in the file: factory state
    auto padBefore = pad.Memory(MemoryArea::Settings);
    ASSERT_TRUE(emulator.LoadStateFile(dir / "state.json"));
    EXPECT_EQ(mouse.Memory(MemoryArea::KeyTable)[9], 0x70);
    EXPECT_EQ(mouse.Memory(MemoryArea::Status)[0], 42);
    EXPECT_EQ(keyboard.Memory(MemoryArea::Status)[0], 90); // saved from the wireless one
    EXPECT_EQ(pad.Memory(MemoryArea::Settings), padBefore);

    // Malformed entries are refused whole.
    Json::Value state = emulator.SaveState();
    // Each malformed state below is rebuilt from a fresh SaveState. Only the charge is checked
    // after the failed load: it stays 42, so nothing from this state was applied.
    state["devices"]["mouse"]["memory"]["status"] = "00";
    state["devices"]["keyboard"]["memory"]["key_table"] = std::string(2 * 513, '0'); // too long
    EXPECT_FALSE(emulator.LoadState(state));
    EXPECT_EQ(mouse.Memory(MemoryArea::Status)[0], 42);
    state = emulator.SaveState();
    // Non-hex text in a memory entry fails on its own, and so does memory for an area the device
    // does not have.
    state["devices"]["mouse"]["memory"]["status"] = "zz";
    EXPECT_FALSE(emulator.LoadState(state));
    state = emulator.SaveState();
    state["devices"]["mouse"]["memory"]["colour"] = "00"; // the mouse has none
    EXPECT_FALSE(emulator.LoadState(state));
    EXPECT_FALSE(emulator.LoadStateFile(dir / "missing.json"));
}

} // namespace

// The light frames' cadence measured as they come, in fixed memory: the
// figures a sorted list of every interval would give, p99 to its 10 µs step.
TEST(CadenceMeter, GivesTheFiguresOfTheIntervalsItCounted)
{
    struct Case
    {
        const char *what;
        std::vector<std::int64_t> intervalsUs;
        double within1msPercent, p99ErrorMs, maxErrorMs;
    };
    const auto repeat = [](std::vector<std::int64_t> pattern, int times) {
        std::vector<std::int64_t> all;
        for (int i = 0; i < times; ++i)
            all.insert(all.end(), pattern.begin(), pattern.end());
        return all;
    };
    // 199 on-time intervals plus one 65 ms stall. That gives 199/200 = 99.5% within 1 ms and a max
    // error of 65 − 5 = 60 ms, while the expected p99 is one 10 µs step, 0.01 ms.
    std::vector<std::int64_t> oneLate = repeat({5000}, 199);
    oneLate.push_back(65000); // a stall: beyond the counted steps
    const Case cases[] = {
        {"on time", repeat({5000}, 200), 100, 0, 0},
        {"exactly 1 ms off", repeat({6000, 4000}, 100), 100, 1.0, 1.0},
        {"half 2 ms late", repeat({5000, 7000}, 100), 50, 2.0, 2.0},
        {"one stall in 200", oneLate, 99.5, 0.01, 60.0},
        // Past 20 ms the errors are not told apart: a p99 among them is the
        // longest.
        {"two stalls in 200",
         [&] {
             // Raising the first interval to 30 ms gives two of 200 intervals (errors of 25 ms and
             // 60 ms) outside 1 ms, hence 99%.
             std::vector<std::int64_t> v = oneLate;
             v[0] = 30000;
             return v;
         }(),
         99, 60.0, 60.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        framelog::CCadenceMeter meter;
        // Time stamps are nanoseconds from an arbitrary start, and each µs interval is scaled by
        // 1000. n intervals make n+1 frames, and Result(2.0) spreads them over 2 s, so 201 frames
        // give 100.5 per second.
        std::int64_t t = 1'000'000'000;
        meter.Add(t);
        for (const std::int64_t us : c.intervalsUs)
            meter.Add(t += us * 1000);
        const framelog::Cadence got = meter.Result(2.0);
        EXPECT_EQ(got.frames, int(c.intervalsUs.size()) + 1);
        EXPECT_DOUBLE_EQ(got.framesPerSecond, (c.intervalsUs.size() + 1) / 2.0);
        EXPECT_DOUBLE_EQ(got.within1msPercent, c.within1msPercent);
        EXPECT_NEAR(got.p99ErrorMs, c.p99ErrorMs, 1e-9);
        EXPECT_NEAR(got.maxErrorMs, c.maxErrorMs, 1e-9);
    }
    // A meter that was given no frames reports zero frames.
    EXPECT_EQ(framelog::CCadenceMeter().Result(1.0).frames, 0);
}

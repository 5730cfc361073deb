/*
 * Drives a wireless mouse through its receiver model directly, without any HID back-end. It also
 * drives cabled keyboards and mice with injected faults: dropped, silent, delayed, wrong-code,
 * garbage-prefixed and forced-status answers, and an unplug in the middle of a transfer. Output
 * goes to a SinkCapture, so a test sends a frame with ReceiveReport and inspects the captured
 * reports. The WirelessMouse fixture connects the receiver to the host sink in SetUp, before any
 * frame is sent.
 */
#include "FrameHelpers.h"

#include "emulator/KeyboardModel.h"
#include "emulator/MouseModel.h"
#include "emulator/ReceiverModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct WirelessMouse : ::testing::Test
{
    CMouseModel mouse{true};
    CReceiverModel receiver{CMouseModel::kReceiverProductId, mouse};
    SinkCapture host;
    void SetUp() override { receiver.ConnectHost(host.Sink()); }

    // Passes the frame to the receiver and returns the next report the host sink caught.
    std::vector<std::uint8_t> Send(const std::vector<std::uint8_t> &frame)
    {
        receiver.ReceiveReport(frame);
        return host.TakeOne();
    }
};

TEST_F(WirelessMouse, ReceiverAnswersForASleepingDevice)
{
    // The receiver answers 0xAA itself with status 0 at byte 7. Byte 8 is 0xFF while the mouse is
    // awake and 0x00 once it sleeps.
    auto present = Send(RawFrame(0xAA));
    EXPECT_EQ(present[3], 0xAA);
    EXPECT_EQ(present[7], 0x00);
    EXPECT_EQ(present[8], 0xFF);
    EXPECT_EQ(Send(RawFrame(0x03, 24))[3], 0x03); // forwarded to the mouse

    mouse.SetAsleep(true);
    EXPECT_EQ(Send(RawFrame(0xAA))[8], 0x00);
    // While the mouse sleeps, every other command, here 0x03 and 0x01, is answered with code 0xAA.
    // The mouse's log keeps only the one 0x03 sent before it fell asleep.
    auto asleep = Send(RawFrame(0x03, 24));
    EXPECT_EQ(asleep[3], 0xAA);
    EXPECT_EQ(Send(RawFrame(0x01))[3], 0xAA);
    EXPECT_EQ(mouse.ReceivedCommands(), (std::vector<std::uint8_t>{0x03})); // nothing reached it
    // A sleeping mouse sends nothing either.
    mouse.PressButtonOnDevice();
    EXPECT_TRUE(host.reports.empty());

    mouse.SetAsleep(false);
    // A mouse out of range is treated like a sleeping one: a forwarded 0x1A is answered with 0xAA.
    mouse.SetInRange(false);
    EXPECT_EQ(Send(RawFrame(0x1A, 6))[3], 0xAA);
    mouse.SetInRange(true);
    auto status = Send(RawFrame(0x1A, 6));
    EXPECT_EQ(status[3], 0x1A);
    EXPECT_EQ(status[8], 80); // charge in percent
    EXPECT_EQ(status[9], static_cast<std::uint8_t>(PowerState::Battery));
}

TEST_F(WirelessMouse, NotificationsTravelThroughReceiverUntilCableIsPlugged)
{
    // Over the radio, the setting change reaches the host as {0x03, 0x01, 0x04}. Once a cable sink
    // is connected, the next change goes only to the cable.
    mouse.ChangeSettingOnDevice(1, 5);
    EXPECT_EQ(host.TakeOne(), (std::vector<std::uint8_t>{0x03, 0x01, 0x04}));

    SinkCapture cable;
    mouse.ConnectCable(cable.Sink());
    mouse.ChangeSettingOnDevice(1, 6);
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(cable.reports.size(), 1u);

    // Disconnecting the receiver from the host also drops the mouse's radio link.
    receiver.DisconnectHost();
    EXPECT_FALSE(mouse.RadioLinked());
}

TEST(Faults, AnswersCanBeDroppedDelayedOrWrong)
{
    CKeyboardModel keyboard(false);
    SinkCapture out;
    keyboard.ConnectCable(out.Sink());
    auto send = [&](std::uint8_t code) {
        keyboard.ReceiveReport(RawFrame(code));
        auto all = out.reports;
        out.reports.clear();
        return all;
    };

    // DropAnswers(2) swallows exactly the next two answers, and the third comes through. SetSilent
    // suppresses answers until it is turned off.
    keyboard.DropAnswers(2);
    EXPECT_TRUE(send(0x01).empty());
    EXPECT_TRUE(send(0x01).empty());
    EXPECT_EQ(send(0x01).size(), 1u);
    keyboard.SetSilent(true);
    EXPECT_TRUE(send(0x02).empty());
    keyboard.SetSilent(false);

    // Once: a stray answer with a wrong code, then the right one.
    keyboard.SetWrongCode(WrongCode::Once);
    auto once = send(0x02);
    ASSERT_EQ(once.size(), 2u);
    EXPECT_NE(once[0][3], 0x02);
    EXPECT_EQ(once[1][3], 0x02);
    EXPECT_EQ(send(0x02).at(0)[3], 0x02);
    // With Always, each answer carries a code that is neither the one sent nor 0xAA, as long as
    // the fault is set.
    keyboard.SetWrongCode(WrongCode::Always);
    for (int i = 0; i < 2; ++i) {
        auto wrong = send(0x01);
        ASSERT_EQ(wrong.size(), 1u);
        EXPECT_NE(wrong[0][3], 0x01);
        EXPECT_NE(wrong[0][3], 0xAA);
    }
    keyboard.ClearFaults();

    // Two garbage reports come before the real answer, and only the third report echoes 0x01. The
    // first report carries report id 0x04 like a normal answer.
    keyboard.SetGarbageBeforeAnswer(2);
    auto garbage = send(0x01);
    ASSERT_EQ(garbage.size(), 3u);
    EXPECT_EQ(garbage[0][0], 0x04);
    EXPECT_NE(garbage[0][3], 0x01);
    EXPECT_NE(garbage[1][3], 0x01);
    EXPECT_EQ(garbage[2][3], 0x01);
    keyboard.ClearFaults();

    // A forced error status is not acted on.
    keyboard.ReceiveReport(RawFrame(0x01));
    out.reports.clear();
    auto before = keyboard.Memory(MemoryArea::KeyTable);
    keyboard.ForceStatus(0xFE, true);
    keyboard.ReceiveReport(RawFrame(0x09, 3, 0, {1, 2, 3}));
    EXPECT_EQ(out.TakeOne()[7], 0xFE);
    EXPECT_EQ(keyboard.Memory(MemoryArea::KeyTable), before);
    keyboard.ReceiveReport(RawFrame(0x09, 3, 0, {1, 2, 3}));
    EXPECT_EQ(out.TakeOne()[7], 0x00); // once only
    // With false as the second argument, the forced status stays on every later answer.
    keyboard.ForceStatus(0xFF, false);
    EXPECT_EQ(send(0x02).at(0)[7], 0xFF);
    EXPECT_EQ(send(0x02).at(0)[7], 0xFF);
}

TEST(Faults, LateAnswerArrivesAfterItsDelay)
{
    CMouseModel mouse(false);
    std::atomic<int> answers{0};
    mouse.ConnectCable([&](std::span<const std::uint8_t>) { ++answers; });
    // The answer is held back 150 ms. Nothing is seen when ReceiveReport returns, and the loop
    // then waits up to 5 s for it to arrive from another thread.
    mouse.SetAnswerDelay(150);
    auto start = std::chrono::steady_clock::now();
    mouse.ReceiveReport(RawFrame(0x03, 34));
    EXPECT_EQ(answers.load(), 0);
    while (answers.load() == 0 && std::chrono::steady_clock::now() - start < 5s)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(answers.load(), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
}

TEST(Faults, UnplugInTheMiddleOfATransfer)
{
    CKeyboardModel keyboard(false);
    SinkCapture out;
    keyboard.ConnectCable(out.Sink());
    std::atomic<bool> unplugged{false};
    // The handler pulls the cable when the fault fires. The flag is polled below because it may be
    // set after ReceiveReport has returned.
    keyboard.SetUnplugHandler([&] {
        keyboard.DisconnectCable();
        unplugged = true;
    });
    keyboard.UnplugAfterFrames(3); // begin and two pieces, then gone
    // Four frames are sent, but the fourth piece (7, 8, 9 at offset 6) is lost. So only three
    // answers are captured, and the bracket stays open with no 0x02.
    keyboard.ReceiveReport(RawFrame(0x01));
    keyboard.ReceiveReport(RawFrame(0x09, 3, 0, {1, 2, 3}));
    keyboard.ReceiveReport(RawFrame(0x09, 3, 3, {4, 5, 6}));
    keyboard.ReceiveReport(RawFrame(0x09, 3, 6, {7, 8, 9}));
    for (int i = 0; i < 500 && !unplugged; ++i)
        std::this_thread::sleep_for(2ms);
    EXPECT_TRUE(unplugged);
    EXPECT_EQ(out.reports.size(), 3u);
    auto keys = keyboard.Memory(MemoryArea::KeyTable);
    EXPECT_EQ(keys[5], 6); // pieces already sent stay in the device
    EXPECT_NE(keys[6], 7); // the lost piece never arrived
    EXPECT_TRUE(keyboard.InTransaction());
}

} // namespace

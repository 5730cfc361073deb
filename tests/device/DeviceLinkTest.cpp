#include "device/DeviceLink.h"
#include "device/LinkRig.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

namespace {

using Family = CLinkRig::Family;
using Connection = CLinkRig::Connection;

struct FrameSeen
{
    std::uint8_t code, length;
    std::uint16_t offset;
    bool operator==(const FrameSeen &) const = default;
};

std::ostream &operator<<(std::ostream &out, const FrameSeen &f)
{
    return out << "{" << int(f.code) << ", " << int(f.length) << ", " << f.offset << "}";
}

// The command frames the device received, as code, length and offset.
std::vector<FrameSeen> FramesSeen(const CLinkRig &rig)
{
    std::vector<FrameSeen> frames;
    for (const LoggedReport &r : rig.DeviceFrames()) {
        if (r.bytes.size() == 64 && r.bytes[0] == 0x04)
            frames.push_back({r.bytes[3], r.bytes[4], std::uint16_t(r.bytes[5] | r.bytes[6] << 8)});
    }
    return frames;
}

std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = std::uint8_t(seed + 7 * i);
    return bytes;
}

} // namespace

TEST(DeviceLink, InformationBlockInOneWiredFrameOrTwoWirelessFrames)
{
    for (Connection connection : {Connection::Cable, Connection::Receiver}) {
        CLinkRig rig(Family::Keyboard, connection);
        ASSERT_TRUE(rig.Open());
        std::vector<std::uint8_t> info(34, 0xEE);
        ASSERT_EQ(rig.Link().ReadInfo(info), kLinkOk);
        EXPECT_EQ(info, rig.Device().Memory(MemoryArea::Information));
        const std::vector<FrameSeen> expected =
            connection == Connection::Cable ? std::vector<FrameSeen>{{0x03, 34, 0}}
                                            : std::vector<FrameSeen>{{0x03, 24, 0}, {0x03, 10, 24}};
        EXPECT_EQ(FramesSeen(rig), expected);
    }
}

TEST(DeviceLink, KeyTableOfFiveHundredTwelveBytesTakesTenWiredFrames)
{
    CLinkRig rig(Family::Keyboard, Connection::Cable);
    ASSERT_TRUE(rig.Open());
    CDeviceLink &link = rig.Link();
    const std::vector<std::uint8_t> table = Pattern(512, 3);
    ASSERT_EQ(link.Begin(), kLinkOk);
    ASSERT_EQ(link.WriteKeyTable(table, 0), kLinkOk);
    ASSERT_EQ(link.End(), kLinkOk);
    EXPECT_EQ(rig.Device().Memory(MemoryArea::KeyTable), table);

    std::vector<FrameSeen> expected{{0x01, 0, 0}};
    for (int i = 0; i < 9; ++i)
        expected.push_back({0x09, 56, std::uint16_t(56 * i)});
    expected.push_back({0x09, 8, 504});
    expected.push_back({0x02, 0, 0});
    EXPECT_EQ(FramesSeen(rig), expected);

    std::vector<std::uint8_t> back(512);
    EXPECT_EQ(link.ReadKeyTable(back), kLinkOk);
    EXPECT_EQ(back, table);
}

TEST(DeviceLink, TableLengthAboveFiveHundredTwelveIsRefused)
{
    CLinkRig rig(Family::Keyboard, Connection::Cable);
    ASSERT_TRUE(rig.Open());
    CDeviceLink &link = rig.Link();
    EXPECT_EQ(link.TableLength(), 512);
    EXPECT_EQ(link.SetTableLength(513), 0);
    EXPECT_EQ(link.TableLength(), 512);
    EXPECT_EQ(link.SetTableLength(3 * 126), 1);

    // Reads take the table length, the LED index table a third of it; a
    // caller's buffer longer than that is left alone beyond it.
    std::vector<std::uint8_t> table(512, 0xEE);
    ASSERT_EQ(link.ReadKeyTable(table), kLinkOk);
    EXPECT_EQ(FramesSeen(rig).size(), 7u); // 378 bytes: six of 56 and one of 42
    EXPECT_EQ(table[377], rig.Device().Memory(MemoryArea::KeyTable)[377]);
    EXPECT_EQ(table[378], 0xEE);
    std::vector<std::uint8_t> leds(200, 0xEE);
    ASSERT_EQ(link.ReadLedIndexTable(leds), kLinkOk);
    const std::vector<std::uint8_t> deviceLeds = rig.Device().Memory(MemoryArea::LedIndex);
    EXPECT_TRUE(std::equal(deviceLeds.begin(), deviceLeds.begin() + 126, leds.begin()));
    EXPECT_EQ(leds[126], 0xEE);
}

TEST(DeviceLink, ReadsNeverWritePastTheCallersBuffer)
{
    CLinkRig rig(Family::Keyboard, Connection::Cable);
    ASSERT_TRUE(rig.Open());
    // Guard bytes around a 10-byte window: a piece of 10 must land exactly.
    std::vector<std::uint8_t> buffer(30, 0xEE);
    ASSERT_EQ(rig.Link().ReadParams(std::span(buffer).subspan(10, 10), 0), kLinkOk);
    const std::vector<std::uint8_t> settings = rig.Device().Memory(MemoryArea::Settings);
    for (int i = 0; i < 30; ++i) {
        if (i >= 10 && i < 20)
            EXPECT_EQ(buffer[i], settings[i - 10]) << i;
        else
            EXPECT_EQ(buffer[i], 0xEE) << i;
    }
    std::vector<std::uint8_t> status(6);
    ASSERT_EQ(rig.Link().ReadStatus(status, 0), kLinkOk);
    EXPECT_EQ(status, rig.Device().Memory(MemoryArea::Status));
    EXPECT_EQ(FramesSeen(rig).back(), (FrameSeen{0x1A, 6, 0}));
}

TEST(DeviceLink, AnAnswerNotOursIsReadPastOnceOnly)
{
    CLinkRig rig(Family::Mouse, Connection::Cable);
    ASSERT_TRUE(rig.Open());
    std::vector<std::uint8_t> info(34);

    // A stray answer before ours: read past, ours taken.
    rig.Device().SetWrongCode(WrongCode::Once);
    EXPECT_EQ(rig.Link().ReadInfo(info), kLinkOk);
    EXPECT_EQ(info, rig.Device().Memory(MemoryArea::Information));

    // Two answers that are not ours: the exchange fails instead of handing
    // another command's bytes to the caller.
    rig.Device().ClearFaults();
    rig.Device().SetGarbageBeforeAnswer(2);
    std::fill(info.begin(), info.end(), 0);
    EXPECT_EQ(rig.Link().ReadInfo(info), kLinkNoAnswer);
    EXPECT_EQ(info, std::vector<std::uint8_t>(34, 0));

    // The same through the exchange itself: the stray bytes are not handed out.
    const frame::Frame request = frame::Build(cmd::kReadStatus, 0);
    frame::Frame answer;
    answer.fill(0xEE);
    std::size_t count = 99;
    EXPECT_EQ(rig.Link().Exchange(request, answer, &count), kLinkNoAnswer);
    EXPECT_EQ(answer, frame::Frame{});
    EXPECT_EQ(count, 0u);
}

// Answers that belong to another request: one that arrives while a request
// waits (the answer to an earlier read of the same code, late), and one
// already waiting when a request goes out (an earlier, identical read that
// gave up). Neither is taken for the request's own answer.
TEST(DeviceLink, AnswersAreMatchedToTheirRequest)
{
    CLinkRig rig(Family::Mouse, Connection::Cable);
    ASSERT_TRUE(rig.Open());
    const std::vector<std::uint8_t> settings = rig.Device().Memory(MemoryArea::Settings);
    ASSERT_GE(settings.size(), 0x60u);

    // The late answer to the record-number read (0x05, one byte at offset 0)
    // comes in just before the answer to the record read.
    const std::array<std::uint8_t, 1> recordNumber{0x03};
    const frame::Frame late = frame::Build(cmd::kReadParams, 0, recordNumber);
    rig.SetWriteHook([&](std::span<const std::uint8_t> report) {
        if (report[3] == cmd::kReadParams && report[5] == 0x40)
            rig.QueueInput(late);
    });
    std::vector<std::uint8_t> record(16, 0xEE);
    EXPECT_EQ(rig.Link().ReadParams(record, 0x40), kLinkOk);
    EXPECT_EQ(record, std::vector<std::uint8_t>(settings.begin() + 0x40, settings.begin() + 0x50));

    // Also when the late answer asks for the same length at another offset,
    // or for another length at the same offset.
    const std::array<std::uint8_t, 16> sameLength{};
    for (const frame::Frame &other : {frame::Build(cmd::kReadParams, 0x10, sameLength),
                                      frame::BuildRead(cmd::kReadParams, 15, 0x40)}) {
        rig.SetWriteHook([&](std::span<const std::uint8_t> report) {
            if (report[3] == cmd::kReadParams)
                rig.QueueInput(other);
        });
        std::fill(record.begin(), record.end(), 0xEE);
        EXPECT_EQ(rig.Link().ReadParams(record, 0x40), kLinkOk);
        EXPECT_EQ(record,
                  std::vector<std::uint8_t>(settings.begin() + 0x40, settings.begin() + 0x50));
    }
    rig.SetWriteHook(nullptr);

    // A stale answer to the very same request waits in the input queue: it is
    // drained, and the status read shows what the device holds now.
    const std::array<std::uint8_t, 6> stale{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    rig.QueueInput(frame::Build(cmd::kReadStatus, 0, stale));
    rig.QueueInput(frame::Build(cmd::kReadStatus, 0, stale));
    std::array<std::uint8_t, 6> status{};
    EXPECT_EQ(rig.Link().ReadStatus(status, 0), kLinkOk);
    const std::vector<std::uint8_t> held = rig.Device().Memory(MemoryArea::Status);
    EXPECT_EQ(std::vector<std::uint8_t>(status.begin(), status.end()), held);
    EXPECT_NE(held, std::vector<std::uint8_t>(stale.begin(), stale.end()));
}

TEST(DeviceLink, EachResultCodeFromItsFault)
{
    struct Case
    {
        const char *name;
        Connection connection;
        std::function<void(CLinkRig &)> fault;
        int expected;
        std::size_t framesReachingDevice;
    };
    const std::vector<Case> cases = {
        {"link not open", Connection::Cable, [](CLinkRig &r) { r.Link().SetOpen(false); }, 0, 0},
        {"no answer", Connection::Cable, [](CLinkRig &r) { r.Device().SetSilent(true); }, 0, 1},
        {"write fails", Connection::Cable, [](CLinkRig &r) { r.Unplug(); }, -1, 0},
        {"asleep behind the receiver", Connection::Receiver,
         [](CLinkRig &r) { r.Device().SetAsleep(true); }, -101, 0},
        {"status 0xFF", Connection::Cable, [](CLinkRig &r) { r.Device().ForceStatus(0xFF, false); },
         -102, 1},
        {"status 0xFE", Connection::Receiver,
         [](CLinkRig &r) { r.Device().ForceStatus(0xFE, false); }, -103, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CLinkRig rig(Family::Mouse, c.connection);
        ASSERT_TRUE(rig.Open());
        c.fault(rig);
        // A read of several pieces: the failing first piece ends the transfer.
        std::vector<std::uint8_t> settings(60);
        EXPECT_EQ(rig.Link().ReadParams(settings, 0), c.expected);
        EXPECT_EQ(FramesSeen(rig).size(), c.framesReachingDevice);
        EXPECT_FALSE(rig.Link().IsBusy());
    }
}

TEST(DeviceLink, ABeginWithoutAnswerIsClosedByAnEndFrame)
{
    CLinkRig rig(Family::Mouse, Connection::Cable);
    ASSERT_TRUE(rig.Open());
    // The device took the begin frame but its answer was lost.
    rig.Device().DropAnswers(1);
    EXPECT_EQ(rig.Link().Begin(), kLinkNoAnswer);
    EXPECT_EQ(rig.ReceivedCommands(), (std::vector<std::uint8_t>{cmd::kBegin, cmd::kEnd}));
    // A refused begin opened nothing; it is not followed by an end.
    CLinkRig refused(Family::Mouse, Connection::Cable);
    ASSERT_TRUE(refused.Open());
    refused.Device().ForceStatus(0xFF, true);
    EXPECT_EQ(refused.Link().Begin(), kLinkStatusFF);
    EXPECT_EQ(refused.ReceivedCommands(), (std::vector<std::uint8_t>{cmd::kBegin}));
}

TEST(DeviceLink, KeyTableLayerOtherThanZeroIsRefusedWithoutSending)
{
    CLinkRig rig(Family::Mouse, Connection::Cable);
    ASSERT_TRUE(rig.Open());
    EXPECT_EQ(rig.Link().WriteKeyTable(Pattern(36, 1), 1), kLinkBadLayer);
    EXPECT_TRUE(rig.ReceivedCommands().empty());
}

TEST(DeviceLink, PresenceQuery)
{
    {
        CLinkRig rig(Family::Mouse, Connection::Cable);
        ASSERT_TRUE(rig.Open());
        EXPECT_EQ(rig.Link().QueryPresence(), 1); // wired: nothing to ask
        EXPECT_TRUE(rig.ReceivedCommands().empty());
    }
    CLinkRig rig(Family::Mouse, Connection::Receiver);
    ASSERT_TRUE(rig.Open());
    EXPECT_EQ(rig.Link().QueryPresence(), 1);
    rig.Device().SetAsleep(true);
    EXPECT_EQ(rig.Link().QueryPresence(), 0);
    EXPECT_EQ(rig.ReceivedCommands(), (std::vector<std::uint8_t>{0xAA, 0xAA}));
    EXPECT_TRUE(rig.DeviceFrames().empty());
}

TEST(DeviceLink, BusyWhileOnTheWireAndClearedOnEveryWayOut)
{
    CLinkRig rig(Family::Mouse, Connection::Cable);
    CDeviceLink &link = rig.Link();
    bool busyOnWire = false;
    rig.SetWriteHook([&](std::span<const std::uint8_t>) { busyOnWire = link.IsBusy(); });

    EXPECT_EQ(link.Begin(), kLinkNoAnswer); // not open yet
    EXPECT_FALSE(link.IsBusy());
    ASSERT_TRUE(rig.Open());
    EXPECT_EQ(link.Begin(), kLinkOk);
    EXPECT_TRUE(busyOnWire);
    EXPECT_FALSE(link.IsBusy());
    rig.Unplug();
    EXPECT_EQ(link.End(), kLinkWriteFailed);
    EXPECT_FALSE(link.IsBusy());
}

TEST(DeviceLink, LinkModeAndFirmwareVersion)
{
    CLinkRig rig(Family::Mouse, Connection::Cable);
    CDeviceLink &link = rig.Link();
    EXPECT_EQ(link.PieceSize(), 24u); // until the main window sets the mode
    EXPECT_EQ(link.FirmwareVersion(), 0);
    ASSERT_TRUE(rig.Open());
    EXPECT_FALSE(link.IsWireless());
    EXPECT_EQ(link.PieceSize(), 56u);
    EXPECT_EQ(link.FirmwareVersion(), rig.Device().Identity().version);
    link.SetLinkMode(2);
    EXPECT_TRUE(link.IsWireless());
    EXPECT_EQ(link.PieceSize(), 24u);
    link.SetLinkMode(7);
    EXPECT_FALSE(link.IsWireless());
}

TEST(DeviceLink, ShootingImageAlwaysInFiftySixBytePieces)
{
    CLinkRig rig(Family::Mouse, Connection::Receiver);
    ASSERT_TRUE(rig.Open());
    CDeviceLink &link = rig.Link();
    ASSERT_EQ(link.Begin(), kLinkOk);
    ASSERT_EQ(link.WriteShootImage(Pattern(100, 5)), kLinkOk);
    ASSERT_EQ(link.WriteMacroImage(Pattern(30, 5)), kLinkOk);
    ASSERT_EQ(link.End(), kLinkOk);
    const std::vector<FrameSeen> expected = {{0x01, 0, 0},  {0x17, 56, 0}, {0x17, 44, 56},
                                             {0x15, 24, 0}, {0x15, 6, 24}, {0x02, 0, 0}};
    EXPECT_EQ(FramesSeen(rig), expected);
    const std::vector<std::uint8_t> shooting = rig.Device().Memory(MemoryArea::Shooting);
    EXPECT_TRUE(std::equal(shooting.begin(), shooting.begin() + 100, Pattern(100, 5).begin()));
}

TEST(DeviceLink, ColourGroupsAtTheirOffsets)
{
    CLinkRig rig(Family::Keyboard, Connection::Cable);
    ASSERT_TRUE(rig.Open());
    CDeviceLink &link = rig.Link();
    const std::vector<std::uint8_t> colours = Pattern(378, 11);
    ASSERT_EQ(link.WriteColourGroup(colours, 3, 512), kLinkOk);
    std::vector<std::uint8_t> back(378);
    ASSERT_EQ(link.ReadColourGroup(back, 3, 512), kLinkOk);
    EXPECT_EQ(back, colours);
    const std::vector<std::uint8_t> area = rig.Device().Memory(MemoryArea::Colour);
    EXPECT_TRUE(std::equal(colours.begin(), colours.end(), area.begin() + 3 * 512));
    EXPECT_EQ(FramesSeen(rig).front(), (FrameSeen{0x0B, 56, 3 * 512}));
    // A group beyond the 16-bit offsets is refused without sending.
    rig.ClearLogs();
    EXPECT_EQ(link.WriteColourGroup(colours, 200, 512), kLinkNoAnswer);
    EXPECT_TRUE(FramesSeen(rig).empty());
}

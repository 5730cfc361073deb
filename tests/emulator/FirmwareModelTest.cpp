/*
 * Tests how the firmware models handle command frames and on-device actions, with cable output
 * captured in a SinkCapture. Cases cover the checksum of a bare end frame, reading the information
 * block whole or in pieces, writing the key table inside a begin/end bracket, and refusing
 * malformed or out-of-bracket frames. Others cover notifications from device buttons, keyboard key
 * events and factory tables, colour and lighting commands, headset light reports and the
 * received-frame log. The WiredMouse fixture connects a cabled mouse before each test and pairs
 * each sent frame with one captured answer.
 */
#include "FrameHelpers.h"

#include "emulator/HeadsetModel.h"
#include "emulator/KeyboardModel.h"
#include "emulator/MouseModel.h"
#include "emulator/MousePadModel.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct WiredMouse : ::testing::Test
{
    CMouseModel mouse{false};
    SinkCapture out;
    void SetUp() override { mouse.ConnectCable(out.Sink()); }

    std::vector<std::uint8_t> Send(const std::vector<std::uint8_t> &frame)
    {
        mouse.ReceiveReport(frame);
        return out.TakeOne();
    }
};

TEST(FirmwareFrame, EndFrameChecksumIsTwo)
{
    // The checksum of a bare 0x02 frame is 0x0002. The pad answers with report id 0x04, then bytes
    // 1 and 2 reading 0x02 and 0x00, the echoed code at byte 3 and status 0 at byte 7.
    auto frame = RawFrame(0x02);
    FirmwareFrame f{};
    std::copy(frame.begin(), frame.end(), f.begin());
    EXPECT_EQ(FirmwareChecksum(f), 0x0002);

    CMousePadModel pad;
    SinkCapture out;
    pad.ConnectCable(out.Sink());
    pad.ReceiveReport(frame);
    auto answer = out.TakeOne();
    ASSERT_EQ(answer.size(), 64u);
    EXPECT_EQ(answer[0], 0x04);
    EXPECT_EQ(answer[1], 0x02);
    EXPECT_EQ(answer[2], 0x00);
    EXPECT_EQ(answer[3], 0x02);
    EXPECT_EQ(answer[7], 0x00);
}

TEST_F(WiredMouse, InformationReadsWholeAndInWirelessPieces)
{
    auto info = mouse.Memory(MemoryArea::Information);
    ASSERT_EQ(info.size(), 34u);
    EXPECT_EQ(info[5], 12);                       // key slots
    EXPECT_EQ(info[9] | (info[10] << 8), 0x3325); // sensor code
    EXPECT_EQ(info[11], 100);
    EXPECT_EQ(info[14] | (info[15] << 8), 200);

    // RawFrame takes code, length and offset. The answer echoes the length at byte 4 and the
    // offset at byte 5, with data from byte 8. Reads of 24 and 10 bytes at offsets 0 and 24
    // rebuild the same 34 bytes, and the unused tail of the second answer is zero.
    auto whole = Send(RawFrame(0x03, 34, 0));
    EXPECT_EQ(whole[4], 34);
    EXPECT_EQ(std::vector<std::uint8_t>(whole.begin() + 8, whole.begin() + 42), info);

    auto first = Send(RawFrame(0x03, 24, 0));
    auto second = Send(RawFrame(0x03, 10, 24));
    EXPECT_EQ(second[5], 24);
    std::vector<std::uint8_t> joined(first.begin() + 8, first.begin() + 32);
    joined.insert(joined.end(), second.begin() + 8, second.begin() + 18);
    EXPECT_EQ(joined, info);
    EXPECT_TRUE(std::all_of(second.begin() + 18, second.end(), [](auto b) { return b == 0; }));
}

TEST_F(WiredMouse, KeyTableWrittenInTenPiecesLandsIntact)
{
    // 512 bytes are sent 56 per frame: nine full pieces cover 504 bytes and the tenth carries the
    // last 8, so the loop runs ten times.
    std::vector<std::uint8_t> table(512);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(i * 7 + 1);

    EXPECT_EQ(Send(RawFrame(0x01))[7], 0x00);
    int frames = 0;
    for (std::size_t start = 0; start < table.size(); start += 56, ++frames) {
        std::size_t length = std::min<std::size_t>(56, table.size() - start);
        auto frame =
            RawFrame(0x09, static_cast<std::uint8_t>(length), static_cast<std::uint16_t>(start));
        std::copy_n(table.begin() + start, length, frame.begin() + 8);
        // The payload was copied in after RawFrame built the frame, so its checksum has to be made
        // again. Otherwise the frame is refused as malformed, like the damaged frame in the next
        // test.
        Reseal(frame);
        auto answer = Send(frame);
        EXPECT_EQ(answer[3], 0x09);
        EXPECT_EQ(answer[7], 0x00) << "piece at " << start;
    }
    EXPECT_EQ(Send(RawFrame(0x02))[7], 0x00);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(mouse.Memory(MemoryArea::KeyTable), table);
    EXPECT_FALSE(mouse.InTransaction());
}

TEST_F(WiredMouse, RefusedFramesLeaveMemoryAlone)
{
    auto keysBefore = mouse.Memory(MemoryArea::KeyTable);
    auto settingsBefore = mouse.Memory(MemoryArea::Settings);

    auto bad = RawFrame(0x03, 34, 0);
    // Flipping a bit in byte 1 spoils the checksum, so even a read is refused.
    bad[1] ^= 0x01;
    EXPECT_EQ(Send(bad)[7], kStatusMalformed);

    // Stored memory is written only inside begin/end.
    EXPECT_EQ(Send(RawFrame(0x09, 3, 0, {1, 2, 3}))[7], kStatusRefused);
    EXPECT_EQ(Send(RawFrame(0x06, 1, 0, {5}))[7], kStatusRefused);

    Send(RawFrame(0x01));
    auto damaged = RawFrame(0x09, 3, 0, {1, 2, 3});
    damaged[9] = 0x77; // payload changed after the checksum was made
    EXPECT_EQ(Send(damaged)[7], kStatusMalformed);
    EXPECT_EQ(Send(RawFrame(0x09, 57, 0))[7], kStatusMalformed);       // longer than a frame holds
    EXPECT_EQ(Send(RawFrame(0x09, 8, 512 - 4))[7], kStatusMalformed);  // past the table (layer 1)
    EXPECT_EQ(Send(RawFrame(0x15, 8, 2048 - 4))[7], kStatusMalformed); // past the macro memory
    EXPECT_EQ(Send(RawFrame(0x0B, 3, 0))[7], kStatusMalformed); // the mouse has no colour groups
    EXPECT_EQ(Send(RawFrame(0x42))[7], kStatusMalformed);       // unknown command
    // Closing the bracket. The memory checks below show none of the refused writes landed.
    Send(RawFrame(0x02));

    EXPECT_EQ(mouse.Memory(MemoryArea::KeyTable), keysBefore);
    EXPECT_EQ(mouse.Memory(MemoryArea::Settings), settingsBefore);

    // A frame with another report id is not a command frame: no answer.
    auto other = RawFrame(0x03, 34, 0);
    other[0] = 0x01;
    mouse.ReceiveReport(other);
    EXPECT_TRUE(out.reports.empty());
}

TEST_F(WiredMouse, ButtonsChangeMemoryAndNotifyOnConsumerCollection)
{
    // Each on-device action changes memory and sends one three-byte report beginning 0x03.
    mouse.ChangeSettingOnDevice(2, 1); // brightness of the active record
    EXPECT_EQ(mouse.Record(0)[2], 1);
    EXPECT_EQ(out.TakeOne(), (std::vector<std::uint8_t>{0x03, 0x01, 0x04}));

    mouse.SelectRecordOnDevice(3);
    EXPECT_EQ(mouse.ActiveRecord(), 3);
    EXPECT_EQ(out.TakeOne(), (std::vector<std::uint8_t>{0x03, 0x03, 0x10}));

    mouse.SelectDpiStageOnDevice(2);
    EXPECT_EQ(mouse.Record(3)[12], 2);
    EXPECT_EQ(out.TakeOne(), (std::vector<std::uint8_t>{0x03, 0x23, 0x11}));

    mouse.PressButtonOnDevice();
    EXPECT_EQ(out.TakeOne(), (std::vector<std::uint8_t>{0x03, 0x03, 0x04}));

    // The settings read-back the host makes after 0x0401 sees the change.
    auto record = Send(RawFrame(0x05, 56, 3 * 128));
    EXPECT_EQ(record[8], 3);
    EXPECT_EQ(record[8 + 12], 2);
}

TEST(KeyboardModel, KeyEventsAndFactoryTables)
{
    CKeyboardModel keyboard(false);
    SinkCapture out;
    keyboard.ConnectCable(out.Sink());
    // Pressing and releasing key 0x21 give reports ending in 0x05 and 0x06 respectively.
    keyboard.PressKey(0x21);
    keyboard.ReleaseKey(0x21);
    EXPECT_EQ(out.TakeOne(), (std::vector<std::uint8_t>{0x03, 0x21, 0x05}));
    EXPECT_EQ(out.TakeOne(), (std::vector<std::uint8_t>{0x03, 0x21, 0x06}));

    // Every key position sits in some slot other than its own number, each
    // key's triple is unique, and the LED table is a permutation that is not
    // the identity: binding has something to find.
    auto keys = keyboard.Memory(MemoryArea::KeyTable);
    auto leds = keyboard.Memory(MemoryArea::LedIndex);
    std::set<std::array<std::uint8_t, 3>> triples;
    int moved = 0;
    // For each key position p, FactorySlot gives slot k, and bytes 3k to 3k+2 of the key table
    // must hold p's triple. The set catches any repeated triple, and more than 100 positions must
    // sit outside their own slot.
    for (int p = 0; p < CKeyboardModel::kKeyPositions; ++p) {
        int k = CKeyboardModel::FactorySlot(p);
        ASSERT_GE(k, 0);
        auto triple = CKeyboardModel::PositionTriple(p);
        EXPECT_EQ((std::array<std::uint8_t, 3>{keys[3 * k], keys[3 * k + 1], keys[3 * k + 2]}),
                  triple);
        EXPECT_TRUE(triples.insert(triple).second) << "position " << p;
        moved += k != p;
    }
    EXPECT_GT(moved, 100);
    // The LED index holds as many distinct values as there are key slots, and entry 0 is not 0, so
    // it is not the identity.
    std::set<int> ledSet(leds.begin(), leds.end());
    EXPECT_EQ(ledSet.size(), static_cast<std::size_t>(CKeyboardModel::kKeySlots));
    EXPECT_NE(leds[0], 0);

    // Every mouse button likewise sits away from its own slot.
    for (int p = 0; p < CMouseModel::kButtons; ++p)
        EXPECT_NE(CMouseModel::FactorySlot(p), p) << "mouse position " << p;
}

TEST(KeyboardModel, ColourGroupsAndLightingControlNeedNoBracket)
{
    CKeyboardModel keyboard(false);
    SinkCapture out;
    keyboard.ConnectCable(out.Sink());
    // 0x0B writes colour memory without a preceding 0x01. Offset 2 × 512 + 6 = 1030 receives 9, 8,
    // 7.
    keyboard.ReceiveReport(RawFrame(0x0B, 3, 2 * 512 + 6, {9, 8, 7}));
    EXPECT_EQ(out.TakeOne()[7], 0x00);
    auto colours = keyboard.Memory(MemoryArea::Colour);
    EXPECT_EQ(colours[2 * 512 + 6], 9);
    EXPECT_EQ(colours[2 * 512 + 8], 7);

    EXPECT_FALSE(keyboard.HostDrivesLighting());
    // 0x1C hands lighting control to the host, again without a bracket.
    keyboard.ReceiveReport(RawFrame(0x1C));
    EXPECT_EQ(out.TakeOne()[7], 0x00);
    EXPECT_TRUE(keyboard.HostDrivesLighting());
}

TEST(HeadsetModel, LightReportsSetLedChannels)
{
    CHeadsetModel headset;
    std::vector<std::uint8_t> red(17, 0);
    red[0] = 0xFF;
    red[1] = 0x22;
    red[2] = 0xAD; // red, LEDs 7-12
    for (int i = 0; i < 6; ++i)
        red[4 + i] = static_cast<std::uint8_t>(10 + i);
    // One report sets the red channel of LEDs 7 to 12 in group 0x22 to 10 through 15. LED 6 and
    // group 0x44 stay at 0, and the report is counted once.
    headset.ReceiveReport(red);
    auto colours = headset.LightColours(0x22);
    EXPECT_EQ(colours[7][0], 10);
    EXPECT_EQ(colours[12][0], 15);
    EXPECT_EQ(colours[6][0], 0);
    EXPECT_EQ(headset.LightColours(0x44)[7][0], 0);
    EXPECT_EQ(headset.LightReportCount(), 1);
}

TEST(ModelLog, RecordsEveryReportWithTimeStamps)
{
    CMousePadModel pad;
    // The pad has no output connected, yet each frame still enters the log with a non-decreasing
    // time stamp and its command code.
    pad.ReceiveReport(RawFrame(0x01));
    pad.ReceiveReport(RawFrame(0x03, 34));
    pad.ReceiveReport(RawFrame(0x02));
    auto log = pad.Received();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_LE(log[0].time, log[1].time);
    EXPECT_LE(log[1].time, log[2].time);
    EXPECT_EQ(pad.ReceivedCommands(), (std::vector<std::uint8_t>{0x01, 0x03, 0x02}));
    pad.ClearLog();
    EXPECT_TRUE(pad.Received().empty());
}

} // namespace

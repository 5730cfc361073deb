/*
 * Checks the command-frame helpers. Build and BuildRead lay out a frame as follows: report id
 * 0x04, a little-endian checksum in bytes 1–2, then code, length, offset and payload. FromBuffer
 * fits a caller's buffer to the frame size. StatusResult turns a status byte into a link result.
 * CPieces splits a transfer into (start, length) pieces, and HexLines formats bytes for the trace.
 */
#include "device/CommandFrame.h"

#include <gtest/gtest.h>

#include <vector>

using namespace frame;

TEST(CommandFrame, EndCommandHasChecksumOfItsCodeOnly)
{
    // With no payload, the only nonzero byte counted by the checksum is the code, so the checksum
    // is 0x0002.
    const Frame f = Build(0x02, 0);
    EXPECT_EQ(f[0], 0x04);
    EXPECT_EQ(f[1], 0x02);
    EXPECT_EQ(f[2], 0x00);
    EXPECT_EQ(f[3], 0x02);
    for (std::size_t i = 4; i < kSize; ++i)
        EXPECT_EQ(f[i], 0) << i;
}

TEST(CommandFrame, FieldsAndChecksumOfADataFrame)
{
    std::vector<std::uint8_t> payload(60, 0xFF); // more than one frame holds
    // Sixty bytes are offered but only 56 fit, so the length field caps at 56 and the rest is
    // dropped.
    const Frame f = Build(0x09, 0x01F8, payload);
    EXPECT_EQ(Code(f), 0x09);
    EXPECT_EQ(Length(f), 56);
    EXPECT_EQ(Offset(f), 0x01F8);
    // The offset is little-endian: 0x01F8 puts 0xF8 in byte 5 and 0x01 in byte 6.
    EXPECT_EQ(f[5], 0xF8);
    EXPECT_EQ(f[6], 0x01);
    EXPECT_EQ(Status(f), 0);
    // Bytes 3..63 summed: code, length, offset and the 56 payload bytes.
    const unsigned sum = 0x09 + 56 + 0xF8 + 0x01 + 56 * 0xFF;
    // The sum is 9 + 56 + 248 + 1 + 14280 = 14594 (0x3902), so byte 1 is 0x02 and byte 2 is 0x39.
    EXPECT_EQ(Checksum(f), sum);
    EXPECT_EQ(f[1] | f[2] << 8, int(sum));

    // A read request carries length and offset but no payload, so its checksum is 3 + 34 + 24 =
    // 61.
    const Frame read = BuildRead(0x03, 34, 24);
    EXPECT_EQ(Length(read), 34);
    EXPECT_EQ(Offset(read), 24);
    EXPECT_EQ(read[1] | read[2] << 8, 0x03 + 34 + 24);
}

TEST(CommandFrame, CallersBuffersAreZeroFilledOrCut)
{
    const std::vector<std::uint8_t> shortBuffer = {0x04, 0x01, 0x00, 0x01};
    // A buffer shorter than a frame is copied and zero-filled to the end.
    const Frame a = FromBuffer(shortBuffer);
    EXPECT_EQ(a[3], 0x01);
    EXPECT_EQ(a[4], 0x00);
    EXPECT_EQ(a[63], 0x00);

    std::vector<std::uint8_t> longBuffer(80, 0x11);
    longBuffer[63] = 0x22;
    // A longer buffer keeps its first 64 bytes; the 0x22 at index 63 shows the cut falls just
    // after it.
    const Frame b = FromBuffer(longBuffer);
    EXPECT_EQ(b[63], 0x22);
}

TEST(CommandFrame, StatusResults)
{
    // Both 0 and 1 count as success, while 0xFF and 0xFE each map to their own result.
    EXPECT_EQ(StatusResult(0x00), kLinkOk);
    EXPECT_EQ(StatusResult(0x01), kLinkOk);
    EXPECT_EQ(StatusResult(0xFF), kLinkStatusFF);
    EXPECT_EQ(StatusResult(0xFE), kLinkStatusFE);
}

TEST(CommandFrame, PiecesOfWiredAndWirelessTransfers)
{
    struct Case
    {
        std::size_t total, pieceSize;
        std::vector<Piece> expected;
    };
    // Pieces run piece-sized from the start, and the last piece holds the remainder. For example,
    // 34 in pieces of 24 gives 24 then 10, and 512 in pieces of 56 gives nine full pieces (504
    // bytes) then 8. A total of zero gives no pieces.
    const Case cases[] = {
        {34, 56, {{0, 34}}},           // information block, wired: one frame
        {34, 24, {{0, 24}, {24, 10}}}, // through the receiver: two frames
        {56, 56, {{0, 56}}},           // exactly one piece
        {0, 56, {}},                   // nothing to send
        {45, 24, {{0, 24}, {24, 21}}}, // the mouse's light stream, wirelessly
        {512,
         56,
         {{0, 56},
          {56, 56},
          {112, 56},
          {168, 56},
          {224, 56},
          {280, 56},
          {336, 56},
          {392, 56},
          {448, 56},
          {504, 8}}}, // a full key table
    };
    for (const Case &c : cases) {
        const CPieces pieces(c.total, c.pieceSize);
        // ASSERT stops the case before At is called past the real count.
        ASSERT_EQ(pieces.Count(), c.expected.size()) << c.total << "/" << c.pieceSize;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(pieces.At(i).start, c.expected[i].start) << c.total << " piece " << i;
            EXPECT_EQ(pieces.At(i).length, c.expected[i].length) << c.total << " piece " << i;
        }
    }
}

TEST(CommandFrame, TraceLinesGroupBytesInFours)
{
    std::vector<std::uint8_t> bytes(64);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i);
    // Each line holds 32 bytes in lower-case hex. Groups of four are three spaces apart in the
    // first half and two apart in the second, with two spaces between the halves.
    const std::string text = HexLines(bytes);
    const std::string first = "00 01 02 03   04 05 06 07   08 09 0a 0b   0c 0d 0e 0f  "
                              "10 11 12 13  14 15 16 17  18 19 1a 1b  1c 1d 1e 1f";
    EXPECT_EQ(text.substr(0, first.size() + 1), first + "\n");
    // The second line is as long as the first and has no trailing newline.
    EXPECT_EQ(text.size(), 2 * first.size() + 1);
}

#pragma once

#include "device/CommandFrame.h"
#include "device/HidDevice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>

// Command codes of the vendor interface.
namespace cmd {
inline constexpr std::uint8_t kBegin = 0x01;
inline constexpr std::uint8_t kEnd = 0x02;
inline constexpr std::uint8_t kReadInfo = 0x03;
inline constexpr std::uint8_t kReadParams = 0x05;
inline constexpr std::uint8_t kWriteParams = 0x06;
inline constexpr std::uint8_t kReadKeyTable = 0x07;
inline constexpr std::uint8_t kWriteKeyTable = 0x09;
inline constexpr std::uint8_t kReadColourGroup = 0x0A;
inline constexpr std::uint8_t kWriteColourGroup = 0x0B;
inline constexpr std::uint8_t kLightStream = 0x12;
inline constexpr std::uint8_t kWriteMacroImage = 0x15;
inline constexpr std::uint8_t kWriteShootImage = 0x17;
inline constexpr std::uint8_t kReadStatus = 0x1A;
inline constexpr std::uint8_t kReadLedIndex = 0x1B;
inline constexpr std::uint8_t kTakeLighting = 0x1C;
inline constexpr std::uint8_t kPresence = 0xAA; // also the receiver's "device away" answer
} // namespace cmd

// The command link of one device: turns commands into 64-byte reports on the
// device's vendor interface (wired, or through its wireless receiver) and
// waits for each answer. Every operation returns a LinkResult and never
// throws.
//
// Locks: the link lock is held for one exchange (its write and the reads of
// its answer) and by the main window while it opens, switches or closes the
// channels; the command lock is held for one whole command operation; the
// light lock for the light stream and the colour groups, so the light stream
// never waits for a long key-table or macro transfer: it only drops the piece
// that finds another exchange on the wire.
class CDeviceLink
{
public:
    static constexpr std::size_t kInfoLength = 34;
    static constexpr std::uint16_t kMaxTableLength = 512;
    static constexpr std::size_t kWiredPiece = 56;
    static constexpr std::size_t kWirelessPiece = 24;
    static constexpr int kWiredTimeoutMs = 1000;
    static constexpr int kWirelessTimeoutMs = 5000;
    static constexpr int kModeWired = 1;
    static constexpr int kModeWireless = 2;

    CDeviceLink() = default;
    CDeviceLink(const CDeviceLink &) = delete;
    CDeviceLink &operator=(const CDeviceLink &) = delete;

    // Mode 2: wireless (piece size 24, 5000 ms); any other: wired (56, 1000 ms).
    void SetLinkMode(int mode);
    bool IsWireless() const { return m_wireless.load() != 0; }
    std::size_t PieceSize() const { return m_pieceSize.load(); }

    // The byte length of the key table (3 x key count); refused with 0 above
    // 512, else 1.
    int SetTableLength(std::uint16_t length);
    std::uint16_t TableLength() const { return m_tableLength.load(); }

    // Set by the main window after it opened a channel, cleared when the
    // device is lost.
    void SetOpen(bool open) { m_open.store(open ? 1 : 0); }
    bool IsOpen() const { return m_open.load() != 0; }
    // Set while the main window drives this device's lighting itself.
    void SetLightHold(bool hold) { m_lightHold.store(hold ? 1 : 0); }
    bool IsLightHold() const { return m_lightHold.load() != 0; }
    // True while an exchange is on the wire; read by the light stream.
    bool IsBusy() const { return m_busy.load() > 0; }

    CHidDevice &WiredChannel() { return m_wired; }
    CHidDevice &WirelessChannel() { return m_wirelessChannel; }
    std::recursive_mutex &LinkLock() { return m_linkLock; }
    std::recursive_mutex &CommandLock() { return m_commandLock; }
    std::recursive_mutex &LightLock() { return m_lightLock; }

    // The release number of the wired channel's device, the firmware version
    // the device reports while that channel is open; 0 otherwise.
    std::uint16_t FirmwareVersion() const;

    // One request frame and its answer on the active channel. Input left
    // over from earlier exchanges is drained first; the answer is the first
    // one that repeats the request's code, length and offset; one other
    // answer is read past. Results: 1; 0 (not open, no answer, or two answers that were not
    // ours); -1 write failed; -101 the receiver answered for an absent
    // wireless device. answer receives up to 64 bytes, count their number.
    int Exchange(std::span<const std::uint8_t> request, std::span<std::uint8_t> answer,
                 std::size_t *count = nullptr);

    // Command operations. Chunked ones cut the data into pieces of the piece
    // size and stop at the first piece that fails or is refused (0xFF/0xFE).
    int Begin();
    int End();
    int ReadInfo(std::span<std::uint8_t> info); // up to 34 bytes
    int ReadParams(std::span<std::uint8_t> data, std::uint16_t baseOffset);
    int WriteParams(std::span<const std::uint8_t> data, std::uint16_t baseOffset);
    int ReadKeyTable(std::span<std::uint8_t> table); // table length bytes
    int WriteKeyTable(std::span<const std::uint8_t> table, int layer);
    int ReadColourGroup(std::span<std::uint8_t> data, int group, std::uint16_t groupSize);
    int WriteColourGroup(std::span<const std::uint8_t> data, int group, std::uint16_t groupSize);
    // Nothing is sent in wireless mode (result 0).
    int LightStream(std::span<const std::uint8_t> data);
    int WriteMacroImage(std::span<const std::uint8_t> image);
    int WriteShootImage(std::span<const std::uint8_t> image);
    // One frame: data.size() bytes (at most 56) of the status area at offset.
    int ReadStatus(std::span<std::uint8_t> data, std::uint16_t offset);
    int ReadLedIndexTable(std::span<std::uint8_t> table); // table length / 3 bytes
    int TakeLightingControl();
    // 1 when the receiver reports its device present; 1 without asking in
    // wired mode; 0 otherwise.
    int QueryPresence();
    // Wired: always; wireless: the link is open and the receiver reports its
    // device present.
    bool Reachable();
    // The device's six status bytes, with byte 3 set to 1 in wireless mode
    // and 0 wired. 0 without asking when a wireless device is not reachable;
    // status is left as it was unless the read succeeded.
    static constexpr std::size_t kStatusBlockLength = 6;
    int ReadStatusBlock(std::span<std::uint8_t, kStatusBlockLength> status);

private:
    int TimeoutMs() const { return IsWireless() ? kWirelessTimeoutMs : kWiredTimeoutMs; }
    CHidDevice &ActiveChannel() { return IsWireless() ? m_wirelessChannel : m_wired; }

    int Single(std::uint8_t code);
    int ChunkedWrite(std::uint8_t code, std::span<const std::uint8_t> data, std::uint32_t base,
                     std::size_t pieceSize);
    int ChunkedRead(std::uint8_t code, std::span<std::uint8_t> data, std::uint32_t base);
    int LightExchange(const frame::Frame &request);

    std::atomic<std::uint16_t> m_tableLength{kMaxTableLength};
    std::atomic<int> m_busy{0};
    std::atomic<int> m_open{0};
    std::atomic<int> m_lightHold{0};
    CHidDevice m_wired;
    CHidDevice m_wirelessChannel;
    std::recursive_mutex m_linkLock;
    std::recursive_mutex m_commandLock;
    std::recursive_mutex m_lightLock;
    // After an end frame the device writes the transaction to its memory;
    // a command sent within this time could find it still busy.
    static constexpr std::int64_t kCommitSettleNs = 10'000'000;
    // Steady-clock time before which no command goes out (set by End).
    std::atomic<std::int64_t> m_settledAt{0};
    // Data went to the device since the last end frame.
    std::atomic<bool> m_wroteData{false};
    std::atomic<int> m_wireless{0};
    std::atomic<std::size_t> m_pieceSize{kWirelessPiece};
};

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The 64-byte command frame every device of the maker understands on its
// vendor interface. A request and its answer share the layout:
//   0      report id, always 0x04
//   1, 2   checksum, little-endian: sum of bytes 3..63, truncated to 16 bits
//   3      command code (the answer repeats it)
//   4      payload length of this frame
//   5, 6   offset in the device's memory area, little-endian
//   7      0 in a request; status in the answer (0xFF, 0xFE: errors)
//   8..63  payload, zero beyond the payload length

// Results of every link operation.
enum LinkResult : int {
    kLinkOk = 1,
    kLinkNoAnswer = 0,     // link not open, read failed or timed out, answer not ours
    kLinkWriteFailed = -1, // the report could not be written
    kLinkAsleep = -101,    // the receiver answered 0xAA: the wireless device is away
    kLinkStatusFF = -102,  // the device answered with status 0xFF
    kLinkStatusFE = -103,  // the device answered with status 0xFE
    kLinkBadLayer = -201,  // only key-table layer 0 exists
};

namespace frame {

inline constexpr std::size_t kSize = 64;
inline constexpr std::uint8_t kReportId = 0x04;
inline constexpr std::size_t kCodeByte = 3;
inline constexpr std::size_t kLengthByte = 4;
inline constexpr std::size_t kOffsetByte = 5;
inline constexpr std::size_t kStatusByte = 7;
inline constexpr std::size_t kPayloadByte = 8;
inline constexpr std::size_t kMaxPayload = kSize - kPayloadByte; // 56

inline constexpr std::uint8_t kStatusError = 0xFF;
inline constexpr std::uint8_t kStatusRefused = 0xFE;

using Frame = std::array<std::uint8_t, kSize>;

// Sum of bytes 3..63, truncated to 16 bits.
std::uint16_t Checksum(const Frame &f);

// Copies a caller's buffer into a frame: shorter buffers are zero-filled,
// longer ones cut at 64 bytes.
Frame FromBuffer(std::span<const std::uint8_t> bytes);

// A request: report id, code, payload length, offset, payload (at most 56
// bytes are taken) and the checksum over all of it.
Frame Build(std::uint8_t code, std::uint16_t offset, std::span<const std::uint8_t> payload = {});

// Same, with byte 4 set to length but no payload (reads ask for length bytes).
Frame BuildRead(std::uint8_t code, std::uint8_t length, std::uint16_t offset);

inline std::uint8_t Code(const Frame &f)
{
    return f[kCodeByte];
}
inline std::uint8_t Length(const Frame &f)
{
    return f[kLengthByte];
}
inline std::uint16_t Offset(const Frame &f)
{
    return static_cast<std::uint16_t>(f[kOffsetByte] | (f[kOffsetByte + 1] << 8));
}
inline std::uint8_t Status(const Frame &f)
{
    return f[kStatusByte];
}

// The answer's status turned into a result: -102 for 0xFF, -103 for 0xFE,
// otherwise 1.
int StatusResult(std::uint8_t status);

// The frame as the developer trace shows it: 32 bytes per line in groups of
// four.
std::string HexLines(std::span<const std::uint8_t> bytes);

// One piece of a chunked transfer: where it starts in the caller's data and
// how many bytes it carries.
struct Piece
{
    std::size_t start = 0;
    std::size_t length = 0;
};

// The pieces of a transfer of total bytes cut into pieces of at most
// pieceSize bytes (a size of 0 counts as 1).
class CPieces
{
public:
    CPieces(std::size_t total, std::size_t pieceSize)
        : m_total(total), m_size(pieceSize == 0 ? 1 : pieceSize)
    {
    }
    std::size_t Count() const { return (m_total + m_size - 1) / m_size; }
    Piece At(std::size_t i) const
    {
        const std::size_t start = i * m_size;
        return {start, start >= m_total ? 0 : std::min(m_size, m_total - start)};
    }

private:
    std::size_t m_total;
    std::size_t m_size;
};

} // namespace frame

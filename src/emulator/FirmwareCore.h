#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The command processor every device of the maker runs behind its vendor
// collection. A command frame is 64 bytes:
//   0      report id 4
//   1, 2   checksum: sum of bytes 3..63, 16 bits, little-endian
//   3      command code (echoed in the answer)
//   4      payload length of this frame (at most 56)
//   5, 6   offset into the command's memory area, little-endian
//   7      0 in a request; status in the answer
//   8..63  payload
// Every accepted frame gets exactly one answer of the same layout.
//
// Answer status:
//   0x00  done
//   0xFF  refused: a write to stored memory (settings, key table, macros,
//         shooting patterns) outside a begin/end transaction. Real firmware
//         is laxer; the models insist so that a missing bracket shows up in
//         tests.
//   0xFE  malformed: bad checksum, a status byte or bytes after the payload
//         that are not 0 (a read carries no payload), unknown command, length
//         above 56, or a piece that does not fit inside the memory area.

using FirmwareFrame = std::array<std::uint8_t, 64>;

inline constexpr std::uint8_t kFrameReportId = 0x04;
inline constexpr std::size_t kFramePayloadMax = 56;
inline constexpr std::uint8_t kStatusDone = 0x00;
inline constexpr std::uint8_t kStatusRefused = 0xFF;
inline constexpr std::uint8_t kStatusMalformed = 0xFE;

// The memory areas a device may keep, each addressed by a command's offset.
enum class MemoryArea : int {
    Information, // 34 bytes, read with 0x03
    Settings,    // records, read 0x05 / write 0x06
    KeyTable,    // 3 bytes per key slot, read 0x07 / write 0x09
    LedIndex,    // one LED slot per key slot, read 0x1B
    Colour,      // ten groups of 512 bytes, read 0x0A / write 0x0B
    Macro,       // macro image, write 0x15, capacity information byte 6 x 128
    Shooting,    // shooting-pattern image, write 0x17
    Status,      // 6 bytes, read 0x1A
    LightFrame,  // the last light stream frame, write 0x12
    Count
};

// The firmware's own frame helpers (shared with nothing on the host side).
std::uint16_t FirmwareChecksum(std::span<const std::uint8_t, 64> frame);
void SealFirmwareFrame(FirmwareFrame &frame); // writes the checksum

class CFirmwareCore
{
public:
    // An area the device keeps, with its size in bytes (zero-filled).
    void DefineArea(MemoryArea area, std::size_t size);
    bool HasArea(MemoryArea area) const;
    std::vector<std::uint8_t> &Area(MemoryArea area);
    const std::vector<std::uint8_t> &Area(MemoryArea area) const;

    // Handles one command frame (report id first, 64 bytes) and returns the
    // answer. Memory changes only when the answer's status is 0.
    FirmwareFrame Handle(const FirmwareFrame &request);

    // The answer a device gives without acting on the request (used for
    // injected error statuses).
    static FirmwareFrame Reply(const FirmwareFrame &request, std::uint8_t status);

    bool InTransaction() const { return m_inTransaction; }
    // Whether the host took over the lighting (0x1C) since power-up.
    bool HostDrivesLighting() const { return m_hostLighting; }
    // Counts of begin and end frames accepted, for tests.
    int TransactionCount() const { return m_transactions; }

    // Back to the power-up state of the command processor (memory is kept,
    // as flash keeps it).
    void PowerCycle();

    // One row of the firmware's command set.
    struct Command;

private:
    std::uint8_t Read(const Command &cmd, const FirmwareFrame &request, FirmwareFrame &answer);
    std::uint8_t Write(const Command &cmd, const FirmwareFrame &request);
    std::size_t WritableSize(MemoryArea area) const;

    std::array<std::vector<std::uint8_t>, static_cast<int>(MemoryArea::Count)> m_areas;
    std::array<bool, static_cast<int>(MemoryArea::Count)> m_present{};
    bool m_inTransaction = false;
    bool m_hostLighting = false;
    int m_transactions = 0;
};

/*
 * Runs the firmware's command processor over a set of byte vectors, one per memory area. Handle
 * checks a 64-byte request (report id, checksum, zero padding, a known command whose area exists),
 * finds its row in kCommands and either sets a flag (transaction, host lighting) or passes it to
 * Read or Write. Every outcome is one sealed answer built by Reply that echoes bytes 3 to 6 with a
 * status. All checks come before any copy, so a failed frame leaves memory unchanged. The
 * transaction and lighting flags last across calls until PowerCycle.
 */
#include "emulator/FirmwareCore.h"

#include <algorithm>

namespace {

enum class Kind { Begin, End, Read, Write, TakeLighting };

} // namespace

struct CFirmwareCore::Command
{
    std::uint8_t code;
    Kind kind;
    // MemoryArea::Count marks commands that touch no area; Handle skips the area-presence check
    // for them.
    MemoryArea area;
    bool needsTransaction; // stored memory: refused outside begin/end
};

namespace {

using Command = CFirmwareCore::Command;

// The command set of the firmware. Codes the device does not know, or whose
// area this device lacks, are answered as malformed.
constexpr CFirmwareCore::Command kCommands[] = {
    {0x01, Kind::Begin, MemoryArea::Count, false},
    {0x02, Kind::End, MemoryArea::Count, false},
    {0x03, Kind::Read, MemoryArea::Information, false},
    {0x05, Kind::Read, MemoryArea::Settings, false},
    {0x06, Kind::Write, MemoryArea::Settings, true},
    {0x07, Kind::Read, MemoryArea::KeyTable, false},
    {0x09, Kind::Write, MemoryArea::KeyTable, true},
    {0x0A, Kind::Read, MemoryArea::Colour, false},
    {0x0B, Kind::Write, MemoryArea::Colour, false},
    {0x12, Kind::Write, MemoryArea::LightFrame, false},
    {0x15, Kind::Write, MemoryArea::Macro, true},
    {0x17, Kind::Write, MemoryArea::Shooting, true},
    {0x1A, Kind::Read, MemoryArea::Status, false},
    {0x1B, Kind::Read, MemoryArea::LedIndex, false},
    {0x1C, Kind::TakeLighting, MemoryArea::Count, false},
};

// Linear search of the table; null for unknown codes, which Handle answers as malformed.
const Command *FindCommand(std::uint8_t code)
{
    for (const Command &cmd : kCommands) {
        if (cmd.code == code)
            return &cmd;
    }
    return nullptr;
}

int Index(MemoryArea area)
{
    return static_cast<int>(area);
}

// A request carries 0 in its status byte, and nothing after its payload: a
// write's payload is byte 4 long; a read asks for byte 4 bytes and carries
// none. Anything else is a frame built from stale memory.
bool CleanPadding(const FirmwareFrame &request)
{
    // For a read of 10 bytes the payload counts as 0, so bytes 8 to 63 must all be 0. A write
    // claiming 60 bytes is clamped to 56, so no byte is checked here and Write rejects the length
    // later.
    if (request[7] != 0)
        return false;
    const Command *cmd = FindCommand(request[3]);
    std::size_t payload = (cmd != nullptr && cmd->kind == Kind::Write) ? request[4] : 0;
    for (std::size_t i = 8 + std::min<std::size_t>(payload, kFramePayloadMax); i < request.size();
         ++i) {
        if (request[i] != 0)
            return false;
    }
    return true;
}

} // namespace

std::uint16_t FirmwareChecksum(std::span<const std::uint8_t, 64> frame)
{
    unsigned sum = 0;
    // Sum of bytes 3 to 63: at most 61 times 255, which is 15555, so the 16-bit mask never cuts
    // it.
    for (std::size_t i = 3; i < frame.size(); ++i)
        sum += frame[i];
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

void SealFirmwareFrame(FirmwareFrame &frame)
{
    std::uint16_t sum = FirmwareChecksum(frame);
    // Stored little-endian, low byte in byte 1, as Handle reads it back.
    frame[1] = static_cast<std::uint8_t>(sum & 0xFF);
    frame[2] = static_cast<std::uint8_t>(sum >> 8);
}

void CFirmwareCore::DefineArea(MemoryArea area, std::size_t size)
{
    // Redefining an area zero-fills it and drops its old contents.
    m_areas[Index(area)].assign(size, 0);
    m_present[Index(area)] = true;
}

bool CFirmwareCore::HasArea(MemoryArea area) const
{
    return m_present[Index(area)];
}

std::vector<std::uint8_t> &CFirmwareCore::Area(MemoryArea area)
{
    return m_areas[Index(area)];
}

const std::vector<std::uint8_t> &CFirmwareCore::Area(MemoryArea area) const
{
    return m_areas[Index(area)];
}

void CFirmwareCore::PowerCycle()
{
    // Memory and the transaction count are kept.
    m_inTransaction = false;
    m_hostLighting = false;
}

FirmwareFrame CFirmwareCore::Reply(const FirmwareFrame &request, std::uint8_t status)
{
    // Zero payload: error answers never carry data; Read fills bytes 8 onward afterwards.
    FirmwareFrame answer{};
    answer[0] = kFrameReportId;
    answer[3] = request[3];
    answer[4] = request[4];
    answer[5] = request[5];
    answer[6] = request[6];
    answer[7] = status;
    SealFirmwareFrame(answer);
    return answer;
}

FirmwareFrame CFirmwareCore::Handle(const FirmwareFrame &request)
{
    // Little-endian checksum from bytes 1 and 2.
    std::uint16_t stated = static_cast<std::uint16_t>(request[1] | (request[2] << 8));
    if (request[0] != kFrameReportId || stated != FirmwareChecksum(request))
        return Reply(request, kStatusMalformed);

    if (!CleanPadding(request))
        return Reply(request, kStatusMalformed);

    const Command *cmd = FindCommand(request[3]);
    // Begin, end and take-lighting have no area and pass; a read of an area the model never
    // defined is malformed.
    if (cmd == nullptr || (cmd->area != MemoryArea::Count && !HasArea(cmd->area)))
        return Reply(request, kStatusMalformed);

    // Built before dispatch so Read can copy into its payload.
    FirmwareFrame answer = Reply(request, kStatusDone);
    std::uint8_t status = kStatusDone;
    switch (cmd->kind) {
    case Kind::Begin:
        m_inTransaction = true;
        // Only begin frames raise the count.
        ++m_transactions;
        break;
    case Kind::End:
        m_inTransaction = false;
        break;
    case Kind::TakeLighting:
        m_hostLighting = true;
        break;
    case Kind::Read:
        status = Read(*cmd, request, answer);
        break;
    case Kind::Write:
        status = Write(*cmd, request);
        break;
    }
    // A failed read or write gets a bare Reply, so nothing partly copied into the payload is sent.
    if (status != kStatusDone)
        return Reply(request, status);
    // Resealed because Read changed the payload and with it the checksum.
    SealFirmwareFrame(answer);
    return answer;
}

std::size_t CFirmwareCore::WritableSize(MemoryArea area) const
{
    std::size_t size = Area(area).size();
    // The macro memory the device announces (information byte 6, in units of
    // 128 bytes) is all it takes, whatever the chip holds.
    if (area == MemoryArea::Macro && HasArea(MemoryArea::Information) &&
        Area(MemoryArea::Information).size() > 6)
        size = std::min<std::size_t>(size, Area(MemoryArea::Information)[6] * 128u);
    return size;
}

std::uint8_t CFirmwareCore::Read(const Command &cmd, const FirmwareFrame &request,
                                 FirmwareFrame &answer)
{
    std::size_t length = request[4];
    std::size_t offset = static_cast<std::size_t>(request[5] | (request[6] << 8));
    const std::vector<std::uint8_t> &area = Area(cmd.area);
    // Offset is at most 65535 and length at most 56, so the sum cannot overflow. Reading the
    // 34-byte information area at offset 30 works for 4 bytes and is malformed for 5.
    if (length > kFramePayloadMax || offset + length > area.size())
        return kStatusMalformed;
    std::copy_n(area.begin() + static_cast<std::ptrdiff_t>(offset), length, answer.begin() + 8);
    return kStatusDone;
}

std::uint8_t CFirmwareCore::Write(const Command &cmd, const FirmwareFrame &request)
{
    // Refusal is checked before bounds, so an out-of-range write outside a transaction is refused,
    // not malformed.
    if (cmd.needsTransaction && !m_inTransaction)
        return kStatusRefused;
    std::size_t length = request[4];
    std::size_t offset = static_cast<std::size_t>(request[5] | (request[6] << 8));
    // Bounds use WritableSize, which never exceeds the vector's size, so the copy stays inside it.
    if (length > kFramePayloadMax || offset + length > WritableSize(cmd.area))
        return kStatusMalformed;
    std::vector<std::uint8_t> &area = Area(cmd.area);
    std::copy_n(request.begin() + 8, length, area.begin() + static_cast<std::ptrdiff_t>(offset));
    return kStatusDone;
}

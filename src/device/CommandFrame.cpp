/*
 * Builds and reads the 64-byte command frames. Build lays out the code, length, offset and
 * payload, and Seal then writes the report id and the checksum, so sealing has to come after every
 * other byte is set. BuildRead reuses Build and seals again after changing the length, and
 * HexLines formats bytes for the trace.
 */
#include "device/CommandFrame.h"

#include <algorithm>
#include <cstdio>

namespace frame {

std::uint16_t Checksum(const Frame &f)
{
    unsigned sum = 0;
    // The sum starts at the code byte, so the id and checksum bytes never feed it. It is at most
    // 61 × 255 = 15555, so the cast below loses nothing.
    for (std::size_t i = kCodeByte; i < kSize; ++i)
        sum += f[i];
    return static_cast<std::uint16_t>(sum);
}

Frame FromBuffer(std::span<const std::uint8_t> bytes)
{
    Frame f{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), kSize), f.begin());
    return f;
}

namespace {

void Seal(Frame &f)
{
    f[0] = kReportId;
    const std::uint16_t sum = Checksum(f);
    f[1] = static_cast<std::uint8_t>(sum);
    f[2] = static_cast<std::uint8_t>(sum >> 8);
}

} // namespace

Frame Build(std::uint8_t code, std::uint16_t offset, std::span<const std::uint8_t> payload)
{
    Frame f{};
    const std::size_t length = std::min(payload.size(), kMaxPayload);
    f[kCodeByte] = code;
    f[kLengthByte] = static_cast<std::uint8_t>(length);
    f[kOffsetByte] = static_cast<std::uint8_t>(offset);
    f[kOffsetByte + 1] = static_cast<std::uint8_t>(offset >> 8);
    std::copy_n(payload.begin(), length, f.begin() + kPayloadByte);
    Seal(f);
    return f;
}

Frame BuildRead(std::uint8_t code, std::uint8_t length, std::uint16_t offset)
{
    Frame f = Build(code, offset);
    // Build left the length at 0, so the frame is sealed again over the new value.
    f[kLengthByte] = length;
    Seal(f);
    return f;
}

int StatusResult(std::uint8_t status)
{
    if (status == kStatusError)
        return kLinkStatusFF;
    if (status == kStatusRefused)
        return kLinkStatusFE;
    return kLinkOk;
}

std::string HexLines(std::span<const std::uint8_t> bytes)
{
    std::string text;
    char cell[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t column = i % 32;
        if (column == 0 && i != 0)
            text += '\n';
        else if (column != 0)
            text += column % 4 == 0 ? (column < 16 ? "   " : "  ") : " ";
        std::snprintf(cell, sizeof cell, "%02x", bytes[i]);
        text += cell;
    }
    return text;
}

} // namespace frame

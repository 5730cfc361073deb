/*
 * Lays macro records out as the device block: Length sizes it from the record and event counts,
 * and Build refuses any size past the 16-bit length field, then fills header, offset table and
 * records into a zeroed buffer.
 */
#include "mouse/MacroImage.h"

namespace {

void PutU16(std::vector<std::uint8_t> &b, std::size_t at, std::size_t value)
{
    b[at] = static_cast<std::uint8_t>(value);
    b[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

std::size_t CMacroImage::Length(std::span<const Record> records)
{
    std::size_t length = kHeaderSize + 6 * records.size();
    for (const Record &r : records)
        length += 4 * r.size();
    return length;
}

std::vector<std::uint8_t> CMacroImage::Build(std::span<const Record> records)
{
    const std::size_t length = Length(records);
    if (length > kMaxLength)
        return {};
    std::vector<std::uint8_t> b(length, 0);
    PutU16(b, 0, 0x55AA);
    PutU16(b, 2, length);
    PutU16(b, 4, records.size());
    // Records of 1 and 2 events give offsets 20 and 28, events at 24 and 32, and a length of 40.
    std::size_t at = kHeaderSize + 2 * records.size();
    for (std::size_t i = 0; i < records.size(); ++i) {
        PutU16(b, kHeaderSize + 2 * i, at);
        PutU16(b, at, records[i].size());
        at += 4;
        for (const Event &e : records[i]) {
            for (std::uint8_t byte : e)
                b[at++] = byte;
        }
    }
    return b;
}

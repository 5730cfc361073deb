#include "device/HidUsages.h"

#include <algorithm>

namespace {

// reportSize bits (at most 32) starting bitOffset bits into data, low bit
// first as HID packs them. Bits past the end read as 0.
std::uint32_t ReadBits(const std::uint8_t *data, std::size_t length, std::uint32_t bitOffset,
                       std::uint32_t reportSize)
{
    std::uint32_t value = 0;
    for (std::uint32_t b = 0; b < reportSize; ++b) {
        const std::uint32_t bit = bitOffset + b;
        const std::size_t byte = bit / 8;
        if (byte >= length)
            break;
        if ((data[byte] >> (bit % 8)) & 1u)
            value |= 1u << b;
    }
    return value;
}

std::int64_t AsLogical(std::uint32_t raw, const HidField &field)
{
    // Sign-extend when the field's logical range is signed.
    if (field.logicalMinimum < 0 && field.reportSize < 32 && (raw >> (field.reportSize - 1)) & 1u)
        return static_cast<std::int64_t>(raw) - (std::int64_t{1} << field.reportSize);
    if (field.logicalMinimum < 0 && field.reportSize == 32)
        return static_cast<std::int32_t>(raw);
    return raw;
}

// The usage of element (array value) index; 0 when it falls outside the
// field's usages. A list shorter than the field repeats its last usage.
std::uint32_t UsageAt(const HidField &field, std::uint32_t index)
{
    if (!field.usages.empty())
        return field.usages[std::min<std::size_t>(index, field.usages.size() - 1)];
    const std::uint64_t usage = std::uint64_t{field.usageMinimum} + index;
    return usage <= field.usageMaximum ? static_cast<std::uint32_t>(usage) : 0;
}

} // namespace

std::vector<std::uint32_t> UnpackInputUsages(const HidCollection &collection,
                                             const std::uint8_t *report, std::size_t length)
{
    std::vector<std::uint32_t> usages;
    if (report == nullptr || length == 0)
        return usages;
    const std::uint8_t id = report[0];
    const std::uint8_t *data = report + 1;
    const std::size_t dataLength = length - 1;
    for (const HidField &field : collection.fields) {
        if (field.kind != HidReportKind::Input || field.reportId != id || !field.IsButton())
            continue;
        for (std::uint32_t i = 0; i < field.reportCount; ++i) {
            const std::uint32_t raw = ReadBits(
                data, dataLength, field.bitOffset + i * field.reportSize, field.reportSize);
            std::uint32_t usage = 0;
            if (field.IsArray()) {
                const std::int64_t value = AsLogical(raw, field);
                if (value < field.logicalMinimum || value > field.logicalMaximum)
                    continue; // out of range: no usage selected
                usage = UsageAt(field, static_cast<std::uint32_t>(value - field.logicalMinimum));
            } else {
                if (raw == 0)
                    continue;
                usage = UsageAt(field, i);
            }
            if (usage != 0)
                usages.push_back(usage);
        }
    }
    return usages;
}

#pragma once

#include "device/HidTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Largest report descriptor a HID device may have (the kernel's limit too).
inline constexpr std::size_t kMaxReportDescriptorSize = 4096;

// Splits a report descriptor into its top-level collections in descriptor
// order: usage page and usage, the report ids used inside each, the fields,
// and the report lengths as Windows gives them. Malformed input never reads
// past the buffer; an unusable descriptor gives no collections.
std::vector<HidCollection> ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

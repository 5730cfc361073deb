#pragma once

#include "device/HidTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Button usages of an input report (report id first, Windows shape), from the
// fields of its collection whose report id equals the report's first byte:
// array fields give the usage each element selects, one-bit variable fields
// the usage of each set bit. Usages outside a field's range and usage 0 are
// dropped.
std::vector<std::uint32_t> UnpackInputUsages(const HidCollection &collection,
                                             const std::uint8_t *report, std::size_t length);

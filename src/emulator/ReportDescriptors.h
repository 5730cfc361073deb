#pragma once

#include <cstdint>
#include <vector>

// The report descriptors the maker's devices present.

// Report ids on interface 1 of the mouse, keyboard, mousepad and both
// receivers, one per top-level collection in this order.
inline constexpr std::uint8_t kKeyboardReportId = 1; // boot-style keyboard
inline constexpr std::uint8_t kSystemReportId = 2;   // power, sleep, wake
inline constexpr std::uint8_t kConsumerReportId = 3; // one 16-bit consumer usage
inline constexpr std::uint8_t kVendorReportId = 4;   // 63-byte command frames

// Report ids on the headset's single consumer collection (interface 3).
inline constexpr std::uint8_t kHeadsetConsumerReportId = 1; // 16-bit consumer usage
inline constexpr std::uint8_t kHeadsetFrameReportId = 4;    // 63-byte command frames
inline constexpr std::uint8_t kHeadsetLightReportId = 0xFF; // 16-byte light reports

// Interface 1: keyboard, system control, consumer control (page 0x0C,
// usage 1) and the vendor command collection (page 0xFF1C, usage 0x92).
const std::vector<std::uint8_t> &InterfaceOneDescriptor();

// The headset's interface 3: one consumer-control collection that carries
// its consumer usages, the command frames and the light reports.
const std::vector<std::uint8_t> &HeadsetDescriptor();

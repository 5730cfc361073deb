/*
 * Test helpers for the cable protocol. RawFrame builds a 64-byte report whose checksum in bytes 1
 * and 2 is the little-endian sum of bytes 3 to 63. Reseal recomputes that checksum after a test
 * edits a frame. SinkCapture queues what a device model sends, so a test can take the reports
 * oldest first.
 */
#pragma once

#include "emulator/DeviceModel.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// Raw frames written byte by byte, as a test reads them off the protocol
// table: report id 4, checksum, code, length, offset, status 0, payload.
inline std::vector<std::uint8_t> RawFrame(std::uint8_t code, std::uint8_t length = 0,
                                          std::uint16_t offset = 0,
                                          std::initializer_list<std::uint8_t> payload = {})
{
    std::vector<std::uint8_t> frame(64, 0);
    frame[0] = 0x04;
    frame[3] = code;
    frame[4] = length;
    frame[5] = static_cast<std::uint8_t>(offset & 0xFF);
    frame[6] = static_cast<std::uint8_t>(offset >> 8);
    // The payload starts at byte 8, and byte 7, the status, stays 0. For code 0x10, length 2,
    // offset 0x0102 and payload {0xAA}, the sum is 0x10+0x02+0x02+0x01+0xAA = 0xBF, so byte 1 is
    // 0xBF and byte 2 is 0.
    std::size_t at = 8;
    for (std::uint8_t b : payload)
        frame[at++] = b;
    unsigned sum = 0;
    for (std::size_t i = 3; i < 64; ++i)
        sum += frame[i];
    frame[1] = static_cast<std::uint8_t>(sum & 0xFF);
    frame[2] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
    return frame;
}

inline void Reseal(std::vector<std::uint8_t> &frame)
{
    unsigned sum = 0;
    for (std::size_t i = 3; i < 64; ++i)
        sum += frame[i];
    frame[1] = static_cast<std::uint8_t>(sum & 0xFF);
    frame[2] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
}

// Collects what a model sends over its cable.
struct SinkCapture
{
    std::vector<std::vector<std::uint8_t>> reports;
    CDeviceModel::ReportSink Sink()
    {
        // The lambda keeps this pointer, so the capture must outlive every model that holds the
        // sink; each report is copied into its own vector.
        return
            [this](std::span<const std::uint8_t> r) { reports.emplace_back(r.begin(), r.end()); };
    }
    std::vector<std::uint8_t> TakeOne()
    {
        // Returns an empty vector when nothing was sent.
        if (reports.empty())
            return {};
        auto first = reports.front();
        reports.erase(reports.begin());
        return first;
    }
};

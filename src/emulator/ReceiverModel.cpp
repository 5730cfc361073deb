/*
 * Sits between the host and one device's radio link, either forwarding command frames to the
 * device or answering them itself. ConnectHost stores the host sink and routes the device's radio
 * output to it. Every report the host writes is logged before it is relayed, answered or dropped.
 * The sink is always read under m_lock and called after the lock is released, so a sink that calls
 * back into the receiver does not deadlock.
 */
#include "emulator/ReceiverModel.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kPresenceQuery = 0xAA;
constexpr std::size_t kLogLimit = 20000;

} // namespace

CReceiverModel::CReceiverModel(std::uint16_t productId, CDeviceModel &device)
    : m_productId(productId), m_device(device)
{
}

CReceiverModel::~CReceiverModel()
{
    // Unhooks the device's radio callback, which captures this, before the receiver is destroyed.
    DisconnectHost();
}

void CReceiverModel::ConnectHost(ReportSink sink)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hostSink = std::move(sink);
    }
    // What the device sends over the radio comes out of the receiver.
    m_device.ConnectRadio([this](std::span<const std::uint8_t> report) {
        ReportSink host;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            host = m_hostSink;
        }
        if (host)
            host(report);
    });
}

void CReceiverModel::DisconnectHost()
{
    m_device.DisconnectRadio();
    std::lock_guard<std::mutex> guard(m_lock);
    m_hostSink = nullptr;
}

void CReceiverModel::ReceiveReport(std::span<const std::uint8_t> report)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // At 20000 entries the oldest 10000 are dropped in one erase, so the log never exceeds
        // 20000 and is not shifted on every report.
        if (m_received.size() >= kLogLimit)
            m_received.erase(m_received.begin(), m_received.begin() + kLogLimit / 2);
        m_received.push_back(
            {std::chrono::steady_clock::now(), {report.begin(), report.end()}, false});
        // A silent receiver still logs the report but returns before any relay or answer.
        if (m_silent)
            return;
    }
    // Only command frames long enough to carry byte 3 go further; shorter reports and other report
    // ids end here after logging.
    if (report.size() < 4 || report[0] != kFrameReportId)
        return; // keyboard LED reports and the like stay in the receiver
    bool linked = m_device.RadioLinked();
    // Presence queries are always answered here. Any other frame is also answered here while the
    // device is unlinked, with byte 3 set to 0xAA and no link byte.
    if (report[3] == kPresenceQuery || !linked) {
        Answer(report, linked);
        return;
    }
    m_device.ReceiveRadioReport(report);
}

void CReceiverModel::Answer(std::span<const std::uint8_t> request, bool linked)
{
    FirmwareFrame answer{};
    answer[0] = kFrameReportId;
    answer[3] = kPresenceQuery;
    // The request is copied into a zeroed full frame, so a short query can still be checksummed. A
    // stated checksum (bytes 1–2, low byte first) that differs from FirmwareChecksum sets byte 7
    // to kStatusMalformed; otherwise byte 8 reports the link.
    if (request[3] == kPresenceQuery) {
        FirmwareFrame copy{};
        std::copy_n(request.begin(), std::min(request.size(), copy.size()), copy.begin());
        std::uint16_t stated = static_cast<std::uint16_t>(copy[1] | (copy[2] << 8));
        if (stated != FirmwareChecksum(copy))
            answer[7] = kStatusMalformed;
        else
            answer[8] = linked ? 0xFF : 0x00;
    }
    SealFirmwareFrame(answer);
    ReportSink host;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        host = m_hostSink;
    }
    if (host)
        host(answer);
}

void CReceiverModel::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_silent = silent;
}

#pragma once

#include "emulator/DeviceModel.h"

#include <mutex>

// A 2.4 GHz receiver (mouse 0x7C20, keyboard 0x5088). It presents the same
// interface 1 as its device and relays command frames and notifications
// over the radio. It answers the presence query 0xAA itself: byte 8 is 0xFF
// while the device is linked (paired, awake, in range), else 0. While the
// device sleeps or is out of range it answers every frame with command code
// 0xAA.
class CReceiverModel
{
public:
    using ReportSink = CDeviceModel::ReportSink;

    CReceiverModel(std::uint16_t productId, CDeviceModel &device);
    ~CReceiverModel();
    CReceiverModel(const CReceiverModel &) = delete;
    CReceiverModel &operator=(const CReceiverModel &) = delete;

    std::uint16_t VendorId() const { return 0x320F; }
    std::uint16_t ProductId() const { return m_productId; }
    std::uint16_t Version() const { return 0x0105; }
    CDeviceModel &Device() { return m_device; }

    // The receiver is plugged into the host: input reports go to sink, and
    // the radio link to the device is up.
    void ConnectHost(ReportSink sink);
    void DisconnectHost();

    // A report the host wrote to the receiver.
    void ReceiveReport(std::span<const std::uint8_t> report);

    std::vector<LoggedReport> Received() const;
    void ClearLog();

    // A receiver that stopped answering (hung firmware): it takes every
    // frame and sends nothing back, not even its own presence answer.
    void SetSilent(bool silent);

private:
    void Answer(std::span<const std::uint8_t> request, bool linked);

    const std::uint16_t m_productId;
    CDeviceModel &m_device;
    mutable std::mutex m_lock;
    ReportSink m_hostSink;
    bool m_silent = false;
    std::vector<LoggedReport> m_received;
};

#pragma once

#include "device/DeviceLink.h"
#include "device/EmulatedHidBackend.h"
#include "emulator/KeyboardModel.h"
#include "emulator/MouseModel.h"
#include "emulator/ReceiverModel.h"
#include "emulator/ReportDescriptors.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// An emulated keyboard or mouse on the emulated HID back-end, plugged in by
// cable or through its receiver, and a command link opened on its vendor
// collection the way the main window opens it.
class CLinkRig
{
public:
    enum class Family { Keyboard, Mouse };
    enum class Connection { Cable, Receiver };

    // Runs on the writing thread before the device sees each report.
    using WriteHook = std::function<void(std::span<const std::uint8_t> report)>;

    CLinkRig(Family family, Connection connection) : m_connection(connection)
    {
        SetHidBackend(m_backend);
        const bool wireless = connection == Connection::Receiver;
        if (family == Family::Keyboard)
            m_device = std::make_unique<CKeyboardModel>(wireless);
        else
            m_device = std::make_unique<CMouseModel>(wireless);

        EmulatedInterfaceDesc desc;
        desc.vendorId = m_device->Identity().vendorId;
        desc.interfaceNumber = 1;
        desc.reportDescriptor = InterfaceOneDescriptor();
        if (wireless) {
            const std::uint16_t pid = family == Family::Keyboard
                                          ? CKeyboardModel::kReceiverProductId
                                          : CMouseModel::kReceiverProductId;
            m_receiver = std::make_unique<CReceiverModel>(pid, *m_device);
            desc.productId = pid;
            desc.versionNumber = m_receiver->Version();
            desc.onWrite = [this](std::span<const std::uint8_t> report) {
                Written(report);
                m_receiver->ReceiveReport(report);
            };
            m_id = m_backend->Plug(desc);
            m_receiver->ConnectHost([this](std::span<const std::uint8_t> report) {
                m_backend->QueueInput(m_id, report);
            });
        } else {
            desc.productId = m_device->Identity().productId;
            desc.versionNumber = m_device->Identity().version;
            desc.onWrite = [this](std::span<const std::uint8_t> report) {
                Written(report);
                m_device->ReceiveReport(report);
            };
            m_id = m_backend->Plug(desc);
            m_device->ConnectCable([this](std::span<const std::uint8_t> report) {
                m_backend->QueueInput(m_id, report);
            });
        }
    }

    ~CLinkRig()
    {
        m_link.SetOpen(false);
        m_link.WiredChannel().Close();
        m_link.WirelessChannel().Close();
        m_device->StopActivity();
        if (m_receiver)
            m_receiver->DisconnectHost();
        else
            m_device->DisconnectCable();
        if (m_backend->IsPlugged(m_id))
            m_backend->Unplug(m_id);
        SetHidBackend(nullptr);
    }

    // Opens the vendor collection as the main window does: channel, link
    // mode, open flag. Open() opens the rig's own link.
    bool Open() { return OpenLink(m_link); }
    bool OpenLink(CDeviceLink &link)
    {
        std::string path;
        for (const std::string &p : m_backend->Paths(m_id)) {
            if (p.find("&col04") != std::string::npos)
                path = p;
        }
        const bool wireless = m_connection == Connection::Receiver;
        CHidDevice &channel = wireless ? link.WirelessChannel() : link.WiredChannel();
        std::lock_guard lock(link.LinkLock());
        if (!channel.Open(path, true, true, true, false))
            return false;
        link.SetLinkMode(wireless ? CDeviceLink::kModeWireless : CDeviceLink::kModeWired);
        link.SetOpen(true);
        return true;
    }

    void Unplug() { m_backend->Unplug(m_id); }
    // An input report on the interface, as if the device (or its receiver)
    // had sent it.
    void QueueInput(std::span<const std::uint8_t> report) { m_backend->QueueInput(m_id, report); }
    void SetWriteHook(WriteHook hook) { m_hook = std::move(hook); }

    CDeviceLink &Link() { return m_link; }
    CDeviceModel &Device() { return *m_device; }
    CReceiverModel &Receiver() { return *m_receiver; }

    // Command codes of the frames the program wrote to the interface (the
    // device's, or its receiver's).
    std::vector<std::uint8_t> ReceivedCommands() const
    {
        std::lock_guard lock(m_logLock);
        return m_written;
    }
    // The command frames the device itself received (over cable or radio).
    std::vector<LoggedReport> DeviceFrames() const { return m_device->Received(); }
    void ClearLogs()
    {
        m_device->ClearLog();
        std::lock_guard lock(m_logLock);
        m_written.clear();
    }

private:
    void Written(std::span<const std::uint8_t> report)
    {
        if (m_hook)
            m_hook(report);
        std::lock_guard lock(m_logLock);
        if (report.size() > 3 && report[0] == kVendorReportId)
            m_written.push_back(report[3]);
    }

    std::shared_ptr<CEmulatedHidBackend> m_backend = std::make_shared<CEmulatedHidBackend>();
    Connection m_connection;
    std::unique_ptr<CDeviceModel> m_device;
    std::unique_ptr<CReceiverModel> m_receiver;
    int m_id = -1;
    WriteHook m_hook;
    mutable std::mutex m_logLock;
    std::vector<std::uint8_t> m_written;
    CDeviceLink m_link; // last: closed before the back-end and the models go
};

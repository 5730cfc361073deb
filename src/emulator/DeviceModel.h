#pragma once

#include "emulator/DelayedActions.h"
#include "emulator/FaultInjector.h"
#include "emulator/FirmwareCore.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// One report that went into or came out of a device model.
struct LoggedReport
{
    std::chrono::steady_clock::time_point time;
    std::vector<std::uint8_t> bytes; // report id first
    bool viaReceiver = false;        // travelled over the radio link
};

// How a device is powered, as its status block reports it (byte 1).
enum class PowerState : std::uint8_t { Full = 0, Charging = 1, Battery = 2 };

// What a family model is, fixed at construction.
struct ModelIdentity
{
    std::string family; // "mouse", "keyboard", "mousepad", "headset"
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0; // of the cable connection
    std::uint16_t version = 0;   // firmware release (bcdDevice)
    int interfaceNumber = 1;
    const std::vector<std::uint8_t> *descriptor = nullptr;
    std::uint8_t notifyReportId = 3; // consumer-control report id
    std::size_t recordStride = 26;   // distance of settings records
    bool wireless = false;           // has a radio and a receiver
};

// The firmware of one device: a CFirmwareCore behind its report interface,
// with the device's own events, fault switches and a log of every report.
// Reports reach it over the cable (ReceiveReport) or through its receiver
// (ReceiveRadioReport); answers go back the way the frame came.
// All members are safe to call from any thread.
class CDeviceModel
{
public:
    using ReportSink = std::function<void(std::span<const std::uint8_t> report)>;

    virtual ~CDeviceModel();
    CDeviceModel(const CDeviceModel &) = delete;
    CDeviceModel &operator=(const CDeviceModel &) = delete;

    const ModelIdentity &Identity() const { return m_identity; }
    const std::string &Family() const { return m_identity.family; }

    // --- transport -------------------------------------------------------
    void ReceiveReport(std::span<const std::uint8_t> report);
    void ReceiveRadioReport(std::span<const std::uint8_t> report);
    void ConnectCable(ReportSink sink);
    void DisconnectCable();
    void ConnectRadio(ReportSink sink);
    void DisconnectRadio();
    bool CableConnected() const;
    // The receiver can reach the device: paired, awake and in range.
    bool RadioLinked() const;

    // --- memory ----------------------------------------------------------
    std::vector<std::uint8_t> Memory(MemoryArea area) const;
    // Writes bytes at offset; false (nothing written) when they do not fit.
    bool SetMemory(MemoryArea area, std::size_t offset, std::span<const std::uint8_t> bytes);
    std::uint8_t ActiveRecord() const;
    // The bytes of settings record r (record stride of the family).
    std::vector<std::uint8_t> Record(int record) const;
    bool InTransaction() const;
    bool HostDrivesLighting() const;
    void RestoreFactoryState();
    // Power lost and back: an open transaction and the host's lighting
    // control end; memory stays, as flash keeps it.
    void PowerCycle();

    // --- things done on the device itself ----------------------------------
    // A button on the device changes byte index of the active record and the
    // device reports 0x0401.
    void ChangeSettingOnDevice(std::size_t index, std::uint8_t value);
    // The record button: active record r, reported as 0x10sr.
    void SelectRecordOnDevice(int record);
    // Any button press, reported as 0x0403 (reactive lighting).
    void PressButtonOnDevice();
    // Sends a 16-bit code on the consumer-control collection.
    void SendNotification(std::uint16_t code);
    void SetBattery(int percent, PowerState state);
    void SetAsleep(bool asleep);
    void SetInRange(bool inRange);
    bool Asleep() const;

    // --- faults set by a test ------------------------------------------------
    void SetSilent(bool silent); // no answer to any frame
    void DropAnswers(int count); // no answer to the next count frames
    void SetAnswerDelay(int ms); // every answer arrives this late
    void SetWrongCode(WrongCode mode);
    // Every answer (once: the next one) carries this status (0xFF or 0xFE)
    // and the frame is not acted on. Status 0 switches it off.
    void ForceStatus(std::uint8_t status, bool once);
    // count garbage reports on the command collection before every answer.
    void SetGarbageBeforeAnswer(int count);
    // Sends count garbage reports on the command collection now.
    void SendGarbage(int count);
    // The device takes count more frames and falls off the bus when the next
    // one arrives (that frame is lost). The handler does the unplugging; it
    // runs on the model's own thread. -1 switches it off.
    void UnplugAfterFrames(int count);
    void SetUnplugHandler(std::function<void()> handler);
    // The faults above act only on frames with this command code (-1: on
    // every frame); other frames are answered normally and not counted.
    void FaultOnlyOnCommand(int code);
    void ClearFaults();

    // --- the log ---------------------------------------------------------
    std::vector<LoggedReport> Received() const;
    std::vector<LoggedReport> Sent() const;
    // Command codes of the command frames received, in order.
    std::vector<std::uint8_t> ReceivedCommands() const;
    void ClearLog();
    // Oldest entries are dropped beyond this many (default 20000).
    void SetLogLimit(std::size_t limit);

    // Ends pending late answers; call before the transport goes away.
    void StopActivity();

protected:
    explicit CDeviceModel(ModelIdentity identity);

    // Fills memory with what the device holds when it leaves the factory.
    virtual void FillFactoryState(CFirmwareCore &core) = 0;
    // Reports other than command frames (light reports, keyboard LEDs), under
    // m_lock. The default ignores them.
    virtual void HandleOtherReport(std::span<const std::uint8_t> report);

    // Sends on the consumer collection by the path the device is using now.
    // Call without m_lock held.
    void Notify(std::uint16_t code);

    // Call after constructing a family model.
    void Initialise();

    mutable std::mutex m_lock;
    CFirmwareCore m_core;

private:
    void HandleFrame(std::span<const std::uint8_t> report, bool viaRadio);
    void Deliver(std::vector<std::vector<std::uint8_t>> reports, bool viaRadio);
    void LogReport(std::deque<LoggedReport> &log, std::span<const std::uint8_t> bytes,
                   bool viaRadio);

    const ModelIdentity m_identity;
    ReportSink m_cableSink;
    ReportSink m_radioSink;
    bool m_asleep = false;
    bool m_inRange = true;

    CFaultInjector m_faults;
    std::function<void()> m_unplugHandler;

    std::deque<LoggedReport> m_received;
    std::deque<LoggedReport> m_sent;
    std::size_t m_logLimit = 20000;

    CDelayedActions m_later;
};

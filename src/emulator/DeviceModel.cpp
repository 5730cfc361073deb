/*
 * One device's side of the bus is simulated here. A report from the host goes through HandleFrame,
 * which, under m_lock, logs it, passes command frames through the fault injector and the firmware
 * core, and then hands the answers to Deliver for the cable or radio sink. Deliver calls the sink
 * outside the lock. Delayed answers and unplugging go through m_later. The remaining methods read
 * or change the core's memory areas, the fault settings and the two bounded report logs, each
 * under the same lock.
 */
#include "emulator/DeviceModel.h"

#include <algorithm>

CDeviceModel::CDeviceModel(ModelIdentity identity) : m_identity(std::move(identity)) {}

CDeviceModel::~CDeviceModel()
{
    // m_later is stopped first because the lambdas it holds capture this.
    m_later.Stop();
}

void CDeviceModel::Initialise()
{
    std::lock_guard<std::mutex> guard(m_lock);
    FillFactoryState(m_core);
}

void CDeviceModel::StopActivity()
{
    m_later.Stop();
}

// --- transport ---------------------------------------------------------------

void CDeviceModel::ReceiveReport(std::span<const std::uint8_t> report)
{
    HandleFrame(report, false);
}

void CDeviceModel::ReceiveRadioReport(std::span<const std::uint8_t> report)
{
    HandleFrame(report, true);
}

void CDeviceModel::ConnectCable(ReportSink sink)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_cableSink = std::move(sink);
}

void CDeviceModel::DisconnectCable()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_cableSink = nullptr;
}

void CDeviceModel::ConnectRadio(ReportSink sink)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_radioSink = std::move(sink);
}

void CDeviceModel::DisconnectRadio()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_radioSink = nullptr;
}

bool CDeviceModel::CableConnected() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<bool>(m_cableSink);
}

bool CDeviceModel::RadioLinked() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_identity.wireless && m_radioSink && !m_asleep && m_inRange;
}

void CDeviceModel::HandleOtherReport(std::span<const std::uint8_t>) {}

void CDeviceModel::HandleFrame(std::span<const std::uint8_t> report, bool viaRadio)
{
    std::vector<std::vector<std::uint8_t>> out;
    int delayMs = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        LogReport(m_received, report, viaRadio);
        // A report that is not a command frame goes to HandleOtherReport, which does nothing in
        // this class, and gets no answer.
        if (report.empty() || report[0] != kFrameReportId) {
            HandleOtherReport(report);
            return;
        }
        // Byte 3 is the command code, the same byte ReceivedCommands collects. A report of 3 bytes
        // or fewer is checked as code 0. Applies decides from this code whether the fault settings
        // act on the frame.
        const bool faulted = m_faults.Applies(report.size() > 3 ? report[3] : 0);
        // Frames the faults do not act on skip TakeFrame and are always answered.
        switch (faulted ? m_faults.TakeFrame() : CFaultInjector::Intake::Answer) {
        case CFaultInjector::Intake::NoAnswer:
            return;
        case CFaultInjector::Intake::Unplug:
            if (m_unplugHandler)
                m_later.Schedule(0, m_unplugHandler);
            return;
        case CFaultInjector::Intake::Answer:
            break;
        }
        // A short report is zero-filled, as the bus pads it.
        FirmwareFrame request{};
        // A report longer than a frame is cut to the frame's size.
        std::copy_n(report.begin(), std::min(report.size(), request.size()), request.begin());
        // A non-zero forced status replaces the core's handling: the core never sees the request,
        // so the frame is not acted on.
        const std::uint8_t forced = faulted ? m_faults.TakeForcedStatus() : 0;
        FirmwareFrame answer =
            forced != 0 ? CFirmwareCore::Reply(request, forced) : m_core.Handle(request);
        if (faulted) {
            // Shape returns the reports to send for this one answer, possibly more than one, which
            // is why out is a list of reports.
            out = m_faults.Shape(answer);
            delayMs = m_faults.AnswerDelayMs();
        } else {
            out.emplace_back(answer.begin(), answer.end());
        }
    }
    // The answer is delivered after the lock is released. A delayed answer is moved into the
    // lambda and sent later from m_later's thread, through whichever sink is connected at that
    // moment.
    if (delayMs > 0) {
        m_later.Schedule(delayMs, [this, out = std::move(out), viaRadio]() mutable {
            Deliver(std::move(out), viaRadio);
        });
    } else {
        Deliver(std::move(out), viaRadio);
    }
}

// The sink is copied under the lock and called outside it. Reports are logged as sent even when no
// sink is connected and they are dropped.
void CDeviceModel::Deliver(std::vector<std::vector<std::uint8_t>> reports, bool viaRadio)
{
    ReportSink sink;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        sink = viaRadio ? m_radioSink : m_cableSink;
        for (const auto &report : reports)
            LogReport(m_sent, report, viaRadio);
    }
    if (!sink)
        return;
    for (const auto &report : reports)
        sink(report);
}

void CDeviceModel::Notify(std::uint16_t code)
{
    // The code goes little-endian after the report id: 0x1003 gives {id, 0x03, 0x10}.
    std::vector<std::uint8_t> report = {m_identity.notifyReportId,
                                        static_cast<std::uint8_t>(code & 0xFF),
                                        static_cast<std::uint8_t>(code >> 8)};
    bool viaRadio = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The cable is used whenever it is connected. Over the radio, the report is dropped while
        // the device is asleep or out of range.
        if (!m_cableSink) {
            // Over the radio only while the receiver can hear the device.
            if (!(m_radioSink && !m_asleep && m_inRange))
                return;
            viaRadio = true;
        }
    }
    Deliver({report}, viaRadio);
}

void CDeviceModel::LogReport(std::deque<LoggedReport> &log, std::span<const std::uint8_t> bytes,
                             bool viaRadio)
{
    log.push_back({std::chrono::steady_clock::now(), {bytes.begin(), bytes.end()}, viaRadio});
    // The oldest entries are dropped first, keeping the log within m_logLimit.
    while (log.size() > m_logLimit)
        log.pop_front();
}

// --- memory -------------------------------------------------------------------

std::vector<std::uint8_t> CDeviceModel::Memory(MemoryArea area) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_core.Area(area);
}

bool CDeviceModel::SetMemory(MemoryArea area, std::size_t offset,
                             std::span<const std::uint8_t> bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::uint8_t> &memory = m_core.Area(area);
    // This range check is written so that it cannot overflow. For example, offset 4 with 3 bytes
    // into 6 bytes of memory fails because 3 > 6 - 4.
    if (offset > memory.size() || bytes.size() > memory.size() - offset)
        return false;
    std::copy(bytes.begin(), bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

std::uint8_t CDeviceModel::ActiveRecord() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto &settings = m_core.Area(MemoryArea::Settings);
    // Byte 0 of the settings area holds the active record number; empty settings read as record 0.
    return settings.empty() ? 0 : settings[0];
}

std::vector<std::uint8_t> CDeviceModel::Record(int record) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto &settings = m_core.Area(MemoryArea::Settings);
    // Each record is recordStride bytes from the start of settings, so record 2 with stride 32
    // starts at byte 64. A negative record reads as record 0, and a last record that runs past the
    // end is cut short.
    std::size_t start = static_cast<std::size_t>(std::max(record, 0)) * m_identity.recordStride;
    if (start >= settings.size())
        return {};
    std::size_t end = std::min(settings.size(), start + m_identity.recordStride);
    return {settings.begin() + static_cast<std::ptrdiff_t>(start),
            settings.begin() + static_cast<std::ptrdiff_t>(end)};
}

bool CDeviceModel::InTransaction() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_core.InTransaction();
}

bool CDeviceModel::HostDrivesLighting() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_core.HostDrivesLighting();
}

void CDeviceModel::RestoreFactoryState()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_core.PowerCycle();
    FillFactoryState(m_core);
}

void CDeviceModel::PowerCycle()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_core.PowerCycle();
}

// --- device events -----------------------------------------------------------

void CDeviceModel::ChangeSettingOnDevice(std::size_t index, std::uint8_t value)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto &settings = m_core.Area(MemoryArea::Settings);
        // The byte changed lies in the active record: with active record 1, stride 32 and index 5,
        // byte 37 is written.
        if (index >= m_identity.recordStride || settings.empty())
            return;
        std::size_t at = settings[0] * m_identity.recordStride + index;
        if (at >= settings.size())
            return;
        settings[at] = value;
    }
    // The notification is sent only when a byte was actually written.
    Notify(0x0401);
}

void CDeviceModel::SelectRecordOnDevice(int record)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto &settings = m_core.Area(MemoryArea::Settings);
        // At most 16 records are accepted, and the record must start inside the settings area.
        if (record < 0 || record > 15 ||
            static_cast<std::size_t>(record) * m_identity.recordStride >= settings.size())
            return;
        settings[0] = static_cast<std::uint8_t>(record);
    }
    // The code is 0x1000 plus the record number: record 3 sends 0x1003.
    Notify(static_cast<std::uint16_t>(0x1000 | record));
}

void CDeviceModel::PressButtonOnDevice()
{
    Notify(0x0403);
}

void CDeviceModel::SendNotification(std::uint16_t code)
{
    Notify(code);
}

void CDeviceModel::SetBattery(int percent, PowerState state)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto &status = m_core.Area(MemoryArea::Status);
    // A status area shorter than 6 bytes leaves the call without effect.
    if (status.size() < 6)
        return;
    // The level is clamped, so 120 is stored as 100. The warning is set only on battery: 15 on
    // battery sets it, while 15 when not on battery clears it.
    int level = std::clamp(percent, 0, 100);
    status[0] = static_cast<std::uint8_t>(level);
    status[1] = static_cast<std::uint8_t>(state);
    // Byte 4 is the firmware's low-battery warning.
    status[4] = (state == PowerState::Battery && level <= 15) ? 1 : 0;
}

void CDeviceModel::SetAsleep(bool asleep)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_asleep = asleep;
}

void CDeviceModel::SetInRange(bool inRange)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_inRange = inRange;
}

bool CDeviceModel::Asleep() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_asleep;
}

// --- faults -------------------------------------------------------------------

void CDeviceModel::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.SetSilent(silent);
}

void CDeviceModel::DropAnswers(int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.DropAnswers(count);
}

void CDeviceModel::SetAnswerDelay(int ms)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.SetAnswerDelay(ms);
}

void CDeviceModel::SetWrongCode(WrongCode mode)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.SetWrongCode(mode);
}

void CDeviceModel::ForceStatus(std::uint8_t status, bool once)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.ForceStatus(status, once);
}

void CDeviceModel::SetGarbageBeforeAnswer(int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.SetGarbageBeforeAnswer(count);
}

void CDeviceModel::SendGarbage(int count)
{
    std::vector<std::vector<std::uint8_t>> reports;
    bool viaRadio = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // At most 64 reports are sent; a count of 0 or below sends none.
        for (int i = 0; i < std::clamp(count, 0, 64); ++i)
            reports.push_back(m_faults.Garbage(0));
        // The cable is used when connected, otherwise the radio. Unlike Notify, this does not
        // check sleep or range.
        viaRadio = !m_cableSink;
    }
    Deliver(std::move(reports), viaRadio);
}

void CDeviceModel::UnplugAfterFrames(int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.UnplugAfterFrames(count);
}

void CDeviceModel::SetUnplugHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_unplugHandler = std::move(handler);
}

void CDeviceModel::FaultOnlyOnCommand(int code)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.OnlyOnCommand(code);
}

void CDeviceModel::ClearFaults()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.Clear();
}

// --- log -----------------------------------------------------------------------

std::vector<LoggedReport> CDeviceModel::Received() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return {m_received.begin(), m_received.end()};
}

std::vector<LoggedReport> CDeviceModel::Sent() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return {m_sent.begin(), m_sent.end()};
}

std::vector<std::uint8_t> CDeviceModel::ReceivedCommands() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::uint8_t> codes;
    for (const LoggedReport &report : m_received) {
        // Only command frames that carry a code byte count, the same byte HandleFrame uses for the
        // fault check.
        if (report.bytes.size() > 3 && report.bytes[0] == kFrameReportId)
            codes.push_back(report.bytes[3]);
    }
    return codes;
}

void CDeviceModel::ClearLog()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_received.clear();
    m_sent.clear();
}

void CDeviceModel::SetLogLimit(std::size_t limit)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A limit of 0 becomes 1, and both logs are trimmed to it at once, oldest first.
    m_logLimit = std::max<std::size_t>(limit, 1);
    while (m_received.size() > m_logLimit)
        m_received.pop_front();
    while (m_sent.size() > m_logLimit)
        m_sent.pop_front();
}

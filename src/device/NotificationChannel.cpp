#include "device/NotificationChannel.h"

#include "platform/Trace.h"

#include <algorithm>
#include <vector>

namespace {
// A read that fails (device gone, channel closing) is tried again after this
// rest, so a dead interface does not keep a core busy.
constexpr int kRetryMs = 50;
} // namespace

CNotificationChannel::CNotificationChannel(std::string name) : m_name(std::move(name)) {}

CNotificationChannel::~CNotificationChannel()
{
    Close();
}

bool CNotificationChannel::Open(const std::string &path, Handler handler)
{
    std::lock_guard lock(m_lock);
    const bool stopped = StopListener();
    m_channel.Close();
    m_open = false;
    // The previous listener did not end (its handler is still busy): the
    // channel cannot be listened on now, and the caller is told so.
    if (!stopped) {
        Trace("%s: the previous listener has not ended; not listening", m_name.c_str());
        return false;
    }
    if (!m_channel.Open(path, true, true, true, false))
        return false;
    m_handler = std::move(handler);
    m_open = m_listener.Start(this, [this](const ThreadParam &param) {
        SetCurrentThreadName("listener");
        Listen(param);
    });
    if (!m_open)
        m_channel.Close();
    return m_open;
}

void CNotificationChannel::Close()
{
    std::lock_guard lock(m_lock);
    StopListener();
    m_channel.Close();
    m_open = false;
}

bool CNotificationChannel::IsOpen() const
{
    std::lock_guard lock(m_lock);
    return m_open;
}

bool CNotificationChannel::StopListener()
{
    // The stop event first, then the close that ends a read in progress.
    m_listener.StopEvent().Set();
    m_channel.Close();
    return m_listener.Stop(kStopWaitMs);
}

void CNotificationChannel::Listen(const ThreadParam &param)
{
    std::vector<std::uint8_t> report(
        std::max<std::size_t>(m_channel.Caps().inputReportByteLength, 64));
    while (!param.StopRequested()) {
        std::size_t count = 0;
        if (m_channel.ReadReport(report.data(), report.size(), count, CHidDevice::kInfinite) != 1 ||
            count == 0) {
            if (param.SleepOrStop(kRetryMs))
                break;
            continue;
        }
        const auto code =
            static_cast<std::uint16_t>(m_channel.FirstInputUsage(report.data(), count));
        Trace("%s: device reports 0x%04x", m_name.c_str(), code);
        if (m_handler)
            m_handler(code);
    }
    Trace("%s: listener ends", m_name.c_str());
}

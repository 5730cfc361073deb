/*
 * Wraps one HID back-end behind a path list and a single open channel. Enumerate fills the list
 * that NextPath walks. Open asks the back-end for a channel and a description of the interface,
 * and that description stays in m_info after Close so a report already read can still be decoded.
 * Reads and writes copy the channel pointer under m_channelLock and then wait without holding the
 * lock, so Close on another thread can swap the channel out and cancel it. Usage decoding works
 * only from the stored collection.
 */
#include "device/HidDevice.h"

#include "device/HidUsages.h"

#include <algorithm>
#include <climits>

CHidDevice::CHidDevice() = default;

CHidDevice::CHidDevice(std::shared_ptr<IHidBackend> backend) : m_fixedBackend(std::move(backend)) {}

CHidDevice::~CHidDevice()
{
    Close();
}

std::shared_ptr<IHidBackend> CHidDevice::Backend() const
{
    // A fixed back-end wins. Otherwise the process back-end is fetched on every call, so a change
    // of it takes effect at the next Enumerate, Open or Probe.
    return m_fixedBackend ? m_fixedBackend : CurrentHidBackend();
}

std::shared_ptr<IHidChannel> CHidDevice::Channel() const
{
    std::lock_guard guard(m_channelLock);
    return m_channel;
}

bool CHidDevice::Enumerate()
{
    // The list is cleared before listing so that a failed listing leaves it empty rather than
    // stale.
    m_paths.clear();
    m_nextPath = 0;
    std::vector<std::string> paths;
    if (!Backend()->Enumerate(paths))
        return false;
    m_paths = std::move(paths);
    return true;
}

std::optional<std::string> CHidDevice::NextPath()
{
    if (m_nextPath >= m_paths.size())
        return std::nullopt;
    return m_paths[m_nextPath++];
}

void CHidDevice::FreePathList()
{
    m_paths.clear();
    m_nextPath = 0;
}

bool CHidDevice::ProbePresent(const std::string &path) const
{
    return !path.empty() && Backend()->Probe(path);
}

bool CHidDevice::Open(const std::string &path, bool read, bool write, bool overlapped,
                      bool exclusive)
{
    // Closing first means a failed Open leaves the object closed, with the previous description
    // still in m_info.
    Close();
    m_flags = {read, write, overlapped, exclusive};
    HidInterfaceInfo info;
    std::shared_ptr<IHidChannel> channel = Backend()->Open(path, m_flags, info);
    if (!channel)
        return false;
    m_info = std::move(info);
    // The scratch buffer follows the new collection's input length, which counts the id byte. For
    // example, 8 data bytes give 9. It has length 0 when the collection has no input report.
    m_inputReport.assign(m_info.collection.caps.inputReportByteLength, 0);
    std::lock_guard guard(m_channelLock);
    // The channel is stored last, after m_info and the buffer are filled, and it is the only step
    // done under the lock.
    m_channel = std::move(channel);
    return true;
}

void CHidDevice::Close()
{
    std::shared_ptr<IHidChannel> channel;
    {
        std::lock_guard guard(m_channelLock);
        channel.swap(m_channel);
    }
    // A reader or writer still waiting holds its own reference: it returns 0
    // now and the interface is closed when the last reference goes.
    if (channel)
        channel->Cancel();
    // The description of the interface stays until the next Open: a listener
    // woken by this Close may still be decoding the report it had read.
}

bool CHidDevice::IsOpen() const
{
    return Channel() != nullptr;
}

int CHidDevice::ReadReport(std::uint8_t *buffer, std::size_t length, std::size_t &count,
                           int timeoutMs)
{
    count = 0;
    std::shared_ptr<IHidChannel> channel = Channel();
    if (!channel || buffer == nullptr || length == 0)
        return 0;
    // The channel counts in int, so lengths above INT_MAX are clamped. Any result of 0 or below,
    // from an error, a time-out or a cancel, becomes 0 with count 0.
    const int got = channel->Read(buffer, std::min<std::size_t>(length, INT_MAX), timeoutMs);
    if (got <= 0)
        return 0;
    count = static_cast<std::size_t>(got);
    TraceHidFrame('<', buffer, count);
    return 1;
}

int CHidDevice::WriteReport(const std::uint8_t *buffer, std::size_t length, std::size_t &count,
                            int timeoutMs)
{
    count = 0;
    std::shared_ptr<IHidChannel> channel = Channel();
    if (!channel || buffer == nullptr || length == 0)
        return 0;
    // The frame is traced before the write, so it appears in the trace even when the write then
    // fails.
    TraceHidFrame('>', buffer, length);
    const int put = channel->Write(buffer, std::min<std::size_t>(length, INT_MAX), timeoutMs);
    if (put <= 0)
        return 0;
    count = static_cast<std::size_t>(put);
    return 1;
}

std::vector<std::uint32_t> CHidDevice::InputUsages(const std::uint8_t *report,
                                                   std::size_t length) const
{
    return UnpackInputUsages(m_info.collection, report, length);
}

std::uint32_t CHidDevice::FirstInputUsage(const std::uint8_t *report, std::size_t length) const
{
    const std::vector<std::uint32_t> usages = InputUsages(report, length);
    // 0 can stand for "none" because UnpackInputUsages drops usage 0, so it never collides with a
    // real code.
    return usages.empty() ? 0 : usages.front();
}

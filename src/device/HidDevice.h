#pragma once

#include "device/HidBackend.h"
#include "device/HidTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The one class through which the program touches a HID interface: it lists
// the collection interfaces present, opens one by path, gives its attributes
// and report lengths, reads and writes reports with a time-out that another
// thread can cut short, and picks the button usages out of input reports.
//
// One object is used by at most one reader and one writer thread at a time;
// Close() (and Open(), which closes first) may come from any other thread and
// ends a waiting read or write at once with 0.
class CHidDevice
{
public:
    static constexpr int kInfinite = kHidInfinite;

    // Uses the process's back-end (CurrentHidBackend) at each call.
    CHidDevice();
    // Uses the given back-end for the life of the object.
    explicit CHidDevice(std::shared_ptr<IHidBackend> backend);
    ~CHidDevice();
    CHidDevice(const CHidDevice &) = delete;
    CHidDevice &operator=(const CHidDevice &) = delete;

    // Replaces the path list with every collection interface present and
    // rewinds NextPath. False when the listing failed (the list is then empty).
    bool Enumerate();
    // The next path of the list in enumeration order; nothing at the end.
    std::optional<std::string> NextPath();
    std::size_t PathCount() const { return m_paths.size(); }
    void FreePathList();

    // The presence probe: the interface behind path is still there and is
    // still the same device (vendor id, product id, interface number).
    bool ProbePresent(const std::string &path) const;

    // Closes what is open, then opens path. True when it is open.
    bool Open(const std::string &path, bool read, bool write, bool overlapped, bool exclusive);
    // Ends waiting I/O of other threads with 0 and closes. The path list stays.
    void Close();
    bool IsOpen() const;

    // Reads one input report (report id first) into buffer. 1 on success with
    // count the bytes read; 0 on failure, time-out or Close (count 0).
    // timeoutMs is milliseconds or kInfinite.
    int ReadReport(std::uint8_t *buffer, std::size_t length, std::size_t &count, int timeoutMs);
    // Writes one report (report id first). 1 on success with count the bytes
    // written; 0 on failure, time-out or Close.
    int WriteReport(const std::uint8_t *buffer, std::size_t length, std::size_t &count,
                    int timeoutMs);

    // Of the interface opened last (kept after Close, replaced by Open; zeros
    // before the first successful Open).
    const HidCaps &Caps() const { return m_info.collection.caps; }
    const HidAttributes &Attributes() const { return m_info.attributes; }
    const HidCollection &Collection() const { return m_info.collection; }
    int InterfaceNumber() const { return m_info.interfaceNumber; }
    int CollectionNumber() const { return m_info.collectionNumber; }
    const std::string &DevicePath() const { return m_info.path; }
    // Zero-filled, input report length long; a scratch buffer for readers.
    std::vector<std::uint8_t> &InputReportBuffer() { return m_inputReport; }

    // The button usages an input report of this collection carries (report
    // id first), in descriptor order, usages outside a field's range dropped.
    std::vector<std::uint32_t> InputUsages(const std::uint8_t *report, std::size_t length) const;
    // The first of them; 0 when the report carries none. This is the code the
    // devices send on their consumer-control interface.
    std::uint32_t FirstInputUsage(const std::uint8_t *report, std::size_t length) const;

private:
    std::shared_ptr<IHidBackend> Backend() const;
    std::shared_ptr<IHidChannel> Channel() const;

    std::shared_ptr<IHidBackend> m_fixedBackend;
    std::vector<std::string> m_paths;
    std::size_t m_nextPath = 0;

    HidOpenFlags m_flags;
    HidInterfaceInfo m_info;
    std::vector<std::uint8_t> m_inputReport;

    // Guards m_channel only: readers and writers take their own reference,
    // so Close() can cancel and drop it while they still wait on it.
    mutable std::mutex m_channelLock;
    std::shared_ptr<IHidChannel> m_channel;
};

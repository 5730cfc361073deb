/*
 * Emulates HID interfaces in memory. Plug parses a report descriptor into collections, gives each
 * collection a hidraw-like path and registers the interface under a fresh id. Open resolves a path
 * to an interface and collection and returns a Channel with its own input queue. Reports the
 * program writes go straight to the interface's onWrite handler, while QueueInput routes an input
 * report by its first byte to the channels open on the collections that own that id. The back-end
 * lock guards the interface map and each channel list, and each Channel locks its own queue and
 * flags; Unplug and QueueInput release the back-end lock before they notify channels.
 */
#include "device/EmulatedHidBackend.h"

#include "device/DeviceCatalogue.h"
#include "device/HidDescriptorParser.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>

namespace {

// As many reports as a hidraw reader's queue holds.
constexpr std::size_t kQueueLimit = 64;
// Longest report hidraw passes, plus the id byte.
constexpr std::size_t kMaxReport = 4096 + 1;

} // namespace

// Shared by the back-end map and by every Channel opened on it, so it stays alive after Unplug for
// as long as a channel still holds it.
struct CEmulatedHidBackend::Interface
{
    // Taken from m_nextId, which only grows, so a path of a pulled-out interface never resolves to
    // a later plug.
    int id = 0;
    EmulatedInterfaceDesc desc;
    std::vector<HidCollection> collections;
    // One path per collection, in collection order: a path's position in this list is its
    // collection index.
    std::vector<std::string> paths;
    // Weak, so a channel the caller drops vanishes by itself; expired and cancelled entries are
    // pruned by ForgetClosedChannels.
    std::vector<std::weak_ptr<Channel>> channels;
};

class CEmulatedHidBackend::Channel : public IHidChannel
{
public:
    Channel(std::shared_ptr<Interface> iface, std::size_t collection)
        : m_interface(std::move(iface)), m_collection(collection)
    {
    }

    std::size_t CollectionIndex() const { return m_collection; }

    // Called by the back-end for a report of this channel's collection.
    void Deliver(std::span<const std::uint8_t> report)
    {
        {
            std::lock_guard guard(m_lock);
            // A full queue drops the new report, not an old one; nothing is queued after Cancel or
            // Unplug.
            if (m_queue.size() >= kQueueLimit || m_cancelled || m_gone)
                return;
            m_queue.emplace_back(report.begin(), report.end());
        }
        // Notified after the lock is released, so a woken reader does not block on it at once.
        m_changed.notify_all();
    }

    // After this, waiting and later reads and writes fail with -1, unless the channel was
    // cancelled, which keeps them at 0.
    void Unplugged()
    {
        {
            std::lock_guard guard(m_lock);
            m_gone = true;
        }
        m_changed.notify_all();
    }

    int Read(std::uint8_t *buffer, std::size_t length, int timeoutMs) override
    {
        std::unique_lock guard(m_lock);
        const auto ready = [this] { return m_cancelled || m_gone || !m_queue.empty(); };
        // A read that may not wait (the drain before every request) only
        // looks at the queue: a timed wait, even one already due, would put
        // the caller to sleep and let the scheduler run something else.
        if (timeoutMs < 0)
            m_changed.wait(guard, ready);
        else if (timeoutMs == 0
                     ? !ready()
                     : !m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready))
            return 0;
        // Cancel is checked before gone, so a cancelled channel answers 0 even after its interface
        // is pulled out.
        if (m_cancelled)
            return 0;
        // Reports still queued when the interface was pulled out are not handed out.
        if (m_gone)
            return -1;
        const std::vector<std::uint8_t> report = std::move(m_queue.front());
        m_queue.pop_front();
        // A report longer than the buffer is cut and its rest lost: a 65-byte report into a
        // 64-byte buffer gives 64.
        const std::size_t copied = std::min(report.size(), length);
        std::memcpy(buffer, report.data(), copied);
        return static_cast<int>(copied);
    }

    // The time-out is ignored; the handler runs synchronously on the writer's thread.
    int Write(const std::uint8_t *data, std::size_t length, int) override
    {
        // Anything above kMaxReport (4097 bytes) is refused with -1 before the flags are looked
        // at.
        if (data == nullptr || length == 0 || length > kMaxReport)
            return -1;
        {
            std::lock_guard guard(m_lock);
            if (m_cancelled)
                return 0;
            if (m_gone)
                return -1;
        }
        // The handler is fixed at plug time, so no lock is needed to call it.
        if (m_interface->desc.onWrite)
            m_interface->desc.onWrite(std::span(data, length));
        // The whole report counts as written whether or not a handler is set.
        return static_cast<int>(length);
    }

    void Cancel() override
    {
        {
            std::lock_guard guard(m_lock);
            m_cancelled = true;
            // Reports already queued are thrown away.
            m_queue.clear();
        }
        m_changed.notify_all();
    }

    // Only Cancel closes a channel; ForgetClosedChannels prunes by this.
    bool Closed() const
    {
        std::lock_guard guard(m_lock);
        return m_cancelled;
    }

private:
    // Keeps the interface alive, so a write that passed the gone check can still reach its handler
    // after Unplug.
    const std::shared_ptr<Interface> m_interface;
    const std::size_t m_collection;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::vector<std::uint8_t>> m_queue;
    bool m_cancelled = false;
    bool m_gone = false;
};

CEmulatedHidBackend::CEmulatedHidBackend() = default;

CEmulatedHidBackend::~CEmulatedHidBackend() = default;

int CEmulatedHidBackend::Plug(EmulatedInterfaceDesc desc)
{
    auto iface = std::make_shared<Interface>();
    // Parsed before the lock is taken; an empty result returns -1 without using up an id.
    iface->collections = ParseReportDescriptor(desc.reportDescriptor);
    if (iface->collections.empty())
        return -1;
    iface->desc = std::move(desc);
    std::lock_guard guard(m_lock);
    iface->id = ++m_nextId;
    const std::size_t count = iface->collections.size();
    for (std::size_t i = 0; i < count; ++i) {
        char path[96];
        // Example: id 3, vendor 0x320f, product 0x7c1f, interface 1 gives
        // emu:hidraw3#vid_320f&pid_7c1f&mi_01; with three collections the paths end in &col01 to
        // &col03, numbered in hex.
        std::snprintf(path, sizeof path, "emu:hidraw%d#vid_%04x&pid_%04x&mi_%02x", iface->id,
                      iface->desc.vendorId, iface->desc.productId,
                      static_cast<unsigned>(iface->desc.interfaceNumber & 0xFF));
        std::string text = path;
        if (count > 1) {
            std::snprintf(path, sizeof path, "&col%02zx", i + 1);
            text += path;
        }
        iface->paths.push_back(std::move(text));
    }
    m_interfaces[iface->id] = iface;
    return iface->id;
}

void CEmulatedHidBackend::Unplug(int id)
{
    // Live channels are gathered under the lock and told after it is released, so the interface is
    // already out of the map when a reader wakes with -1.
    std::vector<std::shared_ptr<Channel>> open;
    {
        std::lock_guard guard(m_lock);
        auto it = m_interfaces.find(id);
        if (it == m_interfaces.end())
            return;
        for (auto &weak : it->second->channels)
            if (auto channel = weak.lock())
                open.push_back(std::move(channel));
        m_interfaces.erase(it);
    }
    for (auto &channel : open)
        channel->Unplugged();
}

bool CEmulatedHidBackend::IsPlugged(int id) const
{
    std::lock_guard guard(m_lock);
    return m_interfaces.count(id) != 0;
}

bool CEmulatedHidBackend::QueueInput(int id, std::span<const std::uint8_t> report)
{
    // An empty report has no id byte to route by, so it is refused like an oversized one.
    if (report.empty() || report.size() > kMaxReport)
        return false;
    std::vector<std::shared_ptr<Channel>> targets;
    {
        std::lock_guard guard(m_lock);
        auto it = m_interfaces.find(id);
        if (it == m_interfaces.end())
            return false;
        Interface &iface = *it->second;
        // If any collection declares a report id, the whole interface is treated as id-carrying
        // and the first byte picks the owners.
        const bool usesIds =
            std::any_of(iface.collections.begin(), iface.collections.end(),
                        [](const HidCollection &c) { return !c.reportIds.empty(); });
        // Without report ids every report belongs to every collection.
        std::vector<bool> owner(iface.collections.size(), !usesIds);
        bool owned = !usesIds;
        for (std::size_t i = 0; usesIds && i < iface.collections.size(); ++i) {
            // Example: collections with ids {1} and {2, 3}; a report starting 0x03 goes only to
            // channels of the second, one starting 0x04 makes the call return false.
            owner[i] = iface.collections[i].HasReportId(report[0]);
            owned = owned || owner[i];
        }
        if (!owned)
            return false;
        // Pruned first, so cancelled channels receive nothing and the list does not grow with
        // dropped ones.
        ForgetClosedChannels(iface);
        for (auto &weak : iface.channels) {
            auto channel = weak.lock();
            if (!channel)
                continue;
            if (owner[channel->CollectionIndex()])
                targets.push_back(std::move(channel));
        }
    }
    // True means an owning collection exists, even if no channel was open or every queue was full.
    for (auto &channel : targets)
        channel->Deliver(report);
    return true;
}

std::vector<std::string> CEmulatedHidBackend::Paths(int id) const
{
    std::lock_guard guard(m_lock);
    auto it = m_interfaces.find(id);
    return it == m_interfaces.end() ? std::vector<std::string>{} : it->second->paths;
}

int CEmulatedHidBackend::OpenChannelCount(int id) const
{
    std::lock_guard guard(m_lock);
    auto it = m_interfaces.find(id);
    if (it == m_interfaces.end())
        return 0;
    // Pruned first, so only channels still held and not cancelled are counted.
    ForgetClosedChannels(*it->second);
    return static_cast<int>(it->second->channels.size());
}

void CEmulatedHidBackend::ForgetClosedChannels(Interface &iface) const
{
    std::erase_if(iface.channels, [](const std::weak_ptr<Channel> &weak) {
        auto channel = weak.lock();
        return !channel || channel->Closed();
    });
}

bool CEmulatedHidBackend::Enumerate(std::vector<std::string> &paths)
{
    paths.clear();
    std::lock_guard guard(m_lock);
    // The map is ordered by id, so paths come in plug order and, within an interface, in
    // collection order; the listing never fails.
    for (const auto &[id, iface] : m_interfaces)
        paths.insert(paths.end(), iface->paths.begin(), iface->paths.end());
    return true;
}

// Linear search over every plugged interface; the first match wins.
bool CEmulatedHidBackend::Resolve(const std::string &path, std::shared_ptr<Interface> &iface,
                                  std::size_t &collection) const
{
    for (const auto &[id, candidate] : m_interfaces) {
        auto it = std::find(candidate->paths.begin(), candidate->paths.end(), path);
        if (it != candidate->paths.end()) {
            iface = candidate;
            collection = static_cast<std::size_t>(it - candidate->paths.begin());
            return true;
        }
    }
    return false;
}

bool CEmulatedHidBackend::Describe(const std::string &path, HidInterfaceInfo &info)
{
    std::lock_guard guard(m_lock);
    std::shared_ptr<Interface> iface;
    std::size_t index = 0;
    if (!Resolve(path, iface, index))
        return false;
    info.path = path;
    info.attributes = {iface->desc.vendorId, iface->desc.productId, iface->desc.versionNumber};
    info.interfaceNumber = iface->desc.interfaceNumber;
    // 0 for a one-collection interface, whose path has no &col suffix; otherwise the 1-based
    // number of its &colNN suffix.
    info.collectionNumber = iface->collections.size() == 1 ? 0 : static_cast<int>(index + 1);
    info.collection = iface->collections[index];
    return true;
}

std::shared_ptr<IHidChannel> CEmulatedHidBackend::Open(const std::string &path,
                                                       const HidOpenFlags &, HidInterfaceInfo &info)
{
    // Describe locks on its own, so the path is resolved again under this function's lock before a
    // channel is made.
    if (!Describe(path, info))
        return nullptr;
    std::lock_guard guard(m_lock);
    std::shared_ptr<Interface> iface;
    std::size_t index = 0;
    if (!Resolve(path, iface, index))
        return nullptr; // pulled out in between
    // A new channel starts with an empty queue: input queued before the open never reaches it.
    auto channel = std::make_shared<Channel>(iface, index);
    ForgetClosedChannels(*iface);
    iface->channels.push_back(channel);
    return channel;
}

// Only the path is checked: ids are never reused, so a re-plugged device gets new paths and an old
// one fails here.
bool CEmulatedHidBackend::Probe(const std::string &path)
{
    std::lock_guard guard(m_lock);
    std::shared_ptr<Interface> iface;
    std::size_t index = 0;
    return Resolve(path, iface, index);
}

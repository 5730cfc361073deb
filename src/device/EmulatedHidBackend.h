#pragma once

#include "device/HidBackend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// A virtual USB HID interface: what a device model plugs into the emulated
// back-end.
struct EmulatedInterfaceDesc
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t versionNumber = 0x0100; // bcdDevice: the firmware version
    int interfaceNumber = 0;
    std::vector<std::uint8_t> reportDescriptor;

    // Called with every report the program writes to any collection of the
    // interface, report id first (a 0 byte first on an interface without
    // report ids). It runs on the writing thread with no lock of the back-end
    // held, so it may call QueueInput; two channels may write at once, so a
    // handler that keeps state locks it itself. A write already under way
    // when the interface is pulled out may still reach the handler after
    // Unplug returned (a handler may itself call Unplug), so the handler
    // holds what it uses by shared ownership.
    std::function<void(std::span<const std::uint8_t> report)> onWrite;
};

// In-process HID interfaces that code plugs in and pulls out at run time.
// Paths look like those of hidraw ("emu:hidraw7#vid_320f&pid_7c1f&mi_01&col04"),
// so discovery and the catalogue matching run unchanged over them.
//
// Each open channel has its own input queue, as each open hidraw descriptor
// does: a report queued on the interface reaches every channel open on the
// collection that owns its report id; a report nobody has open is lost, like
// one the kernel delivers to no reader. A queue holds at most 64 reports;
// later ones are dropped until it is read.
class CEmulatedHidBackend : public IHidBackend
{
public:
    CEmulatedHidBackend();
    ~CEmulatedHidBackend() override;

    // Plugs an interface in; its collections appear from the next Enumerate.
    // Returns its id (a new one per plug, like a new hidraw node number), or
    // -1 when the report descriptor holds no usable collection.
    int Plug(EmulatedInterfaceDesc desc);

    // Pulls it out: its paths vanish, probes fail, and channels open on it
    // fail (waiting reads and writes return -1 at once).
    void Unplug(int id);
    bool IsPlugged(int id) const;

    // Queues an input report (report id first; a 0 first on an interface
    // without report ids). False when the interface is not plugged or none of
    // its collections owns the report id.
    bool QueueInput(int id, std::span<const std::uint8_t> report);

    // The collection paths of a plugged interface, in collection order.
    std::vector<std::string> Paths(int id) const;

    // How many channels are open on the interface right now.
    int OpenChannelCount(int id) const;

    // IHidBackend
    const char *Name() const override { return "emulated"; }
    bool Enumerate(std::vector<std::string> &paths) override;
    bool Describe(const std::string &path, HidInterfaceInfo &info) override;
    std::shared_ptr<IHidChannel> Open(const std::string &path, const HidOpenFlags &flags,
                                      HidInterfaceInfo &info) override;
    bool Probe(const std::string &path) override;

private:
    struct Interface;
    class Channel;

    // The plugged interface and collection index a path names, under m_lock.
    bool Resolve(const std::string &path, std::shared_ptr<Interface> &iface,
                 std::size_t &collection) const;
    void ForgetClosedChannels(Interface &iface) const;

    mutable std::mutex m_lock;
    std::map<int, std::shared_ptr<Interface>> m_interfaces; // plugged ones
    int m_nextId = 0;
};

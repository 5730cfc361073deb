#pragma once

#include "device/HidTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The operating-system side of CHidDevice. One back-end serves the whole
// process: hidraw on a real machine, the emulated one in tests and --demo.
// Every interface is presented per top-level collection, with a path that
// carries "vid_", "pid_", "&mi_" and (when the node has several collections)
// "&col" markers, e.g. "/dev/hidraw3#vid_320f&pid_7c1f&mi_01&col04".
//
// Reports always travel in the Windows shape: report id first; on an
// interface whose reports carry no id a 0 byte stands in its place.

inline constexpr int kHidInfinite = -1;

// One open collection interface.
class IHidChannel
{
public:
    virtual ~IHidChannel() = default;

    // Waits up to timeoutMs (kHidInfinite: no limit) for the next input report
    // of this collection and copies it, report id first, into buffer (cut at
    // length). Returns the bytes copied; 0 on time-out or after Cancel(); -1
    // when the interface failed or is gone. Reports of other collections of
    // the same node are skipped.
    virtual int Read(std::uint8_t *buffer, std::size_t length, int timeoutMs) = 0;

    // Writes one report (report id first). Returns the bytes written; 0 on
    // time-out or after Cancel(); -1 on failure.
    virtual int Write(const std::uint8_t *data, std::size_t length, int timeoutMs) = 0;

    // Ends a waiting Read or Write of any thread at once (they return 0), and
    // makes every later call return 0. Safe from any thread.
    virtual void Cancel() = 0;
};

class IHidBackend
{
public:
    virtual ~IHidBackend() = default;

    virtual const char *Name() const = 0;

    // The paths of every collection interface present, in a stable order.
    // False when the listing itself failed.
    virtual bool Enumerate(std::vector<std::string> &paths) = 0;

    // What the interface at path is, without opening it for I/O.
    virtual bool Describe(const std::string &path, HidInterfaceInfo &info) = 0;

    // Opens the interface at path; nullptr when it cannot be opened.
    virtual std::shared_ptr<IHidChannel> Open(const std::string &path, const HidOpenFlags &flags,
                                              HidInterfaceInfo &info) = 0;

    // Presence probe: the interface behind path is still there and is still
    // the same device (vendor id, product id and interface number).
    virtual bool Probe(const std::string &path) = 0;
};

// The process's back-end: the one set with SetHidBackend, else hidraw.
std::shared_ptr<IHidBackend> CurrentHidBackend();
void SetHidBackend(std::shared_ptr<IHidBackend> backend);

// --trace-frames: every report written (">") and read ("<") on stderr, one
// per line, as two-digit lower-case hex bytes separated by spaces.
void SetHidFrameTrace(bool enabled);
bool HidFrameTraceEnabled();
void TraceHidFrame(char direction, const std::uint8_t *data, std::size_t length);
// The trace line for a report (without the line end).
std::string FormatHidFrame(char direction, const std::uint8_t *data, std::size_t length);

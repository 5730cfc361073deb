#pragma once

#include "macro/InputEvent.h"

#include <string>
#include <vector>

// Key and button events of the whole X desktop, without taking them from
// anyone: XInput 2 raw events selected on the root window of a connection of
// its own. Every other program keeps receiving its input as before; nothing
// is grabbed. It listens only between Start and Stop (the connection exists
// only then).
//
// Keys come as Windows triples (ScanCodes.h), buttons as button bits
// (1 left, 2 middle, 3 right, 8 back, 9 forward; the wheel is left out), each
// with the X server's time in milliseconds; button events carry the pointer's
// position.
//
// Not thread-safe: one thread starts, reads and stops it (the UI thread,
// through Fd() and a socket notifier, or a test).
class CX11RawInput
{
public:
    CX11RawInput() = default;
    ~CX11RawInput();
    CX11RawInput(const CX11RawInput &) = delete;
    CX11RawInput &operator=(const CX11RawInput &) = delete;

    // Connects to display (empty: $DISPLAY) and starts listening. False when
    // there is no X server or it lacks XInput 2; nothing stays open then.
    bool Start(const std::string &display = {});
    void Stop();
    bool Active() const { return m_display != nullptr; }

    // The connection's descriptor, readable when events wait; -1 when not
    // active.
    int Fd() const;
    // Waits up to timeoutMs for events; true when some are waiting.
    bool Wait(int timeoutMs);
    // The events that arrived, in order (none when not active).
    std::vector<InputEvent> Take();

private:
    struct _XDisplay *m_display = nullptr;
    int m_opcode = 0;
};

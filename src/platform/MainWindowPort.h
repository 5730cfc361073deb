#pragma once

#include "platform/Event.h"

#include <cstdint>

using WParam = std::uintptr_t;
using LParam = std::intptr_t;

// Something that owns one-shot UI timers (a device list entry, a panel).
class ITimerTarget
{
public:
    virtual ~ITimerTarget() = default;
    virtual void OnTimer(unsigned id) = 0;
};

// How code without a UI talks to the main window: messages handled on the UI
// thread in the order they were posted, and one-shot timers that fire there.
// The Qt main window implements it; CMessageQueue is the in-process version
// used by tests and by the command-line tool.
class IMainWindowPort
{
public:
    virtual ~IMainWindowPort() = default;

    // Queues a message and returns at once.
    virtual void Post(unsigned msg, WParam wParam, LParam lParam) = 0;

    // Queues a message and waits until the UI thread has handled it, returning
    // the handler's answer. Returns 0 without waiting further as soon as
    // senderStop (when given) is set, so a stopping worker is never held up by
    // a busy UI thread. Called on the UI thread, it handles the message at once.
    virtual LParam Send(unsigned msg, WParam wParam, LParam lParam, CEvent *senderStop = nullptr) = 0;

    // Arms (or re-arms) target's one-shot timer id to fire once after ms.
    virtual void SetTimer(ITimerTarget *target, unsigned id, unsigned ms) = 0;
    virtual void KillTimer(ITimerTarget *target, unsigned id) = 0;
};

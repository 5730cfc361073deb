#include "input/X11RawInput.h"

#include "macro/KeyTables.h"
#include "macro/ScanCodes.h"
#include "platform/Trace.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <poll.h>

namespace {

// X button numbers (4-7 are the wheel's directions).
std::uint8_t ButtonBit(int xButton)
{
    switch (xButton) {
    case 1:
        return kButtonLeft;
    case 2:
        return kButtonMiddle;
    case 3:
        return kButtonRight;
    case 8:
        return kButtonBack;
    case 9:
        return kButtonForward;
    default:
        return 0;
    }
}

} // namespace

CX11RawInput::~CX11RawInput()
{
    Stop();
}

bool CX11RawInput::Start(const std::string &display)
{
    Stop();
    Display *dpy = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (dpy == nullptr) {
        Trace("raw input: no X display");
        return false;
    }
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(dpy, "XInputExtension", &m_opcode, &event, &error) ||
        XIQueryVersion(dpy, &major, &minor) != Success) {
        Trace("raw input: the X server has no XInput 2");
        XCloseDisplay(dpy);
        return false;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    // Selected before Start returns: nothing pressed from now on is missed.
    XSync(dpy, False);
    m_display = dpy;
    return true;
}

void CX11RawInput::Stop()
{
    if (m_display == nullptr)
        return;
    XCloseDisplay(m_display);
    m_display = nullptr;
}

int CX11RawInput::Fd() const
{
    return m_display != nullptr ? ConnectionNumber(m_display) : -1;
}

bool CX11RawInput::Wait(int timeoutMs)
{
    if (m_display == nullptr)
        return false;
    if (XPending(m_display) > 0)
        return true;
    pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0)
        return false;
    return XPending(m_display) > 0;
}

std::vector<InputEvent> CX11RawInput::Take()
{
    std::vector<InputEvent> events;
    if (m_display == nullptr)
        return events;
    while (XPending(m_display) > 0) {
        XEvent xevent;
        XNextEvent(m_display, &xevent);
        XGenericEventCookie *cookie = &xevent.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode ||
            !XGetEventData(m_display, cookie))
            continue;
        const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
        InputEvent event;
        event.timeMs = static_cast<std::uint32_t>(raw->time);
        bool keep = false;
        switch (cookie->evtype) {
        case XI_RawKeyPress:
        case XI_RawKeyRelease:
            if (const auto triple = scancodes::FromXKeycode(unsigned(raw->detail))) {
                event.kind = InputEvent::Kind::Key;
                event.down = cookie->evtype == XI_RawKeyPress;
                event.key = *triple;
                keep = true;
            }
            break;
        case XI_RawButtonPress:
        case XI_RawButtonRelease:
            event.kind = InputEvent::Kind::Button;
            event.down = cookie->evtype == XI_RawButtonPress;
            event.button = ButtonBit(raw->detail);
            keep = event.button != 0;
            break;
        default:
            break;
        }
        XFreeEventData(m_display, cookie);
        if (!keep)
            continue;
        if (event.kind == InputEvent::Kind::Button) {
            // Raw events carry no position: ask where the pointer is now.
            Window root = 0;
            Window child = 0;
            int winX = 0;
            int winY = 0;
            unsigned state = 0;
            event.hasPosition =
                XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &event.x,
                              &event.y, &winX, &winY, &state) != False;
        }
        events.push_back(event);
    }
    return events;
}

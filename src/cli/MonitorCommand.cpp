/*
 * Prints a line each time an interface slot is bound or freed, until the context's interrupt is
 * set. Device discovery watches the catalogue's slot table and posts arrival and removal messages
 * carrying the slot index in wParam to a message queue. The queue's handler records or clears that
 * slot's path and calls report. The main loop drains the queue until interrupted; after discovery
 * stops, one last drain handles what is still queued.
 */
#include "cli/CliContext.h"
#include "cli/FamilyDevice.h"
#include "device/DeviceCatalogue.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceMessages.h"
#include "platform/MessageQueue.h"

#include <json/json.h>
#include <ostream>

namespace {

const char *FamilyOf(const InterfaceRow &slot)
{
    return FamilyWordOfType(slot.typeCode);
}

bool IsWireless(const InterfaceRow &slot)
{
    // The same two wireless type codes as the list command.
    return slot.typeCode == kTypeMouseWireless || slot.typeCode == kTypeKeyboardWireless;
}

} // namespace

// vornelctl monitor: a line for every interface slot bound or freed, until
// interrupted. "+" bound, "-" freed, then slot, family, connection, role and
// path.
int RunMonitorCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (!args.empty())
        return context.UsageError("monitor takes no arguments");
    const auto backend = context.Backend();
    if (!backend)
        return kExitDeviceFailed;

    std::vector<InterfaceRow> slots = catalogue::InterfaceSlots();
    // Parallel to slots, holding each slot's path from when it was bound, so a removal line can
    // still show it. It is empty for free slots.
    std::vector<std::string> boundPaths(slots.size());
    const auto report = [&](bool bound, std::size_t index) {
        const InterfaceRow &slot = slots[index];
        const std::string &path = boundPaths[index];
        const char *connection = IsWireless(slot) ? "wireless" : "wired";
        const char *role = slot.role == kRolePrimary ? "primary" : "secondary";
        if (context.Json()) {
            Json::Value event;
            event["event"] = bound ? "bound" : "freed";
            event["slot"] = static_cast<int>(index);
            event["family"] = FamilyOf(slot);
            event["connection"] = connection;
            event["role"] = role;
            event["path"] = path;
            context.PrintJson(event);
        } else {
            context.Out() << (bound ? "+ " : "- ") << index << ' ' << FamilyOf(slot) << ' '
                          << connection << ' ' << role << ' ' << path << '\n';
        }
        // Flushed after every event so that a reader on a pipe sees each line at once.
        context.Out().flush();
    };

    CMessageQueue window([&](unsigned msg, WParam wParam, LParam) -> LParam {
        // An index outside the slot table is ignored.
        if (wParam >= slots.size())
            return 0;
        if (msg == kMsgInterfaceArrived) {
            // The path is copied at arrival, from the slot discovery has just bound.
            boundPaths[wParam] = slots[wParam].devicePath;
            report(true, wParam);
        } else if (msg == kMsgInterfaceRemoved) {
            // Reported before the clear, so the freed line still carries the path.
            report(false, wParam);
            boundPaths[wParam].clear();
        }
        return 0;
    });
    CDeviceDiscovery discovery(window, slots, backend);
    // Failure to start returns before the loop, with no messages handled.
    if (!discovery.Start())
        return context.DeviceError("cannot start device polling");
    // Pending messages are handled with a wait argument of 50, then the interrupt is checked
    // again.
    while (!context.Interrupt().IsSet())
        window.ProcessPending(50);
    discovery.Stop();
    // Handles messages that were posted before Stop returned.
    window.ProcessPending(0);
    // An interrupted run ends with kExitOk.
    return kExitOk;
}

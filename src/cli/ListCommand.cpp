/*
 * Lists each supported device found among the HID interfaces that the run's back-end enumerates,
 * as text lines or as one JSON array. Each path goes through the catalogue's pre-match and full
 * match against the interface slots, and only slots whose role is primary are kept, so each device
 * gives one row. For a wireless device, or a wired one whose catalogue page shows a power layout,
 * ReadBattery opens its command channel and either fills the status bytes or marks the device
 * asleep or not openable for lack of permission. Nothing is printed until every path has been
 * examined.
 */
#include "cli/CliContext.h"
#include "cli/FamilyDevice.h"
#include "device/DeviceCatalogue.h"
#include "device/DeviceLink.h"
#include "device/HidBackend.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <json/json.h>
#include <ostream>
#include <unistd.h>

namespace {

// True only for the two wireless type codes; every other type code is listed as wired.
bool IsWirelessType(int typeCode)
{
    return typeCode == kTypeMouseWireless || typeCode == kTypeKeyboardWireless;
}

// Turns status byte 1 into text; any value other than 0, 1 or 2 reads as unknown.
const char *PowerText(std::uint8_t state)
{
    switch (state) {
    case 0:
        return "powered";
    case 1:
        return "charging";
    case 2:
        return "on battery";
    default:
        return "unknown";
    }
}

// One output row per matched primary interface. The status bytes are meaningful only when
// batteryKnown is set; asleep and noAccess record why they were not read.
struct Listed
{
    std::string family;
    bool wireless = false;
    std::string path;
    // Raw versionNumber from the HID attributes, turned into text by VersionText when printed.
    std::uint16_t version = 0;
    bool batteryKnown = false;
    bool asleep = false;
    bool noAccess = false; // the node cannot be opened for lack of permission
    // Filled by ReadStatus; only bytes 0 and 1 are used here.
    std::array<std::uint8_t, 6> status{};
};

// Reads the status block (charge in byte 0, power state in byte 1) over the
// device's command interface; through a receiver only while the device
// answers.
void ReadBattery(Listed &device)
{
    // The link lives only for this call: it is opened, used and closed before return.
    CDeviceLink link;
    CHidDevice &channel = device.wireless ? link.WirelessChannel() : link.WiredChannel();
    // The node checked is the part of the path before '#': for "node#2" it is "node". A path
    // without '#' is checked whole.
    if (!channel.Open(device.path, true, true, true, false)) {
        const std::string node = device.path.substr(0, device.path.find('#'));
        // errno is read straight after access(). Only EACCES or EPERM set noAccess, so a node that
        // fails for another reason prints no permission hint.
        device.noAccess =
            access(node.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
        return;
    }
    // The link mode must match the channel chosen above, and is set before the link is marked
    // open.
    link.SetLinkMode(device.wireless ? CDeviceLink::kModeWireless : CDeviceLink::kModeWired);
    link.SetOpen(true);
    // A wireless device must answer the presence query with 1 before its status is read; a wired
    // one skips the query.
    if (device.wireless && link.QueryPresence() != 1) {
        device.asleep = true;
    } else if (link.ReadStatus(device.status, 0) == kLinkOk) {
        device.batteryKnown = true;
    }
    // The link is marked closed before the channel itself is closed.
    link.SetOpen(false);
    channel.Close();
}

} // namespace

// vornelctl list: the supported devices connected, one line each: family,
// wired or wireless, firmware version and, where the device has a battery,
// its charge.
int RunListCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (!args.empty())
        return context.UsageError("list takes no arguments");
    const auto backend = context.Backend();
    // No back-end ends the command with kExitDeviceFailed without printing anything here.
    if (!backend)
        return kExitDeviceFailed;
    std::vector<std::string> paths;
    // An enumeration failure names the back-end in the message.
    if (!backend->Enumerate(paths))
        return context.DeviceError("cannot list the HID interfaces (" +
                                   std::string(backend->Name()) + ")");

    // Matched as discovery matches them, so a second identical device is
    // left out here too.
    std::vector<InterfaceRow> slots = catalogue::InterfaceSlots();
    std::vector<Listed> devices;
    for (const std::string &path : paths) {
        const catalogue::PathFields fields = catalogue::ReadPathFields(path);
        HidInterfaceInfo info;
        // The pre-match on fields parsed from the path runs before Describe queries the interface.
        // A Describe failure skips the path without any message.
        if (!catalogue::PreMatch(fields, slots) || !backend->Describe(path, info))
            continue;
        const int slot =
            catalogue::FullMatch(path, fields, info.attributes.vendorId, info.attributes.productId,
                                 info.collection.caps.usagePage, info.collection.caps.usage, slots);
        // A negative slot means no full match. Secondary interfaces are dropped so that a device
        // with several interfaces gives one line.
        if (slot < 0 || slots[slot].role != kRolePrimary)
            continue;
        Listed device;
        device.family = FamilyWordOfType(slots[slot].typeCode);
        device.wireless = IsWirelessType(slots[slot].typeCode);
        device.path = path;
        device.version = info.attributes.versionNumber;
        const int row = catalogue::DeviceRowOfType(slots[slot].typeCode);
        // A wired type with no catalogue row (row below 0) never has its battery read.
        if (device.wireless || (row >= 0 && catalogue::Page(row).powerLayoutShown == 1))
            ReadBattery(device);
        devices.push_back(device);
    }

    // Items are collected across the loop and printed once as an array after it.
    Json::Value list(Json::arrayValue);
    for (const Listed &device : devices) {
        if (context.Json()) {
            Json::Value item;
            item["family"] = device.family;
            item["connection"] = device.wireless ? "wireless" : "wired";
            item["firmware"] = VersionText(device.version);
            item["path"] = device.path;
            // JSON null stands for an unknown charge or power state.
            item["battery"] = device.batteryKnown ? Json::Value(device.status[0]) : Json::Value();
            item["power"] =
                device.batteryKnown ? Json::Value(PowerText(device.status[1])) : Json::Value();
            item["asleep"] = device.asleep;
            // Access is false only when opening failed for lack of permission.
            item["access"] = !device.noAccess;
            list.append(item);
            continue;
        }
        std::string line = device.family;
        // Pads the family word to 10 columns; resize also cuts a longer word down to 10
        // characters.
        line.resize(10, ' ');
        line += device.wireless ? "wireless  " : "wired     ";
        line += "firmware " + VersionText(device.version);
        // Only one note is shown, in this order: battery, then asleep, then no permission. A
        // device that matches none shows only its firmware.
        if (device.batteryKnown)
            line += "  battery " + std::to_string(device.status[0]) + "% " +
                    PowerText(device.status[1]);
        else if (device.asleep)
            line += "  asleep or out of range";
        else if (device.noAccess)
            line += "  no permission to open it (see vornelctl udev-rules)";
        context.Out() << line << '\n';
    }
    // In JSON mode an empty array is still printed. In text mode an empty result goes to the error
    // stream.
    if (context.Json())
        context.PrintJson(list);
    else if (devices.empty())
        context.Err() << "vornelctl: no supported device is connected"
                      << (context.Options().demo ? ""
                                                 : " (or none this user may open; see "
                                                   "vornelctl udev-rules)")
                      << '\n';
    // Finding no device still exits with kExitOk.
    return kExitOk;
}

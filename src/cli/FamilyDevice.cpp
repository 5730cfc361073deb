/*
 * Shared helpers for the family commands: opening a family's command interface, reading connection
 * data beside the profile files, and the parsing, formatting and error messages the commands
 * share. OpenFamilyDevice comes before any other call on a device. It also takes a profile
 * rollback point and holds profile saves until the command ends.
 */
#include "cli/FamilyDevice.h"

#include "cli/ProfileRollback.h"
#include "cli/SettingsTable.h"
#include "device/DeviceCatalogue.h"
#include "device/HidBackend.h"
#include "family/IlvaneUSBDevice.h"
#include "lighting/LightLists.h"
#include "macro/KeyTables.h"
#include "platform/WorkerThread.h"

#include <cerrno>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <vector>

int OpenFamilyDevice(CCliContext &context, CIlvaneUSBDevice &device, int wiredType,
                     int wirelessType, const std::string &word)
{
    const auto backend = context.Backend();
    if (!backend)
        return kExitDeviceFailed;
    std::vector<std::string> paths;
    if (!backend->Enumerate(paths))
        return context.DeviceError("cannot list the HID interfaces");
    std::vector<InterfaceRow> slots = catalogue::InterfaceSlots();
    int chosen = -1;
    for (const std::string &path : paths) {
        const catalogue::PathFields fields = catalogue::ReadPathFields(path);
        HidInterfaceInfo info;
        if (!catalogue::PreMatch(fields, slots) || !backend->Describe(path, info))
            continue;
        const int slot =
            catalogue::FullMatch(path, fields, info.attributes.vendorId, info.attributes.productId,
                                 info.collection.caps.usagePage, info.collection.caps.usage, slots);
        if (slot < 0 || slots[slot].role != kRolePrimary)
            continue;
        const int type = slots[slot].typeCode;
        // A wired match always replaces the choice, and a wireless one is taken only while nothing
        // is chosen, so the cable wins whatever the enumeration order. With two wired interfaces,
        // the last one listed wins.
        if (type == wiredType || (type == wirelessType && chosen < 0))
            chosen = slot;
    }
    if (chosen < 0)
        return context.NoDevice("no " + word + " is connected");
    const InterfaceRow &row = slots[chosen];
    // The link is wireless only when the receiver's code differs from the cable's. Families that
    // repeat the code always open wired.
    const bool wireless = row.typeCode == wirelessType && wirelessType != wiredType;
    device.ApplyCatalogueRow(catalogue::DeviceRowOfType(wiredType));
    device.SetInterfaceRow(row);
    CDeviceLink &link = device.Link();
    CHidDevice &channel = wireless ? link.WirelessChannel() : link.WiredChannel();
    if (!channel.Open(row.devicePath, true, true, true, false))
        return OpenFailed(context, row.devicePath);
    link.SetLinkMode(wireless ? CDeviceLink::kModeWireless : CDeviceLink::kModeWired);
    link.SetOpen(true);
    // The rollback point is taken only after the link opens, so Failed can later append what
    // profilerollback::Restore reports.
    profilerollback::Take(word);
    // One command, one write of the profile file, however many of its
    // sections the command changes.
    device.HoldProfileSaves();
    return kExitOk;
}

int ReadConnectionAndProfile(CIlvaneUSBDevice &device, const std::function<int()> &readConnection)
{
    CWorkerThread files;
    bool beside = false;
    try {
        // Start may throw std::system_error or return false. Either way beside stays false, and
        // the files are read on this thread after readConnection.
        beside =
            files.Start(&device, [&device](const ThreadParam &) { device.ReadProfileFiles(); });
    } catch (const std::system_error &) {
        // No thread to be had: the files are read after the connection data.
    }
    const int result = readConnection();
    // The thread is joined before TakeProfileFiles, so the files are fully read. The profile is
    // taken only when the connection read returned kLinkOk.
    if (beside)
        files.Stop(CEvent::kInfinite);
    else
        device.ReadProfileFiles();
    if (result == kLinkOk)
        device.TakeProfileFiles();
    return result;
}

const char *FamilyWordOfType(int typeCode)
{
    switch (typeCode) {
    case kTypeMouse:
    case kTypeMouseWireless:
        return "mouse";
    case kTypeKeyboard:
    case kTypeKeyboardWireless:
        return "keyboard";
    case kTypeMousePad:
        return "mousepad";
    case kTypeHeadset:
        return "headset";
    default:
        return "unknown";
    }
}

std::string HexBytes(const std::uint8_t *bytes, std::size_t count)
{
    std::string text;
    char two[4];
    for (std::size_t i = 0; i < count; ++i) {
        // Every byte but the first is preceded by a space: {0x0a, 0xff} gives "0a ff". two holds a
        // space, two digits and the terminator.
        std::snprintf(two, sizeof two, i == 0 ? "%02x" : " %02x", bytes[i]);
        text += two;
    }
    return text;
}

int OpenFailed(CCliContext &context, const std::string &path)
{
    // Interface paths carry the collection after the node: /dev/hidraw3#...
    const std::string node = path.substr(0, path.find('#'));
    // Only a node the process cannot read and write for lack of permission gets the udev hint. Any
    // other failure names the node and the full path.
    if (access(node.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM))
        return context.DeviceError("no permission to open " + node +
                                   ": install the udev rule that `vornelctl udev-rules` prints "
                                   "(see \"Access to the devices\" in the README), then plug "
                                   "the device in again");
    return context.DeviceError("cannot open " + node + " (" + path + ")");
}

int CheckEffect(CCliContext &context, const std::string &family, const CLightLists &lists,
                int effect)
{
    // An empty light list accepts any number. Otherwise, with e.g. 20 built-ins and 23 in total,
    // effects 0 to 22 pass and 23 is refused with "custom lights are 20 to 22".
    if (lists.TotalCount() == 0 || effect < lists.TotalCount())
        return kExitOk;
    const SettingDef *def = SettingsTableOf(family)->Find("effect");
    const int customs = lists.TotalCount() - lists.BuiltInCount();
    return context.UsageError(
        "set " + family + ": bad value \"" + std::to_string(effect) + "\" for effect: " +
        (customs == 0 ? "the light list holds no custom light; "
                      : "custom lights are " + std::to_string(lists.BuiltInCount()) + " to " +
                            std::to_string(lists.TotalCount() - 1) + "; ") +
        "effects: " + (def != nullptr ? def->RangeText() : std::string()));
}

int Failed(CCliContext &context, const std::string &what, int result)
{
    // The message ends with whatever profilerollback::Restore returns, so a command that opened a
    // device reports its rollback too.
    return context.DeviceError(what + " (result " + std::to_string(result) + ")" +
                               profilerollback::Restore());
}

void Print(CCliContext &context, const Json::Value &values)
{
    if (context.Json()) {
        context.PrintJson(values);
        return;
    }
    // Without --json, each member becomes one name=value line, in the order getMemberNames gives,
    // with values through asString.
    for (const std::string &name : values.getMemberNames())
        context.Out() << name << '=' << values[name].asString() << '\n';
}

std::optional<int> ParseNumber(const std::string &text, int low, int high)
{
    // Ten characters hold every number the commands take, 0x-prefixed too.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::size_t used = 0;
    long value = 0;
    try {
        // The base follows a lowercase "0x" prefix: "0x1F" gives 31. "0X1F" stops after "0" and
        // fails the used check, as does trailing text like "12a". stol's exceptions become
        // nothing.
        value = std::stol(text, &used, text.rfind("0x", 0) == 0 ? 16 : 10);
    } catch (...) {
        return std::nullopt;
    }
    if (used != text.size() || value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

std::string VersionText(std::uint16_t version)
{
    char text[16];
    // The high byte is printed in hex and the low byte as two hex digits: 0x0112 gives "1.12" and
    // 0x0205 gives "2.05".
    std::snprintf(text, sizeof text, "%x.%02x", version >> 8, version & 0xFF);
    return text;
}

std::string ColourText(int red, int green, int blue)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", red & 0xFF, green & 0xFF, blue & 0xFF);
    return text;
}

std::optional<KeyAssignment> ParseKeyOrTriple(const std::string &text, KeyAssignment a)
{
    // A key name is tried first, so text that names a key is never read as a triple.
    const int keyboard = keytables::FindKeyByNameKey(text);
    if (keyboard >= 0) {
        const KeyTableEntry &e = keytables::KeyboardKeys()[keyboard];
        a.type = e.type;
        a.param1 = e.param1;
        a.param2 = e.param2;
        return a;
    }
    std::istringstream parts(text);
    std::string part;
    int values[3];
    int n = 0;
    while (std::getline(parts, part, ',')) {
        const auto v = ParseNumber(part, 0, 255);
        // A fourth part, or any part outside 0 to 255, fails; fewer than three parts fail below.
        // E.g. "4,0x10,2" gives type 4, param1 16, param2 2.
        if (!v || n == 3)
            return std::nullopt;
        values[n++] = *v;
    }
    if (n != 3)
        return std::nullopt;
    a.type = static_cast<std::uint8_t>(values[0]);
    a.param1 = static_cast<std::uint8_t>(values[1]);
    a.param2 = static_cast<std::uint8_t>(values[2]);
    return a;
}

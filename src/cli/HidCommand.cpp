/*
 * Lists every HID collection interface the back-end reports, and says which interface-table row,
 * if any, each one matches. For each path from Enumerate, Describe supplies the ids, interface and
 * collection numbers and capabilities, and MatchingRow looks that interface up in the catalogue.
 * Without --json each interface is printed as one text line; with --json one object per interface
 * is collected into a single array printed at the end.
 */
#include "cli/CliContext.h"
#include "device/DeviceCatalogue.h"
#include "device/HidBackend.h"

#include <cstdio>
#include <json/json.h>
#include <ostream>

namespace {

// The first interface-table row this collection interface matches, or -1.
int MatchingRow(const HidInterfaceInfo &info)
{
    // All six fields must be equal. The first matching row wins, so among duplicate rows the lower
    // index is reported.
    for (int i = 0; i < catalogue::InterfaceRowCount(); ++i) {
        const InterfaceRow &row = catalogue::Interface(i);
        if (row.vendorId == info.attributes.vendorId &&
            row.productId == info.attributes.productId &&
            row.interfaceNumber == info.interfaceNumber &&
            row.collectionNumber == info.collectionNumber &&
            row.usagePage == info.collection.caps.usagePage &&
            row.usage == info.collection.caps.usage)
            return i;
    }
    return -1;
}

std::string Hex4(unsigned value)
{
    char text[8];
    // Masked to 16 bits, so the text is always four hex digits, e.g. 0x1a2 gives "01a2".
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
    return text;
}

} // namespace

// vornelctl hid: one line per HID collection interface present.
int RunHidCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (!args.empty())
        return context.UsageError("hid takes no arguments");
    const auto backend = context.Backend();
    // Without a back-end the command ends with the device-failure status and prints nothing here.
    if (!backend)
        return kExitDeviceFailed;
    std::vector<std::string> paths;
    if (!backend->Enumerate(paths))
        return context.DeviceError("cannot list the HID interfaces (" +
                                   std::string(backend->Name()) + ")");
    // In JSON mode rows are gathered here and printed once after the loop, so the output is one
    // JSON value.
    Json::Value list(Json::arrayValue);
    for (const std::string &path : paths) {
        HidInterfaceInfo info;
        if (!backend->Describe(path, info))
            continue; // gone since the listing
        const int row = MatchingRow(info);
        const HidCaps &caps = info.collection.caps;
        if (context.Json()) {
            Json::Value item;
            item["path"] = path;
            item["vid"] = Hex4(info.attributes.vendorId);
            item["pid"] = Hex4(info.attributes.productId);
            item["interface"] = info.interfaceNumber;
            item["collection"] = info.collectionNumber;
            item["usage_page"] = Hex4(caps.usagePage);
            item["usage"] = Hex4(caps.usage);
            item["input_length"] = caps.inputReportByteLength;
            item["output_length"] = caps.outputReportByteLength;
            item["feature_length"] = caps.featureReportByteLength;
            // An interface with no catalogue row gets null here, where the text line shows "-".
            item["row"] = row >= 0 ? Json::Value(row) : Json::Value();
            list.append(item);
            continue;
        }
        char line[64];
        // Interface and collection numbers appear as two hex digits each; the text line leaves out
        // the report lengths that the JSON object carries.
        std::snprintf(line, sizeof line, " %02x %02x ", info.interfaceNumber & 0xFF,
                      info.collectionNumber & 0xFF);
        context.Out() << path << ' ' << Hex4(info.attributes.vendorId) << ' '
                      << Hex4(info.attributes.productId) << line << Hex4(caps.usagePage) << ' '
                      << Hex4(caps.usage) << ' ' << (row >= 0 ? std::to_string(row) : "-") << '\n';
    }
    if (context.Json())
        context.PrintJson(list);
    return kExitOk;
}

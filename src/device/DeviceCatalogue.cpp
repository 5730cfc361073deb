/*
 * Holds the fixed device, page and interface tables and the two-step matching that binds a HID
 * path to a slot. ReadPathFields takes the ids and the interface and collection numbers from a
 * path. PreMatch checks them against the table and the slots before anything is opened. FullMatch,
 * given the opened interface's ids and usage, picks a table row and claims the first free slot
 * equal to it by writing connected and path into it. The slots start as a copy of the interface
 * table, so each slot begins equal to the row of the same index and free.
 */
#include "device/DeviceCatalogue.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace {

constexpr const char *kEntryLayout = "XML\\CustomControlXML\\DeviceOption.xml";
constexpr const char *kOptionGroup = "tab_header_device";
constexpr const char *kPowerContainer = "device_power_switch";

// kPages is indexed the same way, so entry 0 there (mousedevice.xml) goes with the mouse row here.
// FindDeviceRow also needs variant to match, and every row has variant 0.
const std::array<DeviceCatalogueRow, 4> kDevices = {{
    {kEntryLayout, kOptionGroup, kPowerContainer, "mouse", {0, 0, 0}, 1, 0x320F, 0x7C1F, 2, 0},
    {kEntryLayout, kOptionGroup, kPowerContainer, "keyboard", {1, 1, -1}, 0, 0x320F, 0x5016, 1, 0},
    {kEntryLayout, kOptionGroup, kPowerContainer, "MousePad", {2, 2, 1}, 2, 0x320F, 0x1004, 3, 0},
    {kEntryLayout, kOptionGroup, kPowerContainer, "HD", {3, 3, -1}, 3, 0x0C76, 0x1630, 7, 0},
}};

const std::array<PageRow, 4> kPages = {{
    {15, 11, 1, -1, "XML\\DeviceXml\\mousedevice.xml", "zelto_light"},
    {170, 170, 0, -1, "XML\\DeviceXml\\keyboarddevice.xml", "zelto_light"},
    {15, 0, 0, -1, "XML\\DeviceXml\\mousepaddevice.xml", "zelto_light"},
    {13, 0, 0, -1, "XML\\DeviceXml\\hs6533device.xml", "zelto_light"},
}};

// Leaves connected at 0 and devicePath empty, so every row built here counts as a free slot.
InterfaceRow Row(std::uint16_t vid, std::uint16_t pid, std::uint16_t mi, std::uint16_t col,
                 std::uint16_t type, std::uint16_t role, std::uint16_t usagePage,
                 std::uint16_t usage, std::uint16_t paired, std::uint16_t sibling)
{
    InterfaceRow row;
    row.vendorId = vid;
    row.productId = pid;
    row.interfaceNumber = mi;
    row.collectionNumber = col;
    row.typeCode = type;
    row.role = role;
    row.usagePage = usagePage;
    row.usage = usage;
    row.paired = paired;
    row.siblingIndex = sibling;
    return row;
}

// Built once on first use. Rows come in role 0 and role 255 pairs per product id, except the last
// row. A paired row's siblingIndex holds the same-role row of the other product id: row 0 holds 2,
// and row 6 holds 4.
const std::array<InterfaceRow, 11> &Interfaces()
{
    static const std::array<InterfaceRow, 11> rows = {
        Row(0x320F, 0x5016, 1, 4, 1, 0, 0xFF1C, 0x92, 1, 2),
        Row(0x320F, 0x5016, 1, 3, 1, 255, 0x000C, 0x01, 1, 3),
        Row(0x320F, 0x5088, 1, 4, 9, 0, 0xFF1C, 0x92, 1, 0),
        Row(0x320F, 0x5088, 1, 3, 9, 255, 0x000C, 0x01, 1, 1),
        Row(0x320F, 0x7C1F, 1, 4, 2, 0, 0xFF1C, 0x92, 1, 6),
        Row(0x320F, 0x7C1F, 1, 3, 2, 255, 0x000C, 0x01, 1, 7),
        Row(0x320F, 0x7C20, 1, 4, 6, 0, 0xFF1C, 0x92, 1, 4),
        Row(0x320F, 0x7C20, 1, 3, 6, 255, 0x000C, 0x01, 1, 5),
        Row(0x320F, 0x1004, 1, 4, 3, 0, 0xFF1C, 0x92, 0, 0),
        Row(0x320F, 0x1004, 1, 3, 3, 255, 0x000C, 0x01, 0, 0),
        Row(0x0C76, 0x1630, 3, 0, 7, 0, 0x000C, 0x01, 0, 0),
    };
    return rows;
}

// Uses the first occurrence of the marker. strtoul reads hex digits up to the first non-hex
// character and gives 0 when there are none. For example, "...vid_320f&pid_5016&mi_01&col04..."
// yields 0x320F, 0x5016, 1 and 4.
std::uint16_t HexAfter(const std::string &lower, const char *marker)
{
    const size_t pos = lower.find(marker);
    if (pos == std::string::npos)
        return 0;
    const char *start = lower.c_str() + pos + std::char_traits<char>::length(marker);
    return static_cast<std::uint16_t>(std::strtoul(start, nullptr, 16));
}

// Compares only the values a path carries, because type, role and usage are known only after
// opening.
bool SameFourFields(const InterfaceRow &row, const catalogue::PathFields &fields)
{
    return row.vendorId == fields.vendorId && row.productId == fields.productId &&
           row.collectionNumber == fields.collectionNumber &&
           row.interfaceNumber == fields.interfaceNumber;
}

bool IsFree(const InterfaceRow &slot) { return slot.connected == 0 && slot.devicePath.empty(); }

} // namespace

// Connected, paired, siblingIndex and devicePath are left out, so a claimed slot still equals its
// table row. FullMatch therefore also checks IsFree.
bool InterfaceRow::SameInterface(const InterfaceRow &other) const
{
    return vendorId == other.vendorId && productId == other.productId &&
           interfaceNumber == other.interfaceNumber &&
           collectionNumber == other.collectionNumber && typeCode == other.typeCode &&
           role == other.role && usagePage == other.usagePage && usage == other.usage;
}

namespace catalogue {

int DeviceRowCount() { return static_cast<int>(kDevices.size()); }
int PageRowCount() { return static_cast<int>(kPages.size()); }
int InterfaceRowCount() { return static_cast<int>(Interfaces().size()); }

// at() throws std::out_of_range on a bad index. A -1 from the Find functions becomes a huge size_t
// and throws too.
const DeviceCatalogueRow &DeviceRow(int index) { return kDevices.at(static_cast<size_t>(index)); }
const PageRow &Page(int index) { return kPages.at(static_cast<size_t>(index)); }
const InterfaceRow &Interface(int index) { return Interfaces().at(static_cast<size_t>(index)); }

std::vector<InterfaceRow> InterfaceSlots()
{
    return {Interfaces().begin(), Interfaces().end()};
}

int FindDeviceRow(int vendorId, int productId, int typeCode, int variant)
{
    for (int i = 0; i < DeviceRowCount(); ++i) {
        const DeviceCatalogueRow &row = kDevices[static_cast<size_t>(i)];
        if (row.vendorId == vendorId && row.productId == productId && row.typeCode == typeCode &&
            row.variant == variant)
            return i;
    }
    return -1;
}

int FindInterfaceRow(int vendorId, int productId, int typeCode, int role)
{
    for (int i = 0; i < InterfaceRowCount(); ++i) {
        const InterfaceRow &row = Interfaces()[static_cast<size_t>(i)];
        if (row.vendorId == vendorId && row.productId == productId && row.typeCode == typeCode &&
            row.role == role)
            return i;
    }
    return -1;
}

// For example, 6 folds to 2 and finds row 0, 9 folds to 1 and finds row 1, and 4 gives -1.
int DeviceRowOfType(int typeCode)
{
    if (typeCode == kTypeMouseWireless)
        typeCode = kTypeMouse;
    else if (typeCode == kTypeKeyboardWireless)
        typeCode = kTypeKeyboard;
    for (int i = 0; i < DeviceRowCount(); ++i)
        if (kDevices[static_cast<size_t>(i)].typeCode == typeCode)
            return i;
    return -1;
}

PathFields ReadPathFields(const std::string &path)
{
    // Lowercasing lets uppercase paths match the lowercase markers.
    std::string lower = path;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return {HexAfter(lower, "vid_"), HexAfter(lower, "pid_"), HexAfter(lower, "&mi_"),
            HexAfter(lower, "&col")};
}

bool PreMatch(const PathFields &fields, std::span<const InterfaceRow> slots)
{
    // Rejects paths no table row knows, whatever the slots hold. A path without "&col" reads
    // collection 0, which matches only the 0x0C76 row.
    bool inTable = false;
    for (const InterfaceRow &row : Interfaces())
        inTable = inTable || SameFourFields(row, fields);
    if (!inTable)
        return false;
    for (const InterfaceRow &slot : slots)
        if (SameFourFields(slot, fields) && IsFree(slot))
            return true;
    return false;
}

int FullMatch(const std::string &path, const PathFields &fields, std::uint16_t attrVendorId,
              std::uint16_t attrProductId, std::uint16_t usagePage, std::uint16_t usage,
              std::span<InterfaceRow> slots)
{
    const InterfaceRow *match = nullptr;
    for (const InterfaceRow &row : Interfaces()) {
        // The ids come from the opened interface's attributes; the path supplies only the
        // collection and interface numbers. The first match wins. The two rows of each product
        // differ in collection and usage, so an opened interface picks a single role.
        if (row.vendorId == attrVendorId && row.productId == attrProductId &&
            row.collectionNumber == fields.collectionNumber &&
            row.interfaceNumber == fields.interfaceNumber && row.usagePage == usagePage &&
            row.usage == usage) {
            match = &row;
            break;
        }
    }
    if (match == nullptr)
        return -1;
    // A second identical interface finds its slot already claimed and gets -1.
    for (size_t i = 0; i < slots.size(); ++i) {
        InterfaceRow &slot = slots[i];
        if (slot.SameInterface(*match) && IsFree(slot)) {
            // Both are written into the caller's slots before the index is returned, so the slot
            // is no longer free when the caller learns of it.
            slot.connected = 1;
            slot.devicePath = path;
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace catalogue

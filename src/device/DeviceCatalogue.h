#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Everything the program knows about the supported devices before one is
// opened: the device catalogue (one row per family), the page table (parallel
// to it) and the interface table (one row per HID interface it recognises).

// Type codes of the device variants.
enum DeviceType : int {
    kTypeKeyboard = 1,
    kTypeMouse = 2,
    kTypeMousePad = 3,
    kTypeMouseWireless = 6, // the mouse through its receiver
    kTypeHeadset = 7,
    kTypeKeyboardWireless = 9, // the keyboard through its receiver
};

struct DeviceCatalogueRow
{
    const char *entryLayout;
    const char *optionGroup;
    const char *powerContainer;
    const char *familyName; // also the family's data folder and default-data file stem
    int small[3];           // carried along; nothing reads them
    int deviceNumber;       // selects the family's element in the lighting files
    int vendorId;
    int productId;
    int typeCode;
    int variant;
};

struct PageRow
{
    int lightCount;
    int keyCount;
    int powerLayoutShown;
    int logoLightIndex;
    const char *pageLayout;
    const char *lightConfigName;
};

// One row of the interface table and one interface slot of the main window.
struct InterfaceRow
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t interfaceNumber = 0;
    std::uint16_t collectionNumber = 0;
    std::uint16_t typeCode = 0;
    std::uint16_t role = 0; // kRolePrimary or kRoleSecondary
    std::uint16_t connected = 0;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::uint16_t paired = 0;
    std::uint16_t siblingIndex = 0;
    std::string devicePath;

    // Same interface: ids, interface and collection numbers, type, role,
    // usage page and usage equal; connection, pairing and path do not count.
    bool SameInterface(const InterfaceRow &other) const;
};

inline constexpr std::uint16_t kRolePrimary = 0;
inline constexpr std::uint16_t kRoleSecondary = 255;

namespace catalogue {

int DeviceRowCount();    // 4
int PageRowCount();      // 4
int InterfaceRowCount(); // 11

const DeviceCatalogueRow &DeviceRow(int index);
const PageRow &Page(int index);
const InterfaceRow &Interface(int index);

// The interface table as the main window's initial slots.
std::vector<InterfaceRow> InterfaceSlots();

// First catalogue row with all four values equal, or -1.
int FindDeviceRow(int vendorId, int productId, int typeCode, int variant);

// First interface row with all four values equal, or -1.
int FindInterfaceRow(int vendorId, int productId, int typeCode, int role);

// The catalogue row of a type code, with the wireless codes folded onto their
// wired family; -1 for an unknown code.
int DeviceRowOfType(int typeCode);

// The fields carried in a HID device path.
struct PathFields
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t interfaceNumber = 0;
    std::uint16_t collectionNumber = 0;
};

// Reads "vid_", "pid_", "&mi_" and "&col" (any case) and the hexadecimal
// number after each; a missing marker gives 0.
PathFields ReadPathFields(const std::string &path);

// Step one of matching an interface found on the computer: some table row has
// the path's four values and some slot with them is free (not connected, no
// path).
bool PreMatch(const PathFields &fields, std::span<const InterfaceRow> slots);

// Step two, once the interface was opened: the first table row whose ids,
// collection, interface, usage page and usage match gives type and role; the
// first free slot equal to that row is claimed (connected, path stored).
// Returns the slot index or -1.
int FullMatch(const std::string &path, const PathFields &fields, std::uint16_t attrVendorId,
              std::uint16_t attrProductId, std::uint16_t usagePage, std::uint16_t usage,
              std::span<InterfaceRow> slots);

} // namespace catalogue

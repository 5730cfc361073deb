#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a HID interface tells about itself, in the shape the Windows HID
// parser gives it: the program was written against that shape (report lengths
// that count the report id byte, one interface per top-level collection).

// Vendor id, product id and release number (bcdDevice) of the USB device.
struct HidAttributes
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t versionNumber = 0;
};

// A top-level collection's usage and its report lengths: the largest report
// of each kind plus one byte for the report id (also counted when the
// collection uses no report ids: a 0 byte stands in its place). 0 when the
// collection has no report of that kind.
struct HidCaps
{
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::uint16_t inputReportByteLength = 0;
    std::uint16_t outputReportByteLength = 0;
    std::uint16_t featureReportByteLength = 0;
};

enum class HidReportKind : std::uint8_t { Input, Output, Feature };

// One main item (Input, Output or Feature) of a report descriptor: reportCount
// fields of reportSize bits each, starting bitOffset bits after the report id
// byte of report reportId.
struct HidField
{
    HidReportKind kind = HidReportKind::Input;
    std::uint8_t reportId = 0;
    std::uint32_t bitOffset = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t flags = 0; // main item data: bit 0 constant, bit 1 variable
    std::uint16_t usagePage = 0;
    std::uint32_t usageMinimum = 0;
    std::uint32_t usageMaximum = 0;
    std::vector<std::uint32_t> usages; // explicit Usage items, when the item listed them
    std::int32_t logicalMinimum = 0;
    std::int32_t logicalMaximum = 0;

    bool IsConstant() const { return (flags & 1u) != 0; }
    bool IsArray() const { return (flags & 2u) == 0; }
    // Buttons in the Windows sense: arrays of usages, or one-bit variables.
    bool IsButton() const { return !IsConstant() && (IsArray() || reportSize == 1); }
};

// One top-level collection of an interface's report descriptor.
struct HidCollection
{
    HidCaps caps;
    std::vector<std::uint8_t> reportIds; // ascending; empty when reports carry no id
    std::vector<HidField> fields;        // in descriptor order

    bool HasReportId(std::uint8_t id) const;
};

// How a channel is opened; the flags of the original open call. On Linux the
// sharing flag has no counterpart and every channel waits like an overlapped
// one (a read or write can always be cut short).
struct HidOpenFlags
{
    bool read = true;
    bool write = true;
    bool overlapped = true;
    bool exclusive = false;
};

// What opening (or describing) one collection interface reveals.
struct HidInterfaceInfo
{
    std::string path;
    HidAttributes attributes;
    HidCollection collection;
    int interfaceNumber = 0;  // from the path's "&mi_"
    int collectionNumber = 0; // from the path's "&col"; 0 when the node has one collection
};

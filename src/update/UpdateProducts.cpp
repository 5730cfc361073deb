/*
 * Holds the fixed table of products the update check asks about and turns an UpdateItem into the
 * key sent and the name and installed version shown. Device rows are chosen by family type code
 * through UpdateRowOfType; the application row is the table's last row with this build's version
 * filled in.
 */
#include "update/UpdateProducts.h"

#include "update/VersionCompare.h"

#include <cstdio>

#ifndef VORNEL_VERSION_TEXT
// Without a version from the build the application reports "0.0.0", whose dotless number is 0, so
// its ProductKey is "NULL".
#define VORNEL_VERSION_TEXT "0.0.0"
#endif

namespace {

// Type codes of the device families (see the device catalogue).
constexpr int kKeyboard = 1, kMouse = 2, kMousePad = 3, kMouseWireless = 6, kKeyboardWireless = 9;

} // namespace

const std::vector<UpdateItem> &UpdateProductTable()
{
    // Built once on first call and handed out by reference, so every caller sees the same rows.
    static const std::vector<UpdateItem> table = {
        {1, 1, 0, "ZELTO", "TR48M01A", "MS", "MS", "", ""},
        {2, 1, 0, "ZELTO", "TR48K01A", "KB", "KB", "", ""},
        {2, 1, 0, "ZELTO", "TR48P01A", "Q70", "Q70", "", ""},
        {0, 1, 0, "ZELTO", "ALL", "Q70_BM1_BM2", "AP", "2022.1001A", ""},
    };
    return table;
}

int UpdateRowOfType(int typeCode)
{
    switch (typeCode) {
    // Wired and wireless families share a row: type 6 fills row 0 just as type 2 does.
    case kMouse:
    case kMouseWireless:
        return 0;
    case kKeyboard:
    case kKeyboardWireless:
        return 1;
    case kMousePad:
        return 2;
    default:
        return -1;
    }
}

std::string ApplicationVersionText()
{
    return VORNEL_VERSION_TEXT;
}

UpdateItem ApplicationUpdateItem()
{
    // back() is the application row.
    UpdateItem item = UpdateProductTable().back();
    item.versionText = ApplicationVersionText();
    // The installed version holds the dotless number: "1.0.3" gives 103.
    item.version = int(DotlessVersionNumber(item.versionText));
    return item;
}

std::string ProductKey(const UpdateItem &item)
{
    if (item.version == 0)
        return "NULL";
    return item.brand + "_" + std::to_string(item.kind) + "_" + item.modelCode + "_" +
           item.productCode + "_" + std::to_string(item.keyNumber);
}

std::string UpdateItemName(const UpdateItem &item)
{
    return item.modelCode == "ALL" ? std::string("AP") : item.classCode;
}

std::string InstalledVersionText(const UpdateItem &item)
{
    if (item.kind == 0)
        return item.release;
    char text[16];
    // Only the low 16 bits are shown: version 0x10203 shows "V0203".
    std::snprintf(text, sizeof text, "V%04x", unsigned(item.version) & 0xFFFFu);
    return text;
}

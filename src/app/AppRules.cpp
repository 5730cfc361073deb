/*
 * Window-free rules: a DPI for the monitor size, the largest drawing scale that fits, the test
 * tool's summary built from the device catalogue, list icon names, and a device object per
 * catalogue row. RowOfFamilyWord returns catalogue row indices of the same kind that
 * CreateFamilyDevice takes.
 */
#include "app/AppRules.h"

#include "device/DeviceCatalogue.h"
#include "headset/IlvaneHS6533Device.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/IlvaneMousePadDevice.h"

namespace AppRules {

int DpiForMonitor(int width, int height)
{
    return width > 1500 && height > 960 ? 144 : 96;
}

int FittingDpi(int dpi, QSize baseSize, QSize area)
{
    constexpr int kScales[] = {192, 168, 144, 120, 96, 72, 48};
    // Scales are tried largest first, and the first one not above dpi at which baseSize times
    // scale/96 fits inside area wins. Example: dpi 144, 800x600 into 1000x800; 144 gives 1200x900,
    // too big, and 120 gives 1000x750, which fits. An invalid baseSize takes the first scale at or
    // below dpi.
    for (int scale : kScales) {
        if (scale > dpi)
            continue;
        if (!baseSize.isValid() ||
            (baseSize * (scale / 96.0)).boundedTo(area) == baseSize * (scale / 96.0))
            return scale;
    }
    // Also the result when dpi is below 48.
    return 48;
}

std::array<std::uint8_t, 1024> WorkToolBlock()
{
    std::array<std::uint8_t, 1024> block{};
    std::size_t at = 0;
    // Writes value low byte first and stops at the block's end, so rows beyond 1024 bytes are cut
    // off rather than written out of bounds.
    const auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4 && at < block.size(); ++i)
            block[at++] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    for (std::uint32_t id : {2u, 3u, 0u, 2u})
        word(id);
    const int rows = catalogue::DeviceRowCount();
    word(static_cast<std::uint32_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const DeviceCatalogueRow &row = catalogue::DeviceRow(i);
        word(static_cast<std::uint32_t>(row.vendorId));
        word(static_cast<std::uint32_t>(row.productId));
        word(static_cast<std::uint32_t>(row.typeCode));
    }
    return block;
}

bool EntryIcon(int typeCode, int variant, std::string &stem, std::string &tooltipId)
{
    switch (typeCode) {
    case 1:
        stem = "kb_device";
        break;
    case 2:
        stem = "ms_device";
        break;
    case 3:
        // Any variant other than 0 or 1 leaves stem and tooltipId untouched and returns false.
        if (variant == 0)
            stem = "hard_mp_device";
        else if (variant == 1)
            stem = "soft_mp_device";
        else
            return false;
        break;
    case 4:
    case 7:
        stem = "hd_device";
        break;
    case 5:
        stem = "hub_device";
        break;
    default:
        stem = "unknow_device";
        break;
    }
    tooltipId = stem + "_name_text";
    return true;
}

std::unique_ptr<CIlvaneUSBDevice> CreateFamilyDevice(int rowIndex)
{
    // Out-of-range rows and rows of any other type code both give null.
    if (rowIndex < 0 || rowIndex >= catalogue::DeviceRowCount())
        return nullptr;
    switch (catalogue::DeviceRow(rowIndex).typeCode) {
    case kTypeMouse:
        return std::make_unique<CIlvaneMouseDevice>();
    case kTypeKeyboard:
        return std::make_unique<CIlvaneKeyboardDevice>();
    case kTypeMousePad:
        return std::make_unique<CIlvaneMousePadDevice>();
    case kTypeHeadset:
        return std::make_unique<CIlvaneHS6533Device>();
    default:
        return nullptr;
    }
}

int RowOfFamilyWord(const std::string &word)
{
    int type = 0;
    if (word == "mouse")
        type = kTypeMouse;
    else if (word == "keyboard")
        type = kTypeKeyboard;
    else if (word == "mousepad")
        type = kTypeMousePad;
    else if (word == "headset")
        type = kTypeHeadset;
    // An unlisted word returns -1 without consulting the catalogue.
    return type == 0 ? -1 : catalogue::DeviceRowOfType(type);
}

} // namespace AppRules

#pragma once

#include <QSize>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CIlvaneUSBDevice;

// Small rules of the main window that need no window: the display scale, the
// summary the external test tool asks for, the list icons and the device
// object of each family.
namespace AppRules {

// The scale the windows are drawn for on a monitor of that many pixels: 144
// DPI when it is wider than 1500 and taller than 960, else 96.
int DpiForMonitor(int width, int height);

// dpi, or the largest smaller scale the windows accept (down to 48) at which
// a window of baseSize (at 96 DPI) fits into area; 48 when none fits.
int FittingDpi(int dpi, QSize baseSize, QSize area);

// The 1024-byte answer to the test tool's query: the words 2, 3, 0, 2 (the
// program's identification), the number of catalogue rows, then each row's
// vendor id, product id and type code; 32-bit little-endian words, the rest
// zero.
std::array<std::uint8_t, 1024> WorkToolBlock();

// The icon stem ("ms_device") and tooltip text id of a list entry. False for
// a mousepad of an unknown variant, which keeps the icons it has.
bool EntryIcon(int typeCode, int variant, std::string &stem, std::string &tooltipId);

// A new device object for catalogue row index (mouse, keyboard, mousepad,
// headset); null for an unknown row.
std::unique_ptr<CIlvaneUSBDevice> CreateFamilyDevice(int rowIndex);

// The catalogue row of a family name as the command line writes it
// ("mouse", "keyboard", "mousepad", "headset"); -1 when unknown.
int RowOfFamilyWord(const std::string &word);

} // namespace AppRules

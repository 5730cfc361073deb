/*
 * Models the keyboard: it builds the factory memory image and turns key presses into
 * notifications. The key table is filled from kTriples in the order the switch matrix scans
 * positions, and the LED index follows a second order; PositionTriple, FactorySlot and FactoryLed
 * give those mappings so tests can predict what the device holds. The image also holds ten colour
 * groups, nine settings records, macro and light-frame memory and a status area. The wireless flag
 * changes only the identity and the status bytes.
 */
#include "emulator/KeyboardModel.h"

#include "emulator/ReportDescriptors.h"

namespace {

// Key positions of the board and what each key sends at the factory. An
// ordinary key is {0x20, 0, HID usage}; a modifier {0x20, bit, 0}; media
// keys {0x30, usage low, usage high}; board functions {0xA0, n, 0}; the
// macro keys {0xD0, 0xA2, n}. Position 104 holds no key.
constexpr std::uint8_t K = 0x20;
// Indexed by key position; a slot's bytes are copied from the row of the position it scans.
constexpr std::uint8_t kTriples[CKeyboardModel::kKeyPositions][3] = {
    {K, 0, 0x29}, // 0 Esc
    {K, 0, 0x3A},       {K, 0, 0x3B},       {K, 0, 0x3C},       {K, 0, 0x3D},
    {K, 0, 0x3E},       {K, 0, 0x3F},       {K, 0, 0x40},       {K, 0, 0x41},
    {K, 0, 0x42},       {K, 0, 0x43},       {K, 0, 0x44},       {K, 0, 0x45},       // F1-F12
    {K, 0, 0x46},       {K, 0, 0x47},       {K, 0, 0x48},                           // 13-15
    {0xA0, 27, 0},                                                                  // 16 GM
    {0x30, 0xE9, 0x00}, {0x30, 0xEA, 0x00}, {0x30, 0xE2, 0x00}, {0x30, 0x92, 0x01}, // 17-20
    {K, 0, 0x35},                                                                   // 21 `
    {K, 0, 0x1E},       {K, 0, 0x1F},       {K, 0, 0x20},       {K, 0, 0x21},
    {K, 0, 0x22},       {K, 0, 0x23},       {K, 0, 0x24},       {K, 0, 0x25},
    {K, 0, 0x26},       {K, 0, 0x27},                                         // 22-31 digits
    {K, 0, 0x2D},       {K, 0, 0x2E},       {K, 0, 0x2A},                     // 32-34
    {K, 0, 0x49},       {K, 0, 0x4A},       {K, 0, 0x4B},                     // 35-37
    {K, 0, 0x53},       {K, 0, 0x54},       {K, 0, 0x55},       {K, 0, 0x56}, // 38-41
    {K, 0, 0x2B},                                                             // 42 Tab
    {K, 0, 0x14},       {K, 0, 0x1A},       {K, 0, 0x08},       {K, 0, 0x15},
    {K, 0, 0x17},       {K, 0, 0x1C},       {K, 0, 0x18},       {K, 0, 0x0C},
    {K, 0, 0x12},       {K, 0, 0x13},                     // 43-52 Q-P
    {K, 0, 0x2F},       {K, 0, 0x30},       {K, 0, 0x31}, // 53-55
    {K, 0, 0x4C},       {K, 0, 0x4D},       {K, 0, 0x4E}, // 56-58
    {K, 0, 0x5F},       {K, 0, 0x60},       {K, 0, 0x61}, // 59-61
    {K, 0, 0x32},                                         // 62 K42
    {K, 0, 0x39},                                         // 63 Caps Lock
    {K, 0, 0x04},       {K, 0, 0x16},       {K, 0, 0x07},       {K, 0, 0x09},
    {K, 0, 0x0A},       {K, 0, 0x0B},       {K, 0, 0x0D},       {K, 0, 0x0E},
    {K, 0, 0x0F},                                         // 64-72 A-L
    {K, 0, 0x33},       {K, 0, 0x34},       {K, 0, 0x28}, // 73-75
    {K, 0, 0x5C},       {K, 0, 0x5D},       {K, 0, 0x5E}, // 76-78
    {K, 0, 0x8A},       {K, 0, 0x8B},       {K, 0, 0x90},       {K, 0, 0x91},
    {K, 0, 0x88}, // 79-83
    {K, 0x02, 0}, // 84 left Shift
    {K, 0, 0x1D},       {K, 0, 0x1B},       {K, 0, 0x06},       {K, 0, 0x19},
    {K, 0, 0x05},       {K, 0, 0x11},       {K, 0, 0x10},                     // 85-91 Z-M
    {K, 0, 0x36},       {K, 0, 0x37},       {K, 0, 0x38},                     // 92-94
    {K, 0x20, 0},                                                             // 95 right Shift
    {K, 0, 0x52},                                                             // 96 Up
    {K, 0, 0x59},       {K, 0, 0x5A},       {K, 0, 0x5B},                     // 97-99
    {K, 0, 0x87},       {K, 0, 0x89},       {K, 0, 0x64},       {K, 0, 0x85}, // 100-103
    {K, 0, 0},                                                                // 104 no key
    {K, 0x01, 0},       {K, 0x08, 0},       {K, 0x04, 0},                     // 105-107
    {K, 0, 0x2C},                                                             // 108 Space
    {K, 0x40, 0},                                                             // 109 right Alt
    {0xA0, 1, 0},                                                             // 110 FN
    {K, 0, 0x65},                                                             // 111 App
    {K, 0x10, 0},                                                             // 112 right Ctrl
    {K, 0, 0x50},       {K, 0, 0x51},       {K, 0, 0x4F},                     // 113-115
    {K, 0, 0x62},       {K, 0, 0x63},       {K, 0, 0x58},       {K, 0, 0x57}, // 116-119
    {0xD0, 0xA2, 1},    {0xD0, 0xA2, 2},    {0xD0, 0xA2, 3},    {0xD0, 0xA2, 4},
    {0xD0, 0xA2, 5}, // M1-M5
    {K, 0x80, 0},    // 125 right Windows
};

// The switch matrix scans the keys in an order of its own: slot k holds
// position (k * 5 + 7) mod 126. Position 104 has no key, so its slot holds
// {0x20, 0, 0}, which is also what an empty slot holds.
int SlotPosition(int slot)
{
    // Slot 0 holds position 7 and slot 1 position 12. With the modulus 126 the comment above
    // gives, 5 shares no factor with it, so each position is reached by exactly one slot.
    return (slot * 5 + 7) % CKeyboardModel::kKeySlots;
}

constexpr std::size_t kRecordSize = 26;
constexpr int kRecords = 9;

ModelIdentity KeyboardIdentity(bool wireless)
{
    ModelIdentity id;
    id.family = "keyboard";
    id.vendorId = CKeyboardModel::kVendorId;
    id.productId = CKeyboardModel::kProductId;
    id.version = 0x0203;
    id.interfaceNumber = 1;
    id.descriptor = &InterfaceOneDescriptor();
    id.notifyReportId = kConsumerReportId;
    id.recordStride = kRecordSize;
    id.wireless = wireless;
    return id;
}

} // namespace

CKeyboardModel::CKeyboardModel(bool wireless) : CDeviceModel(KeyboardIdentity(wireless))
{
    Initialise();
}

std::array<std::uint8_t, 3> CKeyboardModel::PositionTriple(int position)
{
    // Positions outside the table get the empty-slot triple.
    if (position < 0 || position >= kKeyPositions)
        return {K, 0, 0};
    return {kTriples[position][0], kTriples[position][1], kTriples[position][2]};
}

int CKeyboardModel::FactorySlot(int position)
{
    // Inverse of SlotPosition by linear search: position 7 gives slot 0 and position 12 gives slot
    // 1; -1 if no slot maps to the position.
    for (int k = 0; k < kKeySlots; ++k) {
        if (SlotPosition(k) == position)
            return k;
    }
    return -1;
}

// LED slots follow the wiring of the LED chain, another order again.
int CKeyboardModel::FactoryLed(int slot)
{
    // Slot 0 drives LED 3 and slot 1 LED 14.
    return (slot * 11 + 3) % kKeySlots;
}

void CKeyboardModel::FillFactoryState(CFirmwareCore &core)
{
    core.DefineArea(MemoryArea::Information, 34);
    auto &info = core.Area(MemoryArea::Information);
    info[0] = static_cast<std::uint8_t>(Identity().productId & 0xFF);
    info[1] = static_cast<std::uint8_t>(Identity().productId >> 8);
    info[2] = static_cast<std::uint8_t>(Identity().version & 0xFF);
    info[3] = static_cast<std::uint8_t>(Identity().version >> 8);
    info[4] = kRecords;
    info[5] = kKeySlots;
    // 0x20 times 128 is 4096, the size given to the macro area below, so WritableSize does not
    // shrink it.
    info[6] = 0x20; // 4096 bytes of macro memory

    // Three bytes per slot; bytes past the last slot stay zero.
    core.DefineArea(MemoryArea::KeyTable, 512);
    auto &keys = core.Area(MemoryArea::KeyTable);
    for (int k = 0; k < kKeySlots; ++k) {
        // The slot whose scanned position is 104 gets {0x20, 0, 0}.
        auto triple = PositionTriple(SlotPosition(k));
        for (int b = 0; b < 3; ++b)
            keys[3 * k + b] = triple[b];
    }

    core.DefineArea(MemoryArea::LedIndex, kKeySlots);
    auto &leds = core.Area(MemoryArea::LedIndex);
    for (int k = 0; k < kKeySlots; ++k)
        leds[k] = static_cast<std::uint8_t>(FactoryLed(k));

    // Ten groups, each starting on a 512-byte boundary.
    core.DefineArea(MemoryArea::Colour, 10 * 512);
    auto &colours = core.Area(MemoryArea::Colour);
    for (int g = 0; g < 10; ++g) {
        for (int s = 0; s < kKeySlots; ++s) {
            // Group 2, slot 10 lands at 1054 and holds 235, 50, 20.
            std::size_t at = g * 512 + 3 * s;
            colours[at] = static_cast<std::uint8_t>(255 - 2 * s);
            colours[at + 1] = static_cast<std::uint8_t>(25 * g);
            colours[at + 2] = static_cast<std::uint8_t>(2 * s);
        }
    }

    core.DefineArea(MemoryArea::Settings, 256);
    auto &settings = core.Area(MemoryArea::Settings);
    for (int r = 0; r < kRecords; ++r) {
        // Nine records of 26 bytes fill 234 of the 256 settings bytes.
        std::size_t base = r * kRecordSize;
        settings[base + 0] = static_cast<std::uint8_t>(r);     // record 0: the active record
        settings[base + 1] = static_cast<std::uint8_t>(r + 1); // lighting mode code
        settings[base + 2] = 4;                                // brightness
        settings[base + 3] = 2;                                // speed, inverted
        // As the factory default profile ("keyboard.Json"): red, colour
        // cycling, direction 1.
        settings[base + 4] = 1;
        settings[base + 5] = 1;
        settings[base + 6] = 255;
        settings[base + 7] = 0;
        settings[base + 8] = 0;
        settings[base + 22] = 3; // polling rate option
        // Byte 25 runs 0 to 8 over the nine records.
        settings[base + 25] = static_cast<std::uint8_t>(r % 10);
    }

    // Same size as the capacity announced in information byte 6.
    core.DefineArea(MemoryArea::Macro, 0x20 * 128);
    core.DefineArea(MemoryArea::LightFrame, 512);
    core.DefineArea(MemoryArea::Status, 6);
    auto &status = core.Area(MemoryArea::Status);
    status[0] = Identity().wireless ? 90 : 100;
    // Wireless boards report 90 and Battery, wired ones 100 and Full.
    status[1] =
        static_cast<std::uint8_t>(Identity().wireless ? PowerState::Battery : PowerState::Full);
}

void CKeyboardModel::PressKey(int slot)
{
    // The slot is bounded by the byte range, not by kKeySlots; slot 3 sends 0x0503 on press and
    // 0x0603 on release.
    if (slot >= 0 && slot < 256)
        Notify(static_cast<std::uint16_t>(0x0500 + slot));
}

void CKeyboardModel::ReleaseKey(int slot)
{
    if (slot >= 0 && slot < 256)
        Notify(static_cast<std::uint16_t>(0x0600 + slot));
}

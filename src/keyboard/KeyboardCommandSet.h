#pragma once

#include "device/DeviceLink.h"
#include "keyboard/KeyboardCodec.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// The keyboard's transfer groups over its command link, and what the keyboard
// told at connection: its information block, the key table and LED index
// table read back, and the page positions bound to its slots.
//
// Through the receiver every group first asks whether the keyboard answers
// and is abandoned when it does not. Each group holds the link's command lock
// from its first frame to its last, so a read-back asked for by a listener
// never lands inside a key-table or macro transfer. Once a begin went out the
// end is always sent, so the keyboard is never left inside a transaction.
class CKeyboardCommandSet
{
public:
    static constexpr std::size_t kRecordSize = 26;
    static constexpr std::size_t kStatusSize = CDeviceLink::kStatusBlockLength;
    static constexpr int kColourGroups = 10;
    static constexpr std::uint16_t kColourGroupSize = 512;
    // Information bytes: the key count and the macro memory in 128-byte units.
    static constexpr std::size_t kInfoKeyCount = 5;
    static constexpr std::size_t kInfoMacroUnits = 6;

    using Record = std::array<std::uint8_t, kRecordSize>;
    using ColourGroupBytes = std::array<std::uint8_t, kColourGroupSize>;

    explicit CKeyboardCommandSet(CDeviceLink &link) : m_link(link) {}

    // Begin, information block, key table, LED index table, end; then the
    // positions are bound. A key count above 170 stops after the information
    // block (result 0): no table is read and the binding is left empty. A
    // failure keeps the tables of the last good read-back.
    int ReadBack();

    // The active record number, then that record; byte 0 of the record is
    // the record number.
    int ReadSettings(Record &record);
    // Begin (while open), record 0, end.
    int WriteSettings(const Record &record);

    // Information block, begin (while open), the 3K table bytes, end. A layer
    // other than 0 is refused with -201 before anything is sent; without a
    // key table read at connection nothing is sent (0).
    int WriteKeyTable(std::span<const std::uint8_t> table, int layer);

    // The image of usedMacros from the data folder: 0 sent or nothing to send
    // (an empty list sends nothing at all); a positive count when it exceeds
    // the macro memory (nothing sent); -1 or a negative link result when the
    // keyboard could not be reached or a transfer failed.
    int WriteMacros(const std::filesystem::path &folder, const std::vector<int> &usedMacros);

    // Custom colour groups (light lock, no begin/end).
    int ReadColourGroup(int group, std::span<std::uint8_t> bytes);
    int WriteColourGroup(int group, std::span<const std::uint8_t> bytes);

    // The status block: the link query first through the receiver (nothing
    // read unless the keyboard is linked); byte 3 becomes 1 through the
    // receiver and 0 wired.
    int ReadStatus(std::array<std::uint8_t, kStatusSize> &status);

    // Takes a binding remembered from an earlier key-table write (slot per
    // position), when the key table just read is the one written then: the
    // keys the user re-assigned no longer hold their own triple, so the
    // triples alone cannot find them. False (binding unchanged) when the
    // tables differ or the slots are not a valid binding.
    bool AdoptBinding(std::span<const std::uint8_t> writtenTable,
                      std::span<const std::uint8_t, kKeyPositionCount> slots);

    // Copies under the command lock.
    int KeyCount() const;
    std::array<std::uint8_t, CDeviceLink::kInfoLength> InfoBlock() const;
    int MacroCapacity() const;
    KeyboardBinding Binding() const;
    std::array<std::uint8_t, kKeyTableBytes> KeyTable() const;
    bool ConnectionRead() const;

private:
    bool Reachable();
    int ReadInfo();

    CDeviceLink &m_link;
    std::array<std::uint8_t, CDeviceLink::kInfoLength> m_info{};
    int m_keyCount = 0;
    bool m_tablesRead = false;
    std::array<std::uint8_t, kKeyTableBytes> m_keyTable{};
    std::array<std::uint8_t, kKeyTableBytes> m_ledTable{};
    KeyboardBinding m_binding;
};

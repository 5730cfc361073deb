#pragma once

#include "emulator/DeviceModel.h"

#include <array>

// The keyboard: cable product id 0x5016; the wireless one also pairs with its
// receiver (0x5088). 126 key slots: the 125 keys of the board in a shuffled
// slot order and one slot without a key; an LED index table that maps each
// key slot to its LED slot (not the identity); ten colour groups; nine
// settings records of 26 bytes, byte 0 of the area is the active record.
class CKeyboardModel : public CDeviceModel
{
public:
    static constexpr std::uint16_t kVendorId = 0x320F;
    static constexpr std::uint16_t kProductId = 0x5016;
    static constexpr std::uint16_t kReceiverProductId = 0x5088;
    static constexpr int kKeySlots = 126;
    static constexpr int kKeyPositions = 126; // key positions 0..125 of the board

    explicit CKeyboardModel(bool wireless);

    // A key in slot k goes down (0x05kk) or up (0x06kk).
    void PressKey(int slot);
    void ReleaseKey(int slot);

    // The factory triple of key position p (0..125; 104 holds no key).
    static std::array<std::uint8_t, 3> PositionTriple(int position);
    // The key slot that holds position p's triple at the factory (-1: none),
    // and the LED slot the factory LED index table gives key slot k.
    static int FactorySlot(int position);
    static int FactoryLed(int slot);

protected:
    void FillFactoryState(CFirmwareCore &core) override;
};

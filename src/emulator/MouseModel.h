#pragma once

#include "emulator/DeviceModel.h"

// The mouse: cable product id 0x7C1F; the wireless one also pairs with its
// receiver (0x7C20). Sensor code 0x3325 with DPI step 100 and lowest 200, so
// both the 100-per-position range (up to position 48, 5000 DPI) and the
// 200-per-position range above it are in use. Twelve key slots: the eleven
// buttons in a shuffled slot order and one unused slot. Eight settings
// records of 128 bytes; byte 0 of the area is the active record.
class CMouseModel : public CDeviceModel
{
public:
    static constexpr std::uint16_t kVendorId = 0x320F;
    static constexpr std::uint16_t kProductId = 0x7C1F;
    static constexpr std::uint16_t kReceiverProductId = 0x7C20;
    static constexpr int kKeySlots = 12;
    static constexpr int kButtons = 11;

    explicit CMouseModel(bool wireless);

    // The DPI button: stage s of the active record, reported as 0x11sr.
    void SelectDpiStageOnDevice(int stage);

    // The key slot that holds button position p's factory triple.
    static int FactorySlot(int position);

protected:
    void FillFactoryState(CFirmwareCore &core) override;
};

#pragma once

#include "emulator/DeviceModel.h"

// The lit mousepad (product id 0x1004): always on a cable, no keys, 15 light
// zones. Its settings records are 26 bytes; bytes 9 to 20 are the pad's own
// settings, which the host passes back unchanged.
class CMousePadModel : public CDeviceModel
{
public:
    static constexpr std::uint16_t kVendorId = 0x320F;
    static constexpr std::uint16_t kProductId = 0x1004;

    CMousePadModel();

protected:
    void FillFactoryState(CFirmwareCore &core) override;
};

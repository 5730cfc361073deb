#pragma once

#include "emulator/DeviceModel.h"

#include <array>

// The USB headset (0x0C76 / 0x1630): interface 3 with a single consumer
// collection that carries its consumer usages (report id 1), the command
// frames (id 4: settings records and status) and the 17-byte light reports
// (id 0xFF). It lights 13 LEDs; every light report sets seven (or six) values
// of one colour channel of one half of the LEDs, in one of two banks (0x22,
// 0x44).
class CHeadsetModel : public CDeviceModel
{
public:
    static constexpr std::uint16_t kVendorId = 0x0C76;
    static constexpr std::uint16_t kProductId = 0x1630;
    static constexpr int kLeds = 13;

    using LedColours = std::array<std::array<std::uint8_t, 3>, kLeds>;

    CHeadsetModel();

    // The LED colours last set through light reports of bank 0x22 or 0x44.
    LedColours LightColours(std::uint8_t bank) const;
    int LightReportCount() const;

protected:
    void FillFactoryState(CFirmwareCore &core) override;
    void HandleOtherReport(std::span<const std::uint8_t> report) override;

private:
    std::array<LedColours, 2> m_colours{};
    int m_lightReports = 0;
};

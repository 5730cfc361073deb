/*
 * Builds the mousepad's factory memory: identity and record count in the information area, four
 * 26-byte settings records, a light-frame area and a status area. The identity given to
 * CDeviceModel sets a 26-byte record stride and the consumer report id for notifications, and the
 * constructor runs Initialise once the base holds that identity.
 */
#include "emulator/MousePadModel.h"

#include "emulator/ReportDescriptors.h"

namespace {

constexpr std::size_t kRecordSize = 26;
constexpr int kRecords = 4;

ModelIdentity MousePadIdentity()
{
    ModelIdentity id;
    id.family = "mousepad";
    id.vendorId = CMousePadModel::kVendorId;
    id.productId = CMousePadModel::kProductId;
    id.version = 0x0101;
    id.interfaceNumber = 1;
    id.descriptor = &InterfaceOneDescriptor();
    id.notifyReportId = kConsumerReportId;
    id.recordStride = kRecordSize;
    return id;
}

} // namespace

CMousePadModel::CMousePadModel() : CDeviceModel(MousePadIdentity())
{
    Initialise();
}

void CMousePadModel::FillFactoryState(CFirmwareCore &core)
{
    core.DefineArea(MemoryArea::Information, 34);
    auto &info = core.Area(MemoryArea::Information);
    // Product id and version are stored low byte first; e.g. product id 0x1004 gives bytes 0x04,
    // 0x10.
    info[0] = static_cast<std::uint8_t>(Identity().productId & 0xFF);
    info[1] = static_cast<std::uint8_t>(Identity().productId >> 8);
    info[2] = static_cast<std::uint8_t>(Identity().version & 0xFF);
    info[3] = static_cast<std::uint8_t>(Identity().version >> 8);
    info[4] = kRecords;

    // The area is 256 bytes, but the four records fill only the first 104 (4 × 26); nothing past
    // that is written here.
    core.DefineArea(MemoryArea::Settings, 256);
    auto &settings = core.Area(MemoryArea::Settings);
    for (int r = 0; r < kRecords; ++r) {
        std::size_t base = r * kRecordSize;
        // Byte 0 of record r holds r, so the area's byte 0 reads 0 and record 0 is the active one.
        settings[base + 0] = static_cast<std::uint8_t>(r); // record 0: the active record
        settings[base + 1] = 1;                            // lighting effect code
        settings[base + 2] = 4;                            // brightness
        settings[base + 3] = 2;                            // speed, inverted
        // As the factory default profile ("MousePad.Json").
        settings[base + 4] = 1; // direction
        settings[base + 5] = 1; // colour cycling
        settings[base + 6] = 0;
        settings[base + 7] = 128;
        settings[base + 8] = 255;
        // The pad's own settings: edge glow, idle dimming and its timer.
        for (int i = 9; i <= 20; ++i)
            settings[base + i] = static_cast<std::uint8_t>(0x30 + i + r);
    }

    core.DefineArea(MemoryArea::LightFrame, 512);
    core.DefineArea(MemoryArea::Status, 6);
    // Only byte 0 of the status is set; unlike the mouse, no power-state byte follows.
    core.Area(MemoryArea::Status)[0] = 100;
}

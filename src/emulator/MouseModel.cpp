#include "emulator/MouseModel.h"

#include "emulator/ReportDescriptors.h"

#include <array>

namespace {

// What each button does when the mouse leaves the factory (function type,
// two parameters), by button position: left, right, middle, forward, back,
// DPI up, DPI down, DPI cycle, game-mode key, DPI shift, rapid fire.
constexpr std::array<std::array<std::uint8_t, 3>, CMouseModel::kButtons> kButtonTriples = {{
    {0x10, 0x01, 0x00},
    {0x10, 0x02, 0x00},
    {0x10, 0x04, 0x00},
    {0x10, 0x10, 0x00},
    {0x10, 0x08, 0x00},
    {0x13, 0x01, 0x00},
    {0x13, 0x02, 0x00},
    {0x13, 0x03, 0x00},
    {0xA0, 0x1B, 0x00},
    {0x16, 0x90, 0x01},
    {0x14, 0x78, 0x02},
}};

// Slot k of the key table holds button kSlotButton[k]; -1 is an unused slot.
// The order follows the switch matrix, not the button numbering.
constexpr std::array<int, CMouseModel::kKeySlots> kSlotButton = {4,  9, 0, 7, 2, 10,
                                                                 -1, 5, 1, 8, 3, 6};

constexpr std::uint16_t kSensorCode = 0x3325;
constexpr std::uint8_t kDpiStep = 100;
constexpr std::uint16_t kLowestDpi = 200;
// 48 positions of 100 reach 5000 DPI, then 105 positions of 200 reach 26000.
constexpr std::uint16_t kHighestPosition = 153;
constexpr std::size_t kRecordSize = 128;
constexpr int kRecords = 8;

void Put16(std::vector<std::uint8_t> &bytes, std::size_t at, unsigned value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

ModelIdentity MouseIdentity(bool wireless)
{
    ModelIdentity id;
    id.family = "mouse";
    id.vendorId = CMouseModel::kVendorId;
    id.productId = CMouseModel::kProductId;
    id.version = 0x0112;
    id.interfaceNumber = 1;
    id.descriptor = &InterfaceOneDescriptor();
    id.notifyReportId = kConsumerReportId;
    id.recordStride = kRecordSize;
    id.wireless = wireless;
    return id;
}

} // namespace

CMouseModel::CMouseModel(bool wireless) : CDeviceModel(MouseIdentity(wireless))
{
    Initialise();
}

int CMouseModel::FactorySlot(int position)
{
    for (int k = 0; k < kKeySlots; ++k) {
        if (kSlotButton[k] == position)
            return k;
    }
    return -1;
}

void CMouseModel::FillFactoryState(CFirmwareCore &core)
{
    core.DefineArea(MemoryArea::Information, 34);
    auto &info = core.Area(MemoryArea::Information);
    Put16(info, 0, Identity().productId);
    Put16(info, 2, Identity().version);
    info[4] = kRecords;
    info[5] = kKeySlots;
    info[6] = 0x10; // 2048 bytes of macro memory
    Put16(info, 9, kSensorCode);
    info[11] = kDpiStep;
    Put16(info, 12, kHighestPosition);
    Put16(info, 14, kLowestDpi);

    core.DefineArea(MemoryArea::KeyTable, 512);
    auto &keys = core.Area(MemoryArea::KeyTable);
    for (int k = 0; k < kKeySlots; ++k) {
        if (kSlotButton[k] < 0)
            continue;
        for (int b = 0; b < 3; ++b)
            keys[3 * k + b] = kButtonTriples[kSlotButton[k]][b];
    }

    core.DefineArea(MemoryArea::Settings, kRecords * kRecordSize);
    auto &settings = core.Area(MemoryArea::Settings);
    // The factory default profile ("mouse.Json"): effect 1 at full
    // brightness, red, and stages of 800, 1600, 2400, 3200 and 5700 DPI.
    constexpr std::uint16_t kStagePositions[5] = {6, 14, 22, 30, 55};
    constexpr std::uint8_t kStageColours[5][3] = {
        {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}};
    for (int r = 0; r < kRecords; ++r) {
        std::size_t base = r * kRecordSize;
        settings[base + 0] = static_cast<std::uint8_t>(r); // record 0: the active record
        settings[base + 1] = static_cast<std::uint8_t>(r == 0 ? 1 : r % 4); // effect code
        settings[base + 2] = 4;                                             // brightness
        settings[base + 3] = 2;                                             // speed, inverted
        settings[base + 4] = 1;                                             // direction
        settings[base + 5] = 1;                                             // colour cycling
        settings[base + 6] = 255;
        settings[base + 7] = static_cast<std::uint8_t>(32 * r);
        settings[base + 11] = 3; // report rate index
        settings[base + 12] = 1; // active DPI stage
        for (int i = 0; i < 5; ++i) {
            std::size_t stage = base + 14 + 9 * i;
            settings[stage] = 1;
            Put16(settings, stage + 2, kStagePositions[i]);
            Put16(settings, stage + 4, kStagePositions[i]);
            for (int c = 0; c < 3; ++c)
                settings[stage + 6 + c] = kStageColours[i][c];
        }
        settings[base + 59] = 1;
        Put16(settings, base + 60, 1920);
        Put16(settings, base + 62, 1080);
        // Sensor tuning the firmware keeps after the host's part of the record.
        settings[base + 66] = 0x5A;
        settings[base + 67] = 0x01;
        settings[base + 68] = 0x02;
    }

    core.DefineArea(MemoryArea::Macro, 0x10 * 128);
    core.DefineArea(MemoryArea::Shooting, 8192);
    core.DefineArea(MemoryArea::LightFrame, 512);
    core.DefineArea(MemoryArea::Status, 6);
    auto &status = core.Area(MemoryArea::Status);
    status[0] = Identity().wireless ? 80 : 100;
    status[1] =
        static_cast<std::uint8_t>(Identity().wireless ? PowerState::Battery : PowerState::Full);
}

void CMouseModel::SelectDpiStageOnDevice(int stage)
{
    int record = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (stage < 0 || stage > 4)
            return;
        auto &settings = m_core.Area(MemoryArea::Settings);
        record = settings[0] < kRecords ? settings[0] : 0;
        settings[record * kRecordSize + 12] = static_cast<std::uint8_t>(stage);
    }
    Notify(static_cast<std::uint16_t>(0x1100 | (stage << 4) | record));
}

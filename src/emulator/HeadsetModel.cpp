/*
 * Models the headset: its factory memory (information, four settings records, status) and the
 * decoding of its light reports into two banks of 13 RGB values. Command frames go through the
 * firmware core; light reports arrive through HandleOtherReport, which writes m_colours and counts
 * accepted reports. LightColours and LightReportCount read that state under the model's lock.
 * FillFactoryState also clears the colours and the count.
 */
#include "emulator/HeadsetModel.h"

#include "emulator/ReportDescriptors.h"

namespace {

constexpr std::size_t kRecordSize = 26;
constexpr int kRecords = 4;

ModelIdentity HeadsetIdentity()
{
    ModelIdentity id;
    id.family = "headset";
    id.vendorId = CHeadsetModel::kVendorId;
    id.productId = CHeadsetModel::kProductId;
    id.version = 0x0100;
    id.interfaceNumber = 3;
    id.descriptor = &HeadsetDescriptor();
    id.notifyReportId = kHeadsetConsumerReportId;
    id.recordStride = kRecordSize;
    return id;
}

int BankIndex(std::uint8_t bank)
{
    // Bank byte 0x22 maps to index 0, 0x44 to 1; anything else is -1 and is ignored.
    return bank == 0x22 ? 0 : bank == 0x44 ? 1 : -1;
}

} // namespace

CHeadsetModel::CHeadsetModel() : CDeviceModel(HeadsetIdentity())
{
    Initialise();
}

void CHeadsetModel::FillFactoryState(CFirmwareCore &core)
{
    core.DefineArea(MemoryArea::Information, 34);
    auto &info = core.Area(MemoryArea::Information);
    info[0] = static_cast<std::uint8_t>(Identity().productId & 0xFF);
    info[1] = static_cast<std::uint8_t>(Identity().productId >> 8);
    info[2] = static_cast<std::uint8_t>(Identity().version & 0xFF);
    info[3] = static_cast<std::uint8_t>(Identity().version >> 8);
    // Four records of 26 bytes use 104 of the 256 settings bytes.
    info[4] = kRecords;

    core.DefineArea(MemoryArea::Settings, 256);
    auto &settings = core.Area(MemoryArea::Settings);
    for (int r = 0; r < kRecords; ++r) {
        // Record 3 begins at byte 78.
        std::size_t base = r * kRecordSize;
        settings[base + 0] = static_cast<std::uint8_t>(r); // record 0: the active record
        settings[base + 1] = 2;                            // lighting mode code
        settings[base + 2] = 3;                            // brightness
        settings[base + 3] = 2;                            // speed, inverted
        settings[base + 6] = 0;
        settings[base + 7] = 200;
        settings[base + 8] = 255;
        // The headset's own bytes after the lighting part.
        for (int i = 9; i <= 20; ++i)
            settings[base + i] = static_cast<std::uint8_t>(0x10 + i);
    }

    core.DefineArea(MemoryArea::Status, 6);
    core.Area(MemoryArea::Status)[0] = 100;
    m_colours = {};
    m_lightReports = 0;
}

void CHeadsetModel::HandleOtherReport(std::span<const std::uint8_t> report)
{
    // Eleven bytes cover the four header bytes and the seven values of the first half.
    if (report.size() < 11 || report[0] != kHeadsetLightReportId)
        return;
    int bank = BankIndex(report[1]);
    if (bank < 0)
        return;
    // Byte 2: 0xAA/0xAB/0xAC red/green/blue of LEDs 0-6, 0xAD/0xAE/0xAF of
    // LEDs 7-12.
    std::uint8_t select = report[2];
    if (select < 0xAA || select > 0xAF)
        return;
    int half = select >= 0xAD ? 1 : 0;
    // Select 0xAE gives half 1 and channel 1 (green), so bytes 4 to 9 set LEDs 7 to 12.
    int channel = (select - 0xAA) % 3;
    int first = half == 0 ? 0 : 7;
    int count = half == 0 ? 7 : 6;
    for (int i = 0; i < count; ++i)
        m_colours[bank][first + i][channel] = report[4 + i];
    // Only reports that passed every check are counted.
    ++m_lightReports;
}

CHeadsetModel::LedColours CHeadsetModel::LightColours(std::uint8_t bank) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    int index = BankIndex(bank);
    // An unknown bank yields all zeros.
    return index < 0 ? LedColours{} : m_colours[index];
}

int CHeadsetModel::LightReportCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lightReports;
}

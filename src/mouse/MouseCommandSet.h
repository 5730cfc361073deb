#pragma once

#include "device/DeviceLink.h"
#include "mouse/MouseInfo.h"
#include "mouse/MouseKeyTable.h"
#include "mouse/MouseSettingsRecord.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// The mouse's transfer groups over its command link, and what they learnt
// from the mouse (information block, key table read at connection).
//
// Through the receiver every group first asks whether the mouse answers and
// is abandoned when it does not. Each group holds the link's command lock
// from its first frame to its last, so a group from another thread (a
// read-back after the mouse reported a change) never lands inside it. A
// write group returns the first result of its steps that is not 1; once its
// begin succeeded it always sends the end, so the mouse is never left inside
// a transaction.
class CMouseCommandSet
{
public:
    static constexpr std::size_t kStatusSize = CDeviceLink::kStatusBlockLength;

    explicit CMouseCommandSet(CDeviceLink &link) : m_link(link) {}

    // Begin, information block, key table (3 × key count bytes), end; then
    // the page positions are bound. 1 when all of it was read; a key count
    // above 170 gives 0. A failure keeps what was read before.
    int ReadConnectionData(std::array<std::uint8_t, CDeviceLink::kInfoLength> &info);

    // The active record number, then that record (71 bytes at r × 128).
    int ReadSettings(std::uint8_t &record,
                     std::array<std::uint8_t, MouseSettingsRecord::kReadSize> &bytes);

    // Begin, the 66 bytes at r × 128, end. Record numbers past the settings
    // area give 0 and nothing is sent.
    int WriteSettings(const MouseSettingsRecord::Written &bytes, int record);

    // Information block, begin, the key table with the bound positions'
    // assignments (macro buttons at their defaults unless macrosDelivered),
    // end. 0 and nothing sent when no key table was read at connection. On
    // success *written (when given) receives the table as sent.
    int WriteKeyTable(std::span<const KeyListEntry> keys, int macroCount,
                      bool macrosDelivered = true, std::vector<std::uint8_t> *written = nullptr);

    // The macro image of usedMacros from the data folder: 0 sent or nothing
    // to send; a positive count when it exceeds the mouse's macro memory
    // (nothing sent); -1 the mouse did not answer (a negative link result is
    // passed on).
    int WriteMacros(const std::filesystem::path &folder, const std::vector<int> &usedMacros);

    // The shooting image: 1 sent; mouseimages::kShootFilesUnusable (nothing
    // sent); else the failing link result.
    int WriteShootPatterns(const std::filesystem::path &folder);

    // The status block; byte 3 is set to 1 through the receiver, 0 wired.
    int ReadStatus(std::array<std::uint8_t, kStatusSize> &status);

    // See CMouseKeyTable::BindFromProfile and Adopt.
    void BindFromProfile(std::span<const KeyListEntry> keys);
    bool AdoptBinding(std::span<const std::uint8_t> table, std::span<const std::uint8_t> slots);

    MouseInfo Info() const;
    bool InfoRead() const;
    // Copies under the command lock.
    CMouseKeyTable KeyTable() const;
    std::vector<int> UsedMacros(std::span<const KeyListEntry> keys, int macroCount) const;

private:
    // True wired; through the receiver, true when the mouse answers.
    bool Reachable();
    int ReadInfo(std::array<std::uint8_t, CDeviceLink::kInfoLength> &info);

    CDeviceLink &m_link;
    MouseInfo m_info;
    bool m_infoRead = false;
    CMouseKeyTable m_keyTable;
};

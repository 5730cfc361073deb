/*
 * Runs the mouse's transfer groups over the shared link under its command lock and keeps what they
 * learn: the decoded information block and the key table read at connection, which WriteKeyTable
 * and WriteMacros rely on. The accessors take the same lock, so they never see a group half done.
 */
#include "mouse/MouseCommandSet.h"

#include "mouse/MouseImageFiles.h"

#include <mutex>

namespace {

// Record r of the settings area starts at r × 128 and offsets are 16 bits.
constexpr int kLastRecord = (0xFFFF - MouseSettingsRecord::kReadSize) / 128;

// A failed step of the macro group, as the group reports it: the link's
// negative results as they are, 0 (no answer) as -1, since 0 means "sent".
int MacroFailure(int result)
{
    // Any non-negative failure, 0 included, becomes -1, so it cannot be taken for kImageReady.
    return result < 0 ? result : -1;
}

} // namespace

bool CMouseCommandSet::Reachable()
{
    return m_link.Reachable();
}

// Callers already hold the command lock. A failed read leaves info and m_info untouched; a block
// that does not decode still returns success and keeps the old m_info.
int CMouseCommandSet::ReadInfo(std::array<std::uint8_t, CDeviceLink::kInfoLength> &info)
{
    std::array<std::uint8_t, CDeviceLink::kInfoLength> block{};
    const int result = m_link.ReadInfo(block);
    if (result != kLinkOk)
        return result;
    const auto decoded = MouseInfo::Decode(block);
    if (decoded) {
        m_info = *decoded;
        m_infoRead = true;
    }
    info = block;
    return kLinkOk;
}

int CMouseCommandSet::ReadConnectionData(std::array<std::uint8_t, CDeviceLink::kInfoLength> &info)
{
    std::lock_guard command(m_link.CommandLock());
    if (!Reachable())
        return kLinkNoAnswer;
    int result = m_link.Begin();
    if (result != kLinkOk)
        return result;
    // Until the whole group succeeded the mouse keeps the scale and binding
    // it had.
    const MouseInfo previousInfo = m_info;
    // ReadInfo overwrites m_info before the key table arrives, so the old values are kept to
    // restore after a failure.
    const bool previousRead = m_infoRead;
    result = ReadInfo(info);
    std::array<std::uint8_t, CMouseKeyTable::kMaxLength> table{};
    int length = 0;
    if (result == kLinkOk) {
        length = m_info.KeyTableLength();
        // 171 keys would need 513 bytes, past the 512 allowed, so KeyTableLength gives 0; a mouse
        // with no keys goes on with an empty table.
        if (length == 0 && m_info.keyCount != 0)
            result = kLinkNoAnswer; // more key slots than a table may hold
        else
            result = m_link.SetTableLength(static_cast<std::uint16_t>(length));
    }
    if (result == kLinkOk)
        result = m_link.ReadKeyTable(std::span(table).first(std::size_t(length)));
    // The end goes out whenever the begin succeeded, even after a failed step, and its result
    // counts only when every earlier step succeeded.
    const int end = m_link.End();
    if (result == kLinkOk)
        result = end;
    if (result != kLinkOk) {
        m_info = previousInfo;
        m_infoRead = previousRead;
        return result;
    }
    // The key table is bound only once the whole group succeeded.
    m_keyTable.Load(std::span(table).first(std::size_t(length)), m_info.keyCount);
    return kLinkOk;
}

// No begin or end: byte 0 of the settings area holds the active record number, and the record is
// read at number × kRecordStride; the outputs change only when both reads succeed.
int CMouseCommandSet::ReadSettings(std::uint8_t &record,
                                   std::array<std::uint8_t, MouseSettingsRecord::kReadSize> &bytes)
{
    std::lock_guard command(m_link.CommandLock());
    if (!Reachable())
        return kLinkNoAnswer;
    std::array<std::uint8_t, 1> number{};
    int result = m_link.ReadParams(number, 0);
    if (result != kLinkOk)
        return result;
    std::array<std::uint8_t, MouseSettingsRecord::kReadSize> read{};
    result = m_link.ReadParams(
        read, static_cast<std::uint16_t>(number[0] * MouseSettingsRecord::kRecordStride));
    if (result != kLinkOk)
        return result;
    record = number[0];
    bytes = read;
    return kLinkOk;
}

int CMouseCommandSet::WriteSettings(const MouseSettingsRecord::Written &bytes, int record)
{
    // Checked before locking, so a bad number sends no frame; kLastRecord keeps the read span
    // inside 16-bit offsets.
    if (record < 0 || record > kLastRecord)
        return kLinkNoAnswer;
    std::lock_guard command(m_link.CommandLock());
    if (!m_link.IsOpen() || !Reachable())
        return kLinkNoAnswer;
    const int begin = m_link.Begin();
    if (begin != kLinkOk)
        return begin;
    const int data = m_link.WriteParams(
        bytes, static_cast<std::uint16_t>(record * MouseSettingsRecord::kRecordStride));
    const int end = m_link.End();
    return data != kLinkOk ? data : end;
}

int CMouseCommandSet::WriteKeyTable(std::span<const KeyListEntry> keys, int macroCount,
                                    bool macrosDelivered, std::vector<std::uint8_t> *written)
{
    std::lock_guard command(m_link.CommandLock());
    // A zero-length table means none was read at connection, so there is nothing to fill.
    if (m_keyTable.Length() == 0 || !m_link.IsOpen() || !Reachable())
        return kLinkNoAnswer;
    std::array<std::uint8_t, CDeviceLink::kInfoLength> info{};
    int result = ReadInfo(info);
    if (result != kLinkOk)
        return result;
    const CMouseKeyTable::Built built = m_keyTable.Build(keys, macroCount, macrosDelivered);
    result = m_link.Begin();
    if (result != kLinkOk)
        return result;
    const int data = m_link.WriteKeyTable(built.table, 0);
    const int end = m_link.End();
    result = data != kLinkOk ? data : end;
    if (result == kLinkOk && written != nullptr)
        *written = built.table;
    return result;
}

int CMouseCommandSet::WriteMacros(const std::filesystem::path &folder,
                                  const std::vector<int> &usedMacros)
{
    std::lock_guard command(m_link.CommandLock());
    // With the link closed there is no reachability test or information read, and the capacity
    // comes from the last information read.
    if (m_link.IsOpen()) {
        // An absent mouse is not an error here: 0 reports that nothing was sent.
        if (!Reachable())
            return mouseimages::kImageReady; // the mouse is away: nothing sent
        std::array<std::uint8_t, CDeviceLink::kInfoLength> info{};
        const int result = ReadInfo(info);
        if (result != kLinkOk)
            return MacroFailure(result);
    }
    const MacroImageBuild image = BuildMacroImage(folder, usedMacros, m_info.MacroCapacity());
    // A result other than kImageReady, or an empty image, returns before any frame.
    if (image.result != mouseimages::kImageReady || image.bytes.empty())
        return image.result;
    if (!Reachable())
        return -1;
    int result = m_link.Begin();
    if (result != kLinkOk)
        return MacroFailure(result);
    // Reachability is asked before each frame; if the mouse stops answering after the data went
    // through, the end is not sent and the group reports -1.
    const int data = Reachable() ? m_link.WriteMacroImage(image.bytes) : -1;
    const int end = (data == kLinkOk && !Reachable()) ? -1 : m_link.End();
    result = data != kLinkOk ? data : end;
    // Success is reported as kImageReady (0), not as the link's own success value.
    return result == kLinkOk ? mouseimages::kImageReady : MacroFailure(result);
}

int CMouseCommandSet::WriteShootPatterns(const std::filesystem::path &folder)
{
    // The files first: a damaged pattern sends nothing at all.
    const MacroImageBuild image = mouseimages::BuildShootImage(folder);
    if (image.result != mouseimages::kImageReady)
        return image.result;
    // The files are read before the command lock is taken, so file access does not hold up other
    // groups.
    std::lock_guard command(m_link.CommandLock());
    if (!m_link.IsOpen() || !Reachable())
        return kLinkNoAnswer;
    std::array<std::uint8_t, CDeviceLink::kInfoLength> info{};
    int result = ReadInfo(info);
    if (result != kLinkOk)
        return result;
    result = m_link.Begin();
    if (result != kLinkOk)
        return result;
    const int data = m_link.WriteShootImage(image.bytes);
    const int end = m_link.End();
    return data != kLinkOk ? data : end;
}

int CMouseCommandSet::ReadStatus(std::array<std::uint8_t, kStatusSize> &status)
{
    // Goes to the link directly, without the command lock or a reachability test.
    return m_link.ReadStatusBlock(status);
}

// The binding calls and accessors below take the command lock so they never interleave with a
// group changing m_info or the key table.
void CMouseCommandSet::BindFromProfile(std::span<const KeyListEntry> keys)
{
    std::lock_guard command(m_link.CommandLock());
    m_keyTable.BindFromProfile(keys);
}

bool CMouseCommandSet::AdoptBinding(std::span<const std::uint8_t> table,
                                    std::span<const std::uint8_t> slots)
{
    std::lock_guard command(m_link.CommandLock());
    return m_keyTable.Adopt(table, slots);
}

MouseInfo CMouseCommandSet::Info() const
{
    std::lock_guard command(m_link.CommandLock());
    return m_info;
}

bool CMouseCommandSet::InfoRead() const
{
    std::lock_guard command(m_link.CommandLock());
    return m_infoRead;
}

CMouseKeyTable CMouseCommandSet::KeyTable() const
{
    std::lock_guard command(m_link.CommandLock());
    return m_keyTable;
}

std::vector<int> CMouseCommandSet::UsedMacros(std::span<const KeyListEntry> keys,
                                              int macroCount) const
{
    std::lock_guard command(m_link.CommandLock());
    return m_keyTable.UsedMacros(keys, macroCount);
}
